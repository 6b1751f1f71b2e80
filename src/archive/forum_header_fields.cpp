/*
 * Pulls a forum header line apart by fixed offsets from its end for the date and by the "MES(" and
 * "):" marks for the forum, room number and room name, and turns a room-number text into its
 * value.
 */
#include "archive/forum_header_fields.h"

#include <algorithm>

#include "logmodel/forum_log_line.h"

namespace fenrik {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<ForumHeaderFields> ReadForumHeader(std::string_view line) {
  size_t tail;  // " yy/mm/dd -" or " yyyy/mm/dd -"
  int year;
  if (IsForumHeaderYY(line)) {
    tail = 11;
    // For a line ending " 98/04/01 -", size - 10 is the year's first digit, size - 7 the month's
    // and size - 4 the day's.
    year = WidenedYear(Digits(line.substr(line.size() - 10, 2)));
  } else if (IsForumHeaderYYYY(line)) {
    tail = 13;
    year = Digits(line.substr(line.size() - 12, 4));
  } else {
    return std::nullopt;
  }
  ForumHeaderFields fields;
  // "mm/dd -" ends the line.
  fields.captured_at = DateTime::FromParts(year, Digits(line.substr(line.size() - 7, 2)), Digits(line.substr(line.size() - 4, 2)));
  const std::string_view head = line.substr(0, line.size() - tail);
  // Both marks stand somewhere in the line; in a header as the service
  // writes it "MES(" comes first and the room's name follows "):".
  const size_t mes = line.find("MES(");
  const size_t close = line.find("):");
  const std::string_view words = head.substr(2);
  // The forum ends at its first blank or two bytes before "MES(", whichever is first: in "-
  // FSAMPLE MES(3):雑談 98/04/01 -" the blank at 7 wins over 10 - 2 = 8, giving "FSAMPLE".
  fields.forum = TrimBlanks(words.substr(0, std::min(words.find(' '), mes == std::string_view::npos ? words.size() : mes - 2)));
  if (mes != std::string_view::npos && close != std::string_view::npos && mes + 4 <= close)
    fields.room_number = TrimBlanks(line.substr(mes + 4, close - mes - 4));
  if (close != std::string_view::npos && close + 2 <= head.size())
    fields.room_name = TrimBlanks(head.substr(close + 2));
  return fields;
}

int32_t RoomNumberValue(std::string_view text) {
  // Nine digits at most keep the value below 10^9, so it cannot overflow int32_t.
  if (text.empty() || text.size() > 9) return -1;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace fenrik
