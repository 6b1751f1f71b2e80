/*
 * Totals characters and posts per participant ID into a caller's RankList and keeps the longest
 * counted message. RankTally indexes the list by ID in an open-addressing table of 1-based list
 * places; Find returns a participant's record or appends a new one, and grows the table through
 * Rebuild once it is over half full. Add counts one message, Merge adds another tally's totals,
 * and MakeRank runs Add over the messages in the period.
 */
#include "reports/rank.h"

#include <cstring>

namespace fenrik {

RankTally::RankTally(RankList& ranks, MessageRecord& longest) : ranks_(ranks), longest_(longest) {
  // Participants are found by ID through a hash instead of a search of the list.
  size_t capacity = 64;
  while (capacity < 2 * ranks_.size()) capacity *= 2;
  Rebuild(capacity);
}

void RankTally::Rebuild(size_t capacity) {
  // Place 0 marks a free slot, and a power-of-two size lets the hash be masked instead of divided.
  index_.assign(capacity, Slot{});
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < ranks_.size(); ++i) {
    const IdKey key = KeyOf(ranks_[i].Id);
    size_t at = IdKeyHash()(key) & mask;
    while (index_[at].place != 0) at = (at + 1) & mask;
    index_[at] = {key, i + 1};
  }
}

RankTally::IdKey RankTally::KeyOf(const FixedText<10>& id) {
  // The bytes, then the length in the last byte: IDs of different lengths
  // never share a key.
  unsigned char bytes[16] = {};
  const std::string_view text = id.view();
  std::memcpy(bytes, text.data(), text.size());
  bytes[15] = static_cast<unsigned char>(text.size());
  IdKey key;
  std::memcpy(&key.low, bytes, 8);
  std::memcpy(&key.high, bytes + 8, 8);
  return key;
}

size_t RankTally::IdKeyHash::operator()(const IdKey& key) const noexcept {
  uint64_t h = key.low * 0x9E3779B97F4A7C15ull ^ (key.high + 0x632BE59BD9B4E019ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

RankRecord& RankTally::Find(const FixedText<10>& id, bool& added) {
  const IdKey key = KeyOf(id);
  const size_t mask = index_.size() - 1;
  size_t at = IdKeyHash()(key) & mask;
  // A free slot always ends the probe because the table is at most half full; for a new ID, that
  // slot is where it is filed.
  for (; index_[at].place != 0; at = (at + 1) & mask) {
    if (index_[at].key == key) {
      added = false;
      return ranks_[index_[at].place - 1];
    }
  }
  added = true;
  RankRecord rank;
  rank.Id = id;
  ranks_.push_back(rank);
  index_[at] = {key, ranks_.size()};
  // The record is filed before the table grows. With 64 slots, the 33rd record triggers a rebuild
  // to 128.
  if (2 * ranks_.size() > index_.size()) Rebuild(2 * index_.size());
  // The reference stays valid only until a later Find appends to the list.
  return ranks_.back();
}

void RankTally::Add(const MessageRecord& message) {
  if (IsSysopDeleted(message) || IsAuthorDeleted(message)) return;
  bool added = false;
  RankRecord& rank = Find(message.Id, added);
  rank.Handle = message.Handle;
  // Sums wrap: 2000000000 + 2000000000 gives -294967296.
  rank.Chars = added ? message.CharCount : AddWrapping(rank.Chars, message.CharCount);
  rank.Posts = added ? 1 : AddWrapping(rank.Posts, 1);
  // Strict comparison keeps the first of equal lengths.
  if (message.CharCount > longest_.CharCount) {
    longest_ = message;
    longest_.TreeLevel = 0;
  }
}

void RankTally::Merge(const RankList& later_ranks, const MessageRecord& later_longest) {
  for (const RankRecord& later : later_ranks) {
    bool added = false;
    RankRecord& rank = Find(later.Id, added);
    rank.Handle = later.Handle;
    rank.Chars = added ? later.Chars : AddWrapping(rank.Chars, later.Chars);
    rank.Posts = added ? later.Posts : AddWrapping(rank.Posts, later.Posts);
  }
  // A tie keeps the earlier longest, as one pass over all the messages would.
  if (later_longest.CharCount > longest_.CharCount) longest_ = later_longest;
}

void MakeRank(const MessageList& messages, const InPeriod& in_period, RankList& ranks,
              MessageRecord& longest) {
  RankTally tally(ranks, longest);
  for (const MessageRecord& message : messages)
    if (in_period(message)) tally.Add(message);
}

}  // namespace fenrik
