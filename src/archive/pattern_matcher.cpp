/*
 * Finds a pattern in CP932 lines, accepting a hit only where a character starts. Without case
 * folding, memmem finds byte hits and a forward walk over lead bytes drops those inside a two-byte
 * character. With folding, the constructor folds the pattern once, then CharAt folds the text
 * character by character for comparison. MatchSize gives the matched byte length, since folding
 * can pair characters of different widths.
 */
#include "archive/pattern_matcher.h"

#include <cstring>

namespace fenrik {

bool AtCharacterStart(std::string_view line, size_t at) {
  size_t i = 0;
  while (i < at) i += IsCp932LeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  return i == at;
}

PatternMatcher::PatternMatcher(std::string_view pattern, bool ignore_case)
    : pattern_(pattern), ignore_case_(ignore_case) {
  if (!ignore_case_) return;
  size_t size = 0;
  for (size_t i = 0; i < pattern_.size(); i += size) folded_.push_back(CharAt(pattern_, i, size));
}

uint32_t PatternMatcher::CharAt(std::string_view text, size_t at, size_t& size) const {
  const auto lead = static_cast<unsigned char>(text[at]);
  // A lead byte with no byte after it is taken as a one-byte character.
  if (!IsCp932LeadByte(lead) || at + 1 >= text.size()) {
    size = 1;
    return ignore_case_ && lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead;
  }
  size = 2;
  const auto trail = static_cast<unsigned char>(text[at + 1]);
  if (ignore_case_ && lead == 0x82) {
    if (trail >= 0x60 && trail <= 0x79) return 'a' + (trail - 0x60);  // Ａ..Ｚ
    if (trail >= 0x81 && trail <= 0x9A) return 'a' + (trail - 0x81);  // ａ..ｚ
    if (trail >= 0x4F && trail <= 0x58) return '0' + (trail - 0x4F);  // ０..９
  }
  return (uint32_t{lead} << 8) | trail;
}

size_t PatternMatcher::FindBytes(std::string_view text, size_t from) const {
  if (pattern_.empty() || from >= text.size()) return std::string_view::npos;
  const void* hit = ::memmem(text.data() + from, text.size() - from, pattern_.data(), pattern_.size());
  return hit == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(hit) - text.data());
}

size_t PatternMatcher::FindInLine(std::string_view line, size_t from) const {
  if (pattern_.empty()) return std::string_view::npos;
  if (!ignore_case_) {
    size_t character = 0;  // a character start at or before the candidate
    // The next search starts one byte on, so overlapping hits are tried; `character` only moves
    // forward, so the line is walked once.
    for (size_t at = FindBytes(line, from); at != std::string_view::npos; at = FindBytes(line, at + 1)) {
      while (character < at) character += IsCp932LeadByte(static_cast<unsigned char>(line[character])) ? 2 : 1;
      if (character == at) return at;
    }
    return std::string_view::npos;
  }
  size_t size = 0;
  // The walk starts at 0 even when `from` is later, so each start it tries lies on a character
  // boundary.
  for (size_t start = 0; start < line.size(); start += size) {
    CharAt(line, start, size);
    if (start < from) continue;
    size_t at = start;
    size_t k = 0;
    for (size_t step = 0; k < folded_.size() && at < line.size(); ++k, at += step)
      if (CharAt(line, at, step) != folded_[k]) break;
    if (k == folded_.size()) return start;
  }
  return std::string_view::npos;
}

size_t PatternMatcher::MatchSize(std::string_view line, size_t at) const {
  if (!ignore_case_) return pattern_.size();
  size_t end = at, step = 0;
  // `step` is the text's width, so pattern "A" against full-width "Ａ" gives 2.
  for (size_t k = 0; k < folded_.size() && end < line.size(); ++k, end += step) CharAt(line, end, step);
  return end - at;
}

}  // namespace fenrik
