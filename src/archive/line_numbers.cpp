#include "archive/line_numbers.h"

#include <algorithm>

namespace fenrik {
namespace {

// Counts the line ends in text[from, to), a CR LF once; `line` is the line
// `from` stands in. A CR LF split at `from` was counted at its CR.
size_t CountOn(std::string_view text, uint64_t from, uint64_t to, size_t line) {
  uint64_t i = from;
  if (i > 0 && i < text.size() && text[i - 1] == '\r' && text[i] == '\n') ++i;
  for (; i < to; ++i) {
    if (text[i] == '\n') {
      ++line;
    } else if (text[i] == '\r') {
      ++line;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return line;
}

}  // namespace

size_t LineNumbers::At(uint32_t file, uint64_t offset) {
  const std::string_view text = archive_.files()[file].bytes();
  offset = std::min<uint64_t>(offset, text.size());
  std::vector<uint32_t>& notes = notes_[file];
  if (notes.empty()) {
    notes.reserve(text.size() / kStep + 1);
    size_t line = 1;
    for (uint64_t at = 0;; at += kStep) {
      notes.push_back(static_cast<uint32_t>(line));
      if (at + kStep > text.size()) break;
      line = CountOn(text, at, at + kStep, line);
    }
  }
  const uint64_t note = offset / kStep;
  return CountOn(text, note * kStep, offset, notes[note]);
}

}  // namespace fenrik
