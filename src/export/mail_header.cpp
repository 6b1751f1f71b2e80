/*
 * Builds RFC 5322 header texts from UTF-8. AppendEncodedText leaves printable ASCII as it is;
 * otherwise it cuts the text at character boundaries into base64 encoded-words folded onto
 * continuation lines. AppendDisplayName quotes plain names and hands the rest to
 * AppendEncodedText. AppendMailDate formats a DateTime with a fixed +0900 zone.
 */
#include "export/mail_header.h"

#include <cstdio>

namespace fenrik {
namespace {

// Every 3 bytes become 4 digits; a last 1 or 2 bytes give 2 or 3 digits plus "=" padding, e.g. E3
// 81 82 gives "44GC".
void AppendBase64(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// The length of the UTF-8 character starting at `text[i]` (1 for a stray byte).
size_t CharLength(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // A lead byte whose character would run past the end counts as 1, so the word loop always
  // advances.
  return i + n <= text.size() ? n : 1;
}

}  // namespace

bool IsPlainAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

void AppendEncodedText(std::string& out, std::string_view utf8) {
  // An encoded-word that looks like one in plain text would be decoded too.
  if (IsPlainAscii(utf8) && utf8.find("=?") == std::string_view::npos) {
    out += utf8;
    return;
  }
  // 45 bytes of UTF-8 make 60 base64 characters: with "=?UTF-8?B?" and "?="
  // a word stays within 75.
  constexpr size_t kWordBytes = 45;
  size_t start = 0;
  bool first = true;
  while (start < utf8.size() || first) {
    size_t end = start;
    while (end < utf8.size()) {
      const size_t n = CharLength(utf8, end);
      // Whole characters are packed while the word stays within 45 bytes. A character is at most 4
      // bytes, so each word takes at least one. 120 bytes of 3-byte characters split 45, 45, 30:
      // three words.
      if (end + n - start > kWordBytes) break;
      end += n;
    }
    if (!first) out += "\n ";
    out += "=?UTF-8?B?";
    AppendBase64(out, utf8.substr(start, end - start));
    out += "?=";
    first = false;
    start = end;
  }
}

void AppendDisplayName(std::string& out, std::string_view utf8) {
  if (!IsPlainAscii(utf8) || utf8.find("=?") != std::string_view::npos) {
    AppendEncodedText(out, utf8);
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

void AppendMailDate(std::string& out, DateTime when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const DateTime::Parts p = when.parts();
  char text[48];
  // Month 1..12 maps to 0..11 through (month + 11) % 12. The zone is always written +0900; `when`
  // is not converted.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0900", kDays[p.weekday % 7],
                p.day, kMonths[(p.month + 11) % 12], p.year, p.hour, p.minute, p.second);
  out += text;
}

}  // namespace fenrik
