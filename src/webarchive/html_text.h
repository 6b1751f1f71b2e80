#pragma once
// The one way text enters a page of the web archive: every ID, handle, title
// and body is outside input, so each is HTML-escaped here, after CP932 text
// is converted to UTF-8 through the one converter.
#include <string>
#include <string_view>

namespace fenrik::web {

// Appends UTF-8 text with & < > " ' written as character references (safe
// in element content and in quoted attribute values); control bytes other
// than tab and line ends become their visible control pictures (U+2400...).
void AppendEscaped(std::string& out, std::string_view utf8);

// Appends CP932 text as escaped UTF-8 (bytes that are no CP932 character
// become U+FFFD). With `drop_cr`, carriage returns are left out (a body's
// CR LF line ends become plain line ends in a <pre> block).
void AppendEscapedCp932(std::string& out, std::string_view cp932, bool drop_cr = false);

// A UTF-8 literal of the program (u8"...") as bytes; page labels are written
// so, since the core's narrow literals are CP932.
inline std::string_view U8(const char8_t* text) {
  return std::string_view(reinterpret_cast<const char*>(text));
}

}  // namespace fenrik::web
