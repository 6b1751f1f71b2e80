#pragma once
// The fields of a forum header line, "- FSAMPLE MES(3):雑談 98/04/01 -": the
// forum, the room's number and name, and the day the room was read (the
// capture date of the messages that follow it).
#include <cstdint>
#include <optional>
#include <string_view>

#include "logmodel/date_time.h"

namespace fenrik {

struct ForumHeaderFields {
  std::string_view forum;        // the word after "- ", e.g. "FSAMPLE"
  std::string_view room_number;  // the text between "MES(" and ")", blanks removed
  std::string_view room_name;    // between "):" and the date, blanks removed at both ends
  std::optional<DateTime> captured_at;  // the date at the end; nullopt when it names no real day
};

// The fields of a forum header line of either layout (two- or four-digit
// year); nullopt when the line is neither. A two-digit year is widened as the
// message dates are (87-99 -> 19yy, 00-86 -> 20yy).
std::optional<ForumHeaderFields> ReadForumHeader(std::string_view line);

// The room number of a room-number text: its decimal value, or -1 when it is
// not a number of at most nine digits.
int32_t RoomNumberValue(std::string_view text);

}  // namespace fenrik
