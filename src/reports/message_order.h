#pragma once
// The message list of one file as the title reports walk it: pointers into
// the owning MessageList, ordered by message number with the list sort.
#include <vector>

#include "logmodel/message_record.h"

namespace fenrik {

// Pointers to every record of `messages`, in list order.
std::vector<MessageRecord*> PointersOf(MessageList& messages);

// Sorts by Number ascending with the list sort (equal numbers stay in the
// order that sort leaves them).
void SortByNumber(std::vector<MessageRecord*>& records);

}  // namespace fenrik
