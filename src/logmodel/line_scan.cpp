#include "logmodel/line_scan.h"

#include <cstring>

#include "logmodel/count_mes_chars.h"
#include "logmodel/log_lines.h"
#include "logmodel/mes_char_blocks.h"

namespace fenrik {

FENRIK_POPCNT_CLONES std::span<const ScannedLine> LineScanner::Scan(std::string_view text) {
  std::vector<ScannedLine>& out = lines_;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
#if defined(__SSE2__)
  using namespace mes_chars;
  // The count runs over line ends as if they were text: they count nothing
  // and are no pair bytes, so no pair reaches across one into the next line,
  // and a pair that ends a line takes its line end (<= 0x40) as its second
  // byte, counting as it does with the 0 past the end of the line alone.
  // The lines are written into the vector's elements directly; it only
  // grows.
  if (out.size() < size / 32 + 64) out.resize(size / 32 + 64);
  ScannedLine* lines = out.data();
  size_t count = 0;
  uint32_t chars = 0;  // counted bytes of the current line so far
  size_t begin = 0;
  bool consumed = false;
  for (size_t i = 0; i < size; i += 64) {
    const unsigned char* block = p + i;
    unsigned char last[64];
    if (size - i < 64) {
      std::memset(last, 0, sizeof last);
      std::memcpy(last, p + i, size - i);
      block = last;
    }
    const BlockMasks masks = MasksOf<true>(block);
    const unsigned char next = i + 64 < size ? p[i + 64] : 0;
    uint64_t counted = CountedBits(masks, next, consumed);
    for (uint64_t breaks = masks.breaks; breaks != 0; breaks &= breaks - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(breaks));
      const uint64_t upto = (uint64_t{2} << bit) - 1;  // bits 0..bit (all of them for bit 63)
      chars += BitCount(counted & upto);
      counted &= ~upto;
      const size_t at = i + bit;
      // The LF of a CR LF ends no line of its own.
      if (!(p[at] == '\n' && at > 0 && p[at - 1] == '\r')) {
        if (count == out.size()) {
          out.resize(2 * count);
          lines = out.data();
        }
        lines[count++] = {begin, at, static_cast<int32_t>(chars)};
      }
      begin = at + 1;
      chars = 0;
    }
    chars += BitCount(counted);
  }
  if (begin < size) {
    if (count == out.size()) out.resize(count + 1);
    out[count++] = {begin, size, static_cast<int32_t>(chars)};
  }
  return std::span<const ScannedLine>(out.data(), count);
#else
  out.clear();
  ForEachLine(text, [&](std::string_view line) {
    const size_t begin = static_cast<size_t>(line.data() - text.data());
    out.push_back({begin, begin + line.size(), CountMesChars(line)});
  });
  return std::span<const ScannedLine>(out);
#endif
}

}  // namespace fenrik
