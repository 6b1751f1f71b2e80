#include "logmodel/message_order.h"

#include <algorithm>
#include <cstdint>

#include "logmodel/list_sort.h"

namespace fenrik {

std::vector<MessageRecord*> PointersOf(MessageList& messages) {
  std::vector<MessageRecord*> pointers;
  pointers.reserve(messages.size());
  for (MessageRecord& record : messages) pointers.push_back(&record);
  return pointers;
}

namespace {

// The list sort by number over keys that name the records by position; the
// same comparisons in the same order as over the pointers, so equal numbers
// end up as they would there, without reaching into a record for every
// comparison. `number_at(i)` is the number of the i-th record.
template <typename NumberAt>
std::vector<uint32_t, LargeAllocator<uint32_t>> SortedPositions(size_t n, NumberAt number_at) {
  struct Key {
    int32_t number;
    uint32_t at;
  };
  std::vector<Key, LargeAllocator<Key>> keys;
  ReserveInHugePages(keys, n);
  for (size_t i = 0; i < n; ++i) keys.push_back(Key{number_at(i), static_cast<uint32_t>(i)});
  ListSort(keys, [](const Key& a, const Key& b) { return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0); });
  std::vector<uint32_t, LargeAllocator<uint32_t>> positions;
  ReserveInHugePages(positions, n);
  for (const Key& key : keys) positions.push_back(key.at);
  return positions;
}

// 1 when the numbers rise strictly, -1 when they fall strictly, else 0.
// With every number different there is only one sorted order, whichever
// sort makes it.
template <typename NumberAt>
int StrictOrder(size_t n, NumberAt number_at) {
  bool rising = true, falling = true;
  for (size_t i = 1; i < n && (rising || falling); ++i) {
    rising = rising && number_at(i - 1) < number_at(i);
    falling = falling && number_at(i - 1) > number_at(i);
  }
  return rising ? 1 : (falling ? -1 : 0);
}

}  // namespace

std::vector<MessageRecord*> SortedPointersOf(MessageList& messages) {
  const size_t n = messages.size();
  std::vector<MessageRecord*> pointers;
  pointers.reserve(n);
  auto number_at = [&](size_t i) { return messages[i].Number; };
  const int order = StrictOrder(n, number_at);
  if (order != 0 || n < 2 || n > UINT32_MAX) {
    for (MessageRecord& record : messages) pointers.push_back(&record);
    if (order < 0) std::reverse(pointers.begin(), pointers.end());
    if (order == 0 && n >= 2) SortByNumber(pointers);
    return pointers;
  }
  for (uint32_t at : SortedPositions(n, number_at)) pointers.push_back(&messages[at]);
  return pointers;
}

void SortByNumber(std::vector<MessageRecord*>& records) {
  const size_t n = records.size();
  if (n < 2) return;
  auto number_at = [&](size_t i) { return records[i]->Number; };
  const int order = StrictOrder(n, number_at);
  if (order > 0) return;
  if (order < 0) {
    std::reverse(records.begin(), records.end());
    return;
  }
  if (n > UINT32_MAX) {
    ListSort(records, [](const MessageRecord* a, const MessageRecord* b) {
      return a->Number < b->Number ? -1 : (a->Number > b->Number ? 1 : 0);
    });
    return;
  }
  const auto positions = SortedPositions(n, number_at);
  std::vector<MessageRecord*> sorted;
  sorted.reserve(n);
  for (uint32_t at : positions) sorted.push_back(records[at]);
  records.swap(sorted);
}

}  // namespace fenrik
