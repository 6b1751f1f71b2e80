#pragma once
// The message list of one file as the title reports walk it: pointers into
// the owning MessageList, ordered by message number with the list sort.
#include <vector>

#include "logmodel/large_allocator.h"
#include "logmodel/message_record.h"

namespace fenrik {

// Pointers to every record of `messages`, in list order.
std::vector<MessageRecord*> PointersOf(MessageList& messages);

// PointersOf and then SortByNumber, in one step.
std::vector<MessageRecord*> SortedPointersOf(MessageList& messages);

// Sorts by Number ascending with the list sort (equal numbers stay in the
// order that sort leaves them).
void SortByNumber(std::vector<MessageRecord*>& records);

// Reserves room for `count` elements; from 128 kB on at least 2 MB, so that
// the array lies in huge pages: filling fresh 4 kB pages costs far more.
template <typename T>
void ReserveInHugePages(std::vector<T, LargeAllocator<T>>& items, size_t count) {
  const size_t bytes = count * sizeof(T);
  items.reserve(bytes >= (size_t{128} << 10) && bytes < kLargeFrom ? kLargeFrom / sizeof(T) : count);
}

}  // namespace fenrik
