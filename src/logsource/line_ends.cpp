#include "logsource/line_ends.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "logmodel/log_lines.h"
#include "logsource/encoding_detection.h"

namespace fenrik {

LineEnds FindLineEnds(std::string_view text) {
  text = text.substr(0, kDetectionSpan);
  // CR, LF, and CR LF pairs counted; sixteen bytes at a time where it can.
  size_t cr = 0, lf = 0, crlf = 0;
  size_t i = 0;
  bool cr_before = false;  // the byte before `i` is a CR
#ifdef __SSE2__
  // In byte-wide counters (each -1 subtracted is one more), added up before
  // they can run over; a CR LF is an LF with a CR one byte before it.
  const __m128i cr_bytes = _mm_set1_epi8('\r');
  const __m128i lf_bytes = _mm_set1_epi8('\n');
  __m128i last_cr = _mm_setzero_si128();  // the CRs of the block before
  auto add = [](__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  };
  while (i + 16 <= text.size()) {
    __m128i crs = _mm_setzero_si128(), lfs = _mm_setzero_si128(), pairs = _mm_setzero_si128();
    for (int round = 0; round < 255 && i + 16 <= text.size(); ++round, i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i cr_at = _mm_cmpeq_epi8(block, cr_bytes);
      const __m128i lf_at = _mm_cmpeq_epi8(block, lf_bytes);
      const __m128i cr_before_at = _mm_or_si128(_mm_slli_si128(cr_at, 1), _mm_srli_si128(last_cr, 15));
      crs = _mm_sub_epi8(crs, cr_at);
      lfs = _mm_sub_epi8(lfs, lf_at);
      pairs = _mm_sub_epi8(pairs, _mm_and_si128(cr_before_at, lf_at));
      last_cr = cr_at;
    }
    cr += add(crs);
    lf += add(lfs);
    crlf += add(pairs);
  }
  cr_before = i > 0 && text[i - 1] == '\r';
#endif
  for (; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++lf;
      if (cr_before) ++crlf;
    }
    cr_before = text[i] == '\r';
    if (cr_before) ++cr;
  }
  lf -= crlf;
  cr -= crlf;
  // A CR that ends a span cut from a longer text may be the first half of a CR LF.
  if (cr_before && text.size() == kDetectionSpan) --cr;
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

size_t CountLineEnds(std::string_view text, bool& cr_before) {
  size_t count = 0;
  size_t at = cr_before && text.starts_with('\n') ? 1 : 0;
  while ((at = FindLineBreak(text, at)) < text.size()) {
    ++count;
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
  }
  if (!text.empty()) cr_before = text.back() == '\r';
  return count;
}

}  // namespace fenrik
