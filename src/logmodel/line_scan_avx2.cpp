// The line scan, the low-byte masks and the character count built for
// processors with AVX2 (this file is compiled with -mavx2 -mpopcnt); they run
// where UseAvx2Scans says so.
#include "logmodel/count_mes_chars.h"
#include "logmodel/mes_char_blocks.h"

#if defined(__AVX2__) && defined(__POPCNT__)
namespace fenrik {

size_t ScanLinesAvx2(std::string_view text, std::vector<ScannedLine>& out) {
  return mes_chars::ScanBlocks(text, out, [](const unsigned char* p) { return mes_chars::MasksOf256(p); });
}

void LowByteMasksAvx2(const char* p, size_t blocks, uint64_t* masks) {
  const __m256i limit = _mm256_set1_epi8(0x1A);
  for (size_t k = 0; k < blocks; ++k, p += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const uint32_t low_bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(low, limit), low)));
    const uint32_t high_bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(high, limit), high)));
    masks[k] = low_bits | uint64_t{high_bits} << 32;
  }
}

int32_t CountMesCharsAvx2(std::string_view text) {
  return mes_chars::CountBlocks(text, [](const unsigned char* p) { return mes_chars::MasksOf256(p); });
}

}  // namespace fenrik
#endif
