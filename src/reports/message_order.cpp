#include "reports/message_order.h"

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

void SortByNumber(std::vector<MessageRecord*>& records) {
  const size_t n = records.size();
  if (n < 2) return;
  // With every number different there is only one sorted order, whichever
  // sort makes it: a list that already rises (or falls) strictly is done here.
  bool rising = true, falling = true;
  for (size_t i = 1; i < n && (rising || falling); ++i) {
    rising = rising && records[i - 1]->Number < records[i]->Number;
    falling = falling && records[i - 1]->Number > records[i]->Number;
  }
  if (rising) return;
  if (falling) {
    std::reverse(records.begin(), records.end());
    return;
  }
  // The list sort over numbers kept beside the pointers: the same
  // comparisons in the same order, so equal numbers end up as they would
  // among the pointers, without reaching into a record for every comparison.
  struct Key {
    int32_t number;
    MessageRecord* record;
  };
  std::vector<Key, LargeAllocator<Key>> keys;
  ReserveInHugePages(keys, n);
  for (MessageRecord* record : records) keys.push_back(Key{record->Number, record});
  ListSort(keys, [](const Key& a, const Key& b) { return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0); });
  for (size_t i = 0; i < n; ++i) records[i] = keys[i].record;
}

}  // namespace fenrik
