#pragma once
// Splits log text into lines. A line ends at CR LF, at a lone CR or at a lone
// LF (so LF CR is two line ends); the last line counts without a line end; a
// text that ends with a line end has no empty line after it; an empty text
// has no lines. The lines are views into the text, without their line ends.
#include <cstddef>
#include <string_view>
#include <vector>

namespace fenrik {

// Position of the first CR or LF at or after `from`, or text.size().
size_t FindLineBreak(std::string_view text, size_t from);

// Calls `on_line(std::string_view)` for every line, in order.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& on_line) {
  size_t pos = 0;
  const size_t size = text.size();
  while (pos < size) {
    size_t end = FindLineBreak(text, pos);
    on_line(text.substr(pos, end - pos));
    if (end == size) break;
    pos = end + 1;
    if (text[end] == '\r' && pos < size && text[pos] == '\n') ++pos;
  }
}

// All lines at once.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace fenrik
