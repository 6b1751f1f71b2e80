/*
 * Recognises forum log lines by fixed byte columns and slices out their fields. Each recogniser
 * tests the length first, so that the 1-based At reads stay inside the line, and then tests single
 * bytes before runs of digits. Each extractor calls its recogniser and, only on success, fills its
 * output with views into the line or, for the date, with copied bytes.
 */
#include "logmodel/forum_log_line.h"

#include "logmodel/int_text.h"

namespace fenrik {
namespace {

constexpr std::string_view kCommentToMark = "へのコメント";
constexpr std::string_view kFullWidthColon = "：";

// Byte at 1-based column `col`.
inline char At(std::string_view line, size_t col) { return line[col - 1]; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsDigitOrBlank(char c) { return c == ' ' || IsDigit(c); }
inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool AllDigits(std::string_view line, size_t first, size_t last) {
  for (size_t c = first; c <= last; ++c)
    if (!IsDigit(At(line, c))) return false;
  return true;
}

// ID columns: "********", or three upper-case letters and five digits.
bool IsIdAt(std::string_view line, size_t first) {
  // Either eight asterisks, or three capitals in columns first..first+2 and five digits in
  // first+3..first+7.
  if (line.substr(first - 1, 8) == "********") return true;
  for (size_t c = first; c < first + 3; ++c)
    if (!IsUpper(At(line, c))) return false;
  return AllDigits(line, first + 3, first + 7);
}

// Tail "yy/mm/dd -" (or "yyyy/mm/dd -") after a blank; `year_digits` 2 or 4.
bool IsForumHeader(std::string_view line, int year_digits) {
  const size_t len = line.size();
  // 28 bytes leave room for the leading "- ", the tail and the blank before it for either year
  // width.
  if (len < 28) return false;
  if (At(line, 1) != '-' || At(line, 2) != ' ') return false;
  // The tail first: it rules out most other lines in a few bytes.
  const size_t year_first = len - 7 - year_digits;  // column of the year's first digit
  return At(line, year_first - 1) == ' ' && AllDigits(line, year_first, len - 8) &&
         At(line, len - 7) == '/' && IsDigit(At(line, len - 6)) && IsDigit(At(line, len - 5)) &&
         At(line, len - 4) == '/' && IsDigit(At(line, len - 3)) && IsDigit(At(line, len - 2)) &&
         At(line, len - 1) == ' ' && At(line, len) == '-' && line.find("MES(") != std::string_view::npos &&
         line.find("):") != std::string_view::npos;
}

std::string_view TrimControlRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 0x20) --n;
  return text.substr(0, n);
}

// Title rule: the title starts after the separator column `sep` when that is
// blank, else after the nearest blank before it.
std::string_view TitleFrom(std::string_view line, size_t sep) {
  // substr(sep) starts at column sep + 1, just after the blank.
  if (At(line, sep) == ' ') return line.substr(sep);
  size_t b = sep - 1;
  while (b > 1 && At(line, b) != ' ') --b;
  return line.substr(b);
}

}  // namespace

bool IsForumHeaderYY(std::string_view line) { return IsForumHeader(line, 2); }
bool IsForumHeaderYYYY(std::string_view line) { return IsForumHeader(line, 4); }

bool IsMesHeader5(std::string_view line) {
  // Columns: digits 1-5, slash 6, digits 7-11, blank 12, ID 13-20, blanks 21-22; the 41-byte
  // minimum covers the handle in 23-38 and the separator column 39 that GetMesHeader5 reads.
  return line.size() >= 41 && At(line, 6) == '/' && At(line, 12) == ' ' && At(line, 21) == ' ' &&
         At(line, 22) == ' ' && AllDigits(line, 1, 5) && AllDigits(line, 7, 11) && IsIdAt(line, 13);
}

bool IsMesHeader3(std::string_view line) {
  // Columns: digits 1-3, slash 4, digits 5-7, blanks 8-10, ID 11-18, blanks 19-20; GetMesHeader3
  // takes the handle from 21-36 and the title separator at column 38.
  return line.size() >= 40 && At(line, 4) == '/' && At(line, 8) == ' ' && At(line, 9) == ' ' &&
         At(line, 10) == ' ' && At(line, 19) == ' ' && At(line, 20) == ' ' && AllDigits(line, 1, 3) &&
         AllDigits(line, 5, 7) && IsIdAt(line, 11);
}

bool GetMesHeader5(std::string_view line, MesHeaderFields& out) {
  if (!IsMesHeader5(line)) return false;
  out.number = line.substr(0, 5);
  out.id = line.substr(12, 8);
  // Columns 23-38, the handle's 16 bytes.
  out.handle = TrimControlRight(line.substr(22, 16));
  out.title = TitleFrom(line, 39);
  return true;
}

bool GetMesHeader3(std::string_view line, MesHeaderFields& out) {
  if (!IsMesHeader3(line)) return false;
  out.number = line.substr(0, 3);
  out.id = line.substr(10, 8);
  out.handle = TrimControlRight(line.substr(20, 16));
  out.title = TitleFrom(line, 38);
  return true;
}

bool IsMesDateLine(std::string_view line) {
  // Layout "(nn)" with column 2 a digit or blank, blanks in 5-7, yy/mm/dd in 8-15, a blank, and
  // hh:nn in 17-21.
  return line.size() >= 21 && At(line, 1) == '(' && At(line, 4) == ')' && At(line, 5) == ' ' &&
         At(line, 6) == ' ' && At(line, 7) == ' ' && At(line, 10) == '/' && At(line, 13) == '/' &&
         At(line, 16) == ' ' && At(line, 19) == ':' && IsDigitOrBlank(At(line, 2)) &&
         IsDigit(At(line, 3)) && AllDigits(line, 8, 9) && AllDigits(line, 11, 12) &&
         AllDigits(line, 14, 15) && AllDigits(line, 17, 18) && AllDigits(line, 20, 21);
}

bool GetMesDateTime(std::string_view line, char (&out)[kMesDateTimeSize]) {
  if (!IsMesDateLine(line)) return false;
  // "yy/mm/dd" of columns 8-15, a blank, "hh:nn" of columns 17-21, ":00".
  for (size_t i = 0; i < 8; ++i) out[i] = line[7 + i];
  out[8] = ' ';
  for (size_t i = 0; i < 5; ++i) out[9 + i] = line[16 + i];
  out[14] = ':';
  out[15] = '0';
  out[16] = '0';
  return true;
}

std::string GetMesDateTime(std::string_view line) {
  char text[kMesDateTimeSize];
  if (!GetMesDateTime(line, text)) return std::string();
  // The explicit length is needed because text has no NUL.
  return std::string(text, kMesDateTimeSize);
}

std::string_view GetCommentTo(std::string_view line) {
  if (line.size() < 25) return {};
  size_t found = line.find(kCommentToMark);
  if (found == std::string_view::npos) return {};
  // Example: the mark at index 30 is column 31, and columns 24-30, seven bytes, are returned.
  const size_t p = found + 1;  // column where the mark begins
  // A mark at or before column 24 leaves no number text.
  if (p <= 24) return {};
  return line.substr(23, p - 24);
}

int32_t GetCommentCount(std::string_view line) {
  if (line.size() < 44) return 0;
  size_t found = line.find(kFullWidthColon);
  if (found == std::string_view::npos) return 0;
  // Parses what follows the colon; when TryStrToInt gives no value the count is 0.
  return TryStrToInt(line.substr(found + kFullWidthColon.size())).value_or(0);
}

}  // namespace fenrik
