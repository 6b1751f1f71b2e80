#include "reports/message_order.h"

#include "logmodel/list_sort.h"

namespace fenrik {

std::vector<MessageRecord*> PointersOf(MessageList& messages) {
  std::vector<MessageRecord*> pointers;
  pointers.reserve(messages.size());
  for (MessageRecord& record : messages) pointers.push_back(&record);
  return pointers;
}

void SortByNumber(std::vector<MessageRecord*>& records) {
  ListSort(records, [](const MessageRecord* a, const MessageRecord* b) {
    return a->Number < b->Number ? -1 : (a->Number > b->Number ? 1 : 0);
  });
}

}  // namespace fenrik
