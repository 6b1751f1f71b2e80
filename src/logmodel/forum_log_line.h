#pragma once
// The line grammar of forum logs: recognisers for each kind of line and
// extractors for their fields. All work on CP932 bytes; columns are byte
// positions; "blank" is the byte 0x20 only. Pure functions of one line that
// never change it; the extractors return views into the line.
#include <cstdint>
#include <string>
#include <string_view>

namespace fenrik {

// Forum header line of the read command, with a two-digit year at its end:
// "- ... MES(...):... yy/mm/dd -".
bool IsForumHeaderYY(std::string_view line);
// The same with a four-digit year.
bool IsForumHeaderYYYY(std::string_view line);

// Message header line, five-digit layout "nnnnn/lllll ID  handle title".
bool IsMesHeader5(std::string_view line);
// Message header line, three-digit layout "nnn/lll   ID  handle title".
bool IsMesHeader3(std::string_view line);

struct MesHeaderFields {
  std::string_view number;  // the digits, leading zeros kept
  std::string_view id;      // eight bytes
  std::string_view handle;  // 16 columns without trailing bytes <= 0x20
  std::string_view title;   // by the title rule, untrimmed
};
// False, `out` untouched, when the line is not of the layout.
bool GetMesHeader5(std::string_view line, MesHeaderFields& out);
bool GetMesHeader3(std::string_view line, MesHeaderFields& out);

// The year a two-digit year of a log stands for: 87-99 are 1987-1999, 00-86
// are 2000-2086 (date lines and forum header lines alike).
constexpr int WidenedYear(int two_digit_year) {
  return two_digit_year + (two_digit_year >= 87 ? 1900 : 2000);
}

// Message date line "(nn)   yy/mm/dd hh:nn ...".
bool IsMesDateLine(std::string_view line);

// Length of the date-time text of a date line: "yy/mm/dd hh:nn:00".
inline constexpr size_t kMesDateTimeSize = 17;
// Writes the date-time text of a date line into `out` (17 bytes) and returns
// true; false when the line is not a date line.
bool GetMesDateTime(std::string_view line, char (&out)[kMesDateTimeSize]);
// The same as a text; empty when the line is not a date line.
std::string GetMesDateTime(std::string_view line);

// The number text before "へのコメント" (from column 24), or empty.
std::string_view GetCommentTo(std::string_view line);
// The count after the first "：" of the line, or 0.
int32_t GetCommentCount(std::string_view line);

}  // namespace fenrik
