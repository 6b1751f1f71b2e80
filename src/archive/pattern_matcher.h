#pragma once
// Finds a pattern in CP932 text on its raw bytes, but only where a
// character starts: in 「ソ」 (0x83 0x5C) the 0x5C is no backslash, so a
// match there is no match. Optionally ignores the case of letters, ASCII
// and full-width alike (Ａ, ａ, A and a are one letter; so are ０ and 0).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// True for the first byte of a double-byte CP932 character.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

class PatternMatcher {
 public:
  // `pattern` in CP932; an empty pattern matches nothing.
  PatternMatcher(std::string_view pattern, bool ignore_case);

  // Where the first match at or after `from` in `line` starts, or npos.
  // `line` must start at a character; a match never runs past its end.
  size_t FindInLine(std::string_view line, size_t from = 0) const;
  // The length of the match at `at` (a position FindInLine returned).
  size_t MatchSize(std::string_view line, size_t at) const;

  // For exact patterns only: the next place at or after `from` in `text`
  // where the pattern's bytes stand, whatever the characters (the fast
  // first step; the caller checks the boundary). npos when none.
  size_t FindBytes(std::string_view text, size_t from) const;

  bool ignore_case() const { return ignore_case_; }
  const std::string& pattern() const { return pattern_; }
  bool empty() const { return pattern_.empty(); }

 private:
  // A character of the pattern or the text, folded when case is ignored.
  uint32_t CharAt(std::string_view text, size_t at, size_t& size) const;

  std::string pattern_;
  bool ignore_case_;
  std::vector<uint32_t> folded_;  // the pattern's characters, folded
};

// True when `at` is the start of a character of `line`, which starts at one.
bool AtCharacterStart(std::string_view line, size_t at);

}  // namespace fenrik
