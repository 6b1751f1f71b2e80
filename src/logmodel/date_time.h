#pragma once
// Dates and times as the reports compute with them: a count of whole seconds
// since 1899-12-30 00:00, so that "one day later" and minute comparisons are
// exact. Also the date patterns of the reports and the reading of date texts.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

class DateTime {
 public:
  static constexpr int64_t kSecondsPerDay = 86400;

  constexpr DateTime() = default;
  static constexpr DateTime FromSeconds(int64_t seconds) { return DateTime(seconds); }
  // The instant of a calendar date and time; nullopt when it does not exist
  // (month 13, 30 February, hour 24, minute 60, a year outside 1..9999).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0);

  constexpr int64_t seconds() const { return seconds_; }
  constexpr DateTime AddDays(int64_t days) const { return DateTime(seconds_ + days * kSecondsPerDay); }
  // Midnight of the same day.
  DateTime Date() const;

  struct Parts {
    int year, month, day, hour, minute, second;
    int weekday;  // 0 Sunday .. 6 Saturday
  };
  Parts parts() const;

  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(int64_t seconds) : seconds_(seconds) {}
  int64_t seconds_ = 0;
};

// Reads a date with an optional time: "yyyy/mm/dd", "yyyy/mm/dd hh:nn" or
// "yyyy/mm/dd hh:nn:ss" (one or more digits per field, blanks around it).
// nullopt when the text is not of that form or names no real instant.
std::optional<DateTime> TryParseDateTime(std::string_view text);
// Reads a date alone, "yyyy/mm/dd"; nullopt otherwise.
std::optional<DateTime> TryParseDate(std::string_view text);

// The same, ending the run with the system's message when the text does not
// convert: "'%s' は日付または時刻ではありません" and "'%s' は日付ではありません".
DateTime ParseDateTime(std::string_view text);
DateTime ParseDate(std::string_view text);

// Formats with the date patterns yyyy yy mm dd hh nn ss aaa; "mm" right after
// "hh" and a separator means minutes. Other bytes are copied as they are.
std::string FormatDateTime(std::string_view pattern, DateTime value);
void AppendDateTime(std::string& out, std::string_view pattern, DateTime value);

// The short weekday name (CP932) for weekday 0 (Sunday) .. 6 (Saturday).
std::string_view WeekdayName(int weekday);

}  // namespace fenrik
