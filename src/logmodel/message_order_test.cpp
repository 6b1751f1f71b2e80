#include "logmodel/message_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "logmodel/list_sort.h"

namespace fenrik {
namespace {

// SortByNumber and SortedPointersOf must leave equal numbers exactly where the list sort over the
// pointers leaves them, and any list in number order.
TEST(SortByNumber, LeavesEqualNumbersAsTheListSortOverPointers) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    const size_t count = random() % (round < 200 ? 50 : 3000);
    MessageList records(count);
    const int shape = round % 4;
    for (size_t i = 0; i < count; ++i) {
      int32_t number = static_cast<int32_t>(random() % (1 + count / 2));  // many equal numbers
      if (shape == 1) number = static_cast<int32_t>(i);                  // rising
      if (shape == 2) number = static_cast<int32_t>(count - i);          // falling
      if (shape == 3) number = static_cast<int32_t>(i % 97) - 40;       // rising runs
      records[i].Number = number;
    }
    std::vector<MessageRecord*> fast = PointersOf(records);
    std::vector<MessageRecord*> plain = fast;
    SortByNumber(fast);
    const std::vector<MessageRecord*> in_one_step = SortedPointersOf(records);
    ListSort(plain, [](const MessageRecord* a, const MessageRecord* b) {
      return a->Number < b->Number ? -1 : (a->Number > b->Number ? 1 : 0);
    });
    SCOPED_TRACE(round);
    ASSERT_EQ(fast, plain);
    ASSERT_EQ(in_one_step, plain);
  }
}

}  // namespace
}  // namespace fenrik
