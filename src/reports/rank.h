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
