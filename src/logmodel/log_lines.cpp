/*
 * Finds CR and LF bytes: FindLineBreak returns the first, LineBreakMask maps a 64-byte block to
 * bits for ForEachLine, and LineAt and SplitLines build on them; SSE2 compares 16 bytes at once
 * where available.
 */
#include "logmodel/log_lines.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fenrik {

size_t FindLineBreak(std::string_view text, size_t from) {
  const char* data = text.data();
  const size_t size = text.size();
  size_t i = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time: most lines are longer than that.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // Only whole 16-byte loads, so none reads past the text; the rest goes to the byte loop.
  while (i + 16 <= size) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    // The lowest set bit is the first break: mask 0b1000 gives i + 3.
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
#endif
  for (; i < size; ++i)
    if (data[i] == '\r' || data[i] == '\n') return i;
  return size;
}

uint64_t LineBreakMask(std::string_view text, size_t from) {
  const char* p = text.data() + from;
  char tail[64];
  // With fewer than 64 bytes left, they go into a zeroed buffer so the loads stay in bounds; zeros
  // are neither CR nor LF, so bits past the end stay clear.
  if (text.size() - from < 64) {
    std::memset(tail, 0, sizeof tail);
    std::memcpy(tail, p, text.size() - from);
    p = tail;
  }
  uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const int bits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    mask |= uint64_t{static_cast<uint16_t>(bits)} << (16 * i);
  }
#else
  for (int i = 0; i < 64; ++i)
    if (p[i] == '\r' || p[i] == '\n') mask |= uint64_t{1} << i;
#endif
  return mask;
}

std::pair<std::string_view, size_t> LineAt(std::string_view text, size_t start) {
  const size_t end = FindLineBreak(text, start);
  size_t next = end;
  // Skip two bytes for CR LF, else one; at the end of the text next stays size. For a, CR, LF, b
  // from 0: end 1, next 3.
  if (next < text.size()) next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
  return {text.substr(start, end - start), next};
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(text.size() / 48 + 1);
  ForEachLine(text, [&lines](std::string_view line) { lines.push_back(line); });
  return lines;
}

}  // namespace fenrik
