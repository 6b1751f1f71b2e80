#pragma once
// The thread building shared by the title tree and the digest: one record
// per number, the thread starts (roots) split off, and every comment placed
// below the message it answers.
#include <functional>
#include <vector>

#include "logmodel/message_record.h"

namespace fenrik {

// The records of one file in thread order: a root has TreeLevel 0, a comment
// the level of the message it answers plus 1 (in 8 bits, so 256 wraps to 0).
// The pointers lead into the file's MessageList, which keeps owning them.
using ThreadList = std::vector<MessageRecord*>;

// Called with a percentage whenever it changes.
using ProgressFn = std::function<void(int percent)>;

// On a list sorted by Number: removes all but one record of every number, the
// one that sorted last among equals.
void RemoveDuplicateNumbers(std::vector<MessageRecord*>& sorted);

// On a list sorted by Number: moves every thread start into `threads` and
// sorts `threads` by Number. A record starts a thread when it comments on
// nothing, stands first, or when the message it answers is not found among
// the records below it before one more than 998 numbers below is met.
// `progress` gets 0..100 as the records are visited, last to first.
void SplitThreadRoots(std::vector<MessageRecord*>& messages, ThreadList& threads, const ProgressFn& progress);

// Moves every record left in `messages` (the comments, by Number ascending,
// numbers unique) into `threads` after the whole existing sub-thread of the
// message it answers: after that message, before the first later entry that
// is no deeper than it and does not answer the same message. `messages` is
// left empty. `progress` gets 0..100 as the comments are placed.
void PlaceComments(std::vector<MessageRecord*>& messages, ThreadList& threads, const ProgressFn& progress);

}  // namespace fenrik
