#include "webarchive/html_text.h"

#include "logmodel/cp932.h"

namespace fenrik::web {
namespace {

// The reference of a byte that needs one, or null.
const char* ReferenceOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
  }
}

// Control bytes other than tab and line ends show as their control
// pictures (U+2400..U+241F, U+2421 for DEL), so that a backspace or an
// end-of-file mark of a capture stays visible and the page stays clean.
bool IsShownControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7f;
}

bool NeedsWork(char c, bool drop_cr) {
  return ReferenceOf(c) != nullptr || (drop_cr && c == '\r') || IsShownControl(c);
}

// Escapes out[from, end) in place (most text needs nothing).
void EscapeTail(std::string& out, size_t from, bool drop_cr) {
  size_t i = from;
  while (i < out.size() && !NeedsWork(out[i], drop_cr)) ++i;
  if (i == out.size()) return;
  std::string tail = out.substr(i);
  out.resize(i);
  for (char c : tail) {
    if (drop_cr && c == '\r') continue;
    if (const char* reference = ReferenceOf(c)) {
      out += reference;
    } else if (IsShownControl(c)) {
      const unsigned char u = static_cast<unsigned char>(c);
      out += "\xE2\x90";
      out.push_back(static_cast<char>(u == 0x7f ? 0xA1 : 0x80 + u));
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view utf8) {
  const size_t from = out.size();
  out.append(utf8);
  EscapeTail(out, from, false);
}

void AppendEscapedCp932(std::string& out, std::string_view cp932, bool drop_cr) {
  const size_t from = out.size();
  AppendCp932AsUtf8(out, cp932);
  EscapeTail(out, from, drop_cr);
}

}  // namespace fenrik::web
