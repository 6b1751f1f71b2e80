/*
 * Chooses and runs the builds of the line scan and the low-byte masks: Scan and LowByteMasks ask
 * UseAvx2Scans and otherwise use the portable builds, which use SSE2 where the compiler offers it
 * and byte loops elsewhere. Scan hands back a span over the count the build returns, valid until
 * the next Scan.
 */
#include "logmodel/line_scan.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "logmodel/count_mes_chars.h"
#include "logmodel/log_lines.h"
#include "logmodel/mes_char_blocks.h"

namespace fenrik {

FENRIK_POPCNT_CLONES size_t ScanLinesPortable(std::string_view text, std::vector<ScannedLine>& out) {
#if defined(__SSE2__)
  return mes_chars::ScanBlocks(text, out, [](const unsigned char* p) { return mes_chars::MasksOf128<true>(p); });
#else
  size_t count = 0;
  ForEachLine(text, [&](std::string_view line) {
    const size_t begin = static_cast<size_t>(line.data() - text.data());
    // Full room grows to 2 * count + 16, e.g. 0 to 16 and 16 to 48, and is never shrunk, so it may
    // hold more entries than the count.
    if (count == out.size()) out.resize(2 * count + 16);
    out[count++] = {begin, begin + line.size(), CountMesChars(line)};
  });
  return count;
#endif
}

void LowByteMasksPortable(const char* p, size_t blocks, uint64_t* masks) {
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(0x1A);
  const auto bits = [limit](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // min(v, 0x1A) equals v exactly for bytes at or below 0x1A, as SSE2 has no unsigned byte
    // compare; movemask packs the 16 results.
    return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v)))};
  };
  for (size_t k = 0; k < blocks; ++k, p += 64)
    masks[k] = bits(p) | bits(p + 16) << 16 | bits(p + 32) << 32 | bits(p + 48) << 48;
#else
  for (size_t k = 0; k < blocks; ++k, p += 64) {
    uint64_t m = 0;
    for (unsigned j = 0; j < 64; ++j)
      if (static_cast<unsigned char>(p[j]) <= 0x1A) m |= uint64_t{1} << j;
    masks[k] = m;
  }
#endif
}

bool UseAvx2Scans() {
#if defined(FENRIK_HAVE_AVX2_SCAN)
  // A local static, so the processor is asked once, on the first call.
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return avx2;
#else
  return false;
#endif
}

void LowByteMasks(const char* p, size_t blocks, uint64_t* masks) {
#if defined(FENRIK_HAVE_AVX2_SCAN)
  if (UseAvx2Scans()) return LowByteMasksAvx2(p, blocks, masks);
#endif
  LowByteMasksPortable(p, blocks, masks);
}

std::span<const ScannedLine> LineScanner::Scan(std::string_view text) {
  // The scan may grow lines_, so its count is taken before lines_.data() is read.
  size_t count = 0;
#if defined(FENRIK_HAVE_AVX2_SCAN)
  if (UseAvx2Scans()) {
    count = ScanLinesAvx2(text, lines_);
    return std::span<const ScannedLine>(lines_.data(), count);
  }
#endif
  count = ScanLinesPortable(text, lines_);
  return std::span<const ScannedLine>(lines_.data(), count);
}

}  // namespace fenrik
