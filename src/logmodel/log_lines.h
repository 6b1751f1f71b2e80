#pragma once
// Splits log text into lines. A line ends at CR LF, at a lone CR or at a lone
// LF (so LF CR is two line ends); the last line counts without a line end; a
// text that ends with a line end has no empty line after it; an empty text
// has no lines. The lines are views into the text, without their line ends.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace fenrik {

// Position of the first CR or LF at or after `from`, or text.size().
size_t FindLineBreak(std::string_view text, size_t from);

// Bit i set where text[from + i] is CR or LF, for the 64 bytes from `from`
// (bytes past the end of the text are neither).
uint64_t LineBreakMask(std::string_view text, size_t from);

// Calls `on_line(std::string_view)` for every line, in order. The line ends
// are found 64 bytes at a time.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& on_line) {
  const size_t size = text.size();
  size_t begin = 0;  // of the line being read; a break before it is the LF of a CR LF
  for (size_t block = 0; block < size; block += 64) {
    for (uint64_t mask = LineBreakMask(text, block); mask != 0; mask &= mask - 1) {
      const size_t at = block + static_cast<size_t>(__builtin_ctzll(mask));
      if (at < begin) continue;
      on_line(text.substr(begin, at - begin));
      begin = at + (text[at] == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1);
    }
  }
  if (begin < size) on_line(text.substr(begin));
}

// All lines at once.
std::vector<std::string_view> SplitLines(std::string_view text);

// The line that starts at `start`, without its line end, and where the next
// line starts (text.size() after the last line).
std::pair<std::string_view, size_t> LineAt(std::string_view text, size_t start);

}  // namespace fenrik
