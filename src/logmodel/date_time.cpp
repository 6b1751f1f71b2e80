/*
 * Converts between calendar dates and DateTime's seconds count, reads date texts and formats them
 * with the report patterns. FromParts checks the fields, turns the date into Unix days with
 * DaysFromCivil and shifts by kEpochShift so that day 0 is 1899-12-30. parts() runs the inverse
 * algorithm from the same shift. Parse reads the text with small cursor helpers that all advance
 * one shared position, then hands the fields to FromParts, so texts and parts are checked by one
 * rule. AppendDateTime scans the pattern left to right, trying longer tokens first.
 */
#include "logmodel/date_time.h"

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March so that a leap day falls at the end of the year; January and February
  // belong to the previous year here, e.g. 2000-02-29 becomes day 365 of the March-based year
  // 1999.
  y -= m <= 2;
  // Floor division by 400 for negative years too, so yoe stays in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// -25569: 1970-01-01 is 25569 days after 1899-12-30, and subtracting this value makes 1899-12-30
// day 0.
constexpr int64_t kEpochShift = DaysFromCivil(1899, 12, 30);  // 1899-12-30 in Unix days

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Callers must keep m in 1..12 for this index; FromParts tests the month range earlier in the
  // same condition.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Rounds toward negative infinity, unlike /: FloorDiv(-1, 86400) is -1, so one second before the
// epoch lies on 1899-12-29, not on day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads one run of digits at `pos`; false when there is none or it is too long.
bool ReadNumber(std::string_view text, size_t& pos, int& value) {
  size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // At most nine digits, so value stays below 10^9 and fits an int; a tenth digit fails the
    // whole read.
    if (pos - start >= 9) return false;
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start;
}

void SkipBlanks(std::string_view text, size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

std::optional<DateTime> Parse(std::string_view text, bool allow_time) {
  size_t pos = 0;
  int y, m, d, hh = 0, nn = 0, ss = 0;
  SkipBlanks(text, pos);
  if (!ReadNumber(text, pos, y) || !Expect(text, pos, '/') || !ReadNumber(text, pos, m) ||
      !Expect(text, pos, '/') || !ReadNumber(text, pos, d))
    return std::nullopt;
  SkipBlanks(text, pos);
  // A time is read only when something follows the date and its blanks, so a date alone gives
  // midnight.
  if (allow_time && pos < text.size()) {
    if (!ReadNumber(text, pos, hh) || !Expect(text, pos, ':') || !ReadNumber(text, pos, nn))
      return std::nullopt;
    // Seconds are optional, but a colon with no digits after it fails the text.
    if (Expect(text, pos, ':') && !ReadNumber(text, pos, ss)) return std::nullopt;
    SkipBlanks(text, pos);
  }
  // Anything left over, such as a time given to the date-only reader, rejects the text.
  if (pos != text.size()) return std::nullopt;
  return DateTime::FromParts(y, m, d, hh, nn, ss);
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second) {
  // The month range is tested before DaysInMonth, whose table is indexed by month - 1; the ||
  // stops at the first failing test.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    return std::nullopt;
  int64_t days = DaysFromCivil(year, month, day) - kEpochShift;
  // Example: 1899-12-31 12:00:00 gives days 1 and 86400 + 43200 = 129600 seconds.
  return DateTime(days * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

DateTime DateTime::Date() const {
  // Floors toward negative infinity, so an instant before the epoch still maps to its own
  // midnight, not the following one.
  return DateTime(FloorDiv(seconds_, kSecondsPerDay) * kSecondsPerDay);
}

DateTime::Parts DateTime::parts() const {
  int64_t days = FloorDiv(seconds_, kSecondsPerDay);
  // secs is 0..86399 because days was floored.
  int64_t secs = seconds_ - days * kSecondsPerDay;
  // Civil date from Unix days (H. Hinnant's algorithm).
  int64_t z = days + kEpochShift + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  Parts p;
  // Adds the year back for January and February, which the March-based count placed in the
  // previous year.
  p.year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
  p.month = static_cast<int>(m);
  p.day = static_cast<int>(d);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  // 1899-12-30 was a Saturday.
  p.weekday = static_cast<int>(((days % 7) + 7 + 6) % 7);
  return p;
}

std::optional<DateTime> TryParseDateTime(std::string_view text) { return Parse(text, true); }
std::optional<DateTime> TryParseDate(std::string_view text) { return Parse(text, false); }

DateTime ParseDateTime(std::string_view text) {
  if (auto value = TryParseDateTime(text)) return *value;
  throw FenrikError(NotDateTimeMessage(text));
}

DateTime ParseDate(std::string_view text) {
  if (auto value = TryParseDate(text)) return *value;
  throw FenrikError(NotDateMessage(text));
}

std::string_view WeekdayName(int weekday) {
  static constexpr std::string_view kNames[] = {"日", "月", "火", "水", "木", "金", "土"};
  return kNames[weekday];
}

void AppendDateTime(std::string& out, std::string_view pattern, DateTime value) {
  const DateTime::Parts p = value.parts();
  auto two = [&out](int v) {
    // Only the last two decimal digits are written, so two(2086 / 100) writes 20 and two(2086)
    // writes 86.
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
  };
  bool after_hour = false;  // "mm" right after "hh" and a separator is minutes
  size_t i = 0;
  while (i < pattern.size()) {
    std::string_view rest = pattern.substr(i);
    // Longer tokens are tried first, so "yyyy" is never read as two "yy".
    if (rest.starts_with("yyyy")) {
      two(p.year / 100);
      two(p.year);
      i += 4;
      after_hour = false;
    } else if (rest.starts_with("yy")) {
      two(p.year);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("mm")) {
      two(after_hour ? p.minute : p.month);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("dd")) {
      two(p.day);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("hh")) {
      two(p.hour);
      i += 2;
      after_hour = true;
    } else if (rest.starts_with("nn")) {
      two(p.minute);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("ss")) {
      two(p.second);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("aaa")) {
      out.append(WeekdayName(p.weekday));
      i += 3;
      after_hour = false;
    } else {
      // Bytes that start no token, separators included, leave after_hour as it is, so in "hh:mm"
      // the flag set by hh survives the colon.
      out.push_back(pattern[i]);
      ++i;
    }
  }
}

std::string FormatDateTime(std::string_view pattern, DateTime value) {
  std::string out;
  AppendDateTime(out, pattern, value);
  return out;
}

}  // namespace fenrik
