#pragma once
// The line ends of a log: CR LF as captured, or LF or CR alone after other
// tools. The readers take all three (log_lines.h), so a log is read with its
// own; they are found for saying what a log was, and for writing a cleaned
// copy back with the line ends it had.
#include <cstddef>
#include <string_view>

namespace fenrik {

enum class LineEnd { kCrLf, kLf, kCr };

struct LineEnds {
  LineEnd usual = LineEnd::kCrLf;  // the most frequent (CR LF on a tie)
  bool mixed = false;              // more than 1% of the line ends are of another kind
  bool none = true;                // the text has no line end at all

  bool operator==(const LineEnds&) const = default;
};

// The line ends of the start of `text` (its first kDetectionSpan bytes).
LineEnds FindLineEnds(std::string_view text);

// "CR LF", "LF", "CR".
std::string_view LineEndName(LineEnd line_end);

// The 1-based number of the line holding the byte at `offset` of `text`,
// lines ending as the readers end them (CR LF, CR or LF).
size_t LineNumberAt(std::string_view text, size_t offset);

// The line ends of `text`, a block of a longer text: `cr_before` tells that
// the block before ended with a CR (so that an LF first here is its pair),
// and is set for the next block.
size_t CountLineEnds(std::string_view text, bool& cr_before);

}  // namespace fenrik
