#include "logsource/line_ends.h"

#include <algorithm>

#include "logmodel/log_lines.h"
#include "logsource/encoding_detection.h"

namespace fenrik {

LineEnds FindLineEnds(std::string_view text) {
  text = text.substr(0, kDetectionSpan);
  size_t crlf = 0, lf = 0, cr = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++lf;
    } else if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        ++crlf;
        ++i;
      } else if (i + 1 < text.size() || text.size() < kDetectionSpan) {
        ++cr;  // (a CR at the end of a cut span may be the first half of a CR LF)
      }
    }
  }
  LineEnds ends;
  const size_t total = crlf + lf + cr;
  if (total == 0) return ends;
  ends.none = false;
  size_t most = crlf;
  if (lf > most) ends.usual = LineEnd::kLf, most = lf;
  if (cr > most) ends.usual = LineEnd::kCr, most = cr;
  ends.mixed = (total - most) * 100 > total;
  return ends;
}

std::string_view LineEndName(LineEnd line_end) {
  switch (line_end) {
    case LineEnd::kCrLf: return "CR LF";
    case LineEnd::kLf: return "LF";
    case LineEnd::kCr: return "CR";
  }
  return "CR LF";
}

size_t LineNumberAt(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1;
  size_t at = 0;
  while ((at = FindLineBreak(text, at)) < offset) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      if (at + 1 == offset) break;  // the LF of a CR LF ends the CR's line
      ++at;
    }
    ++at;
    ++line;
  }
  return line;
}

}  // namespace fenrik
