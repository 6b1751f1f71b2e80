#pragma once
// One message of a forum log as every report sees it, and the list of them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/fixed_text.h"
#include "logmodel/large_allocator.h"

namespace fenrik {

// The ID columns of a message deleted by the SYSOP.
inline constexpr std::string_view kDeletedMarker = "********";

struct MessageRecord {
  int32_t Number = 0;        // message number of the header line
  FixedText<10> Id;          // poster ID ("********" when deleted by the SYSOP)
  FixedText<18> Handle;      // handle without trailing blanks and control bytes
  FixedText<42> Title;       // title, cut to 42 bytes
  int32_t ParenNumber = 0;   // the number in parentheses of the date line
  DateTime PostedAt;         // date and time of the date line, seconds 0
  int32_t CommentTo = 0;     // number of the message this one comments on, or 0
  int32_t CommentCount = 0;  // comment count of the date line (recounted by some reports)
  int32_t CharCount = 0;     // counted characters of the full title and the body
  uint8_t TreeLevel = 0;     // depth in a comment tree, set by the thread building
};

// The records of one or more log files in the order they were read. The list
// owns them; reports that reorder or regroup records work on pointers into it,
// which stay valid until the list is next changed.
using MessageList = std::vector<MessageRecord, LargeAllocator<MessageRecord>>;

// Empties the list, releasing every record.
inline void FreeMesList(MessageList& list) { list.clear(); }

// True for a message deleted by the SYSOP: its ID is exactly "********".
inline bool IsSysopDeleted(const MessageRecord& record) { return record.Id == kDeletedMarker; }
// True for a message deleted by its poster: its title begins with "発言者削除".
bool IsAuthorDeleted(const MessageRecord& record);
bool IsAuthorDeletedTitle(std::string_view title);

}  // namespace fenrik
