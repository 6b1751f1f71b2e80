#pragma once
// The per-participant totals of the post statistics, shared with the digest.
#include <cstdint>
#include <vector>

#include "logmodel/fixed_text.h"
#include "logmodel/message_record.h"
#include "reports/aggregation_period.h"

namespace fenrik {

struct RankRecord {
  FixedText<10> Id;
  FixedText<18> Handle;  // handle of the participant's last counted message
  int32_t Chars = 0;     // sum of CharCount over the counted messages
  int32_t Posts = 0;     // number of counted messages
  double Average = 0;    // Chars / Posts, filled in by the ranking
  int32_t OrderChar = 0;
  int32_t OrderMes = 0;
  int32_t OrderAve = 0;
};

// Ranking list: in the order of each participant's first counted message
// until it is sorted.
using RankList = std::vector<RankRecord>;

// The ranking totals, one message at a time: what MakeRank does for a list,
// for reports that do not keep their messages. Continues `ranks` and
// `longest` as they stand.
class RankTally {
 public:
  RankTally(RankList& ranks, MessageRecord& longest);
  RankTally(const RankTally&) = delete;
  RankTally& operator=(const RankTally&) = delete;

  // Counts a message that passed the period test (deleted ones are skipped).
  void Add(const MessageRecord& message);
  // Counts, after everything counted so far, the totals another tally made of
  // the messages that follow: the same as adding those messages one by one.
  void Merge(const RankList& later_ranks, const MessageRecord& later_longest);

 private:
  // An ID of at most 10 bytes as two words, for the hash.
  struct IdKey {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const IdKey&) const = default;
  };
  struct IdKeyHash {
    size_t operator()(const IdKey& key) const noexcept;
  };
  // A slot of the index: an ID's key and 1 + its place in the list (0 for a
  // free slot).
  struct Slot {
    IdKey key;
    size_t place = 0;
  };
  static IdKey KeyOf(const FixedText<10>& id);
  RankRecord& Find(const FixedText<10>& id, bool& added);
  // Makes the index `capacity` slots (a power of two) and files every record in it.
  void Rebuild(size_t capacity);

  RankList& ranks_;
  MessageRecord& longest_;
  // Participants by ID: open addressing with linear probing, at most half
  // full. Every ID is found once per message, so the probe is the tally's
  // inner loop.
  std::vector<Slot> index_;
};

// Totals every message of `messages` that passes `in_period` and is not
// deleted (by the SYSOP or by its poster) into `ranks` (appending one record
// per new ID; IDs compare byte for byte), and copies the first message with
// the largest CharCount into `longest` when it beats longest.CharCount.
void MakeRank(const MessageList& messages, const InPeriod& in_period, RankList& ranks,
              MessageRecord& longest);

// 32-bit signed addition that wraps around as the reports' counters do.
inline int32_t AddWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace fenrik
