/*
 * Counts message characters by classing each byte through a 256-entry table built at compile time,
 * then scanning byte by byte or, with SSE2, through the block counter of mes_char_blocks.h.
 * CountMesChars takes the AVX2 build when UseAvx2Scans allows it and the portable one otherwise.
 */
#include "logmodel/count_mes_chars.h"

#include <array>
#include <cstring>

#include "logmodel/line_scan.h"
#include "logmodel/mes_char_blocks.h"

namespace fenrik {
namespace {

enum ByteClass : unsigned char { kSkip, kSingle, kPair };

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    if (b <= 0x20)
      classes[b] = kSkip;
    else if ((b >= 0x21 && b <= 0x5F) || (b >= 0x61 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))
      classes[b] = kSingle;
    else
      classes[b] = kPair;
  }
  return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

// Byte by byte: a pair (the second byte 0 past the end) counts unless it is
// at most the full-width space 0x81 0x40.
[[maybe_unused]] int32_t CountBytewise(const unsigned char* p, size_t size) {
  uint32_t count = 0;
  size_t i = 0;
  while (i < size) {
    const unsigned char b = p[i];
    switch (kClasses[b]) {
      case kSkip:
        ++i;
        break;
      case kSingle:
        ++count;
        ++i;
        break;
      default: {
        // A lead byte that is last in the text reads 0 as its second byte, and i then passes size,
        // which ends the loop.
        const unsigned char second = i + 1 < size ? p[i + 1] : 0;
        // Bytes 0x60, 0x7F and 0x80 are classed kPair but never pass this test, so "`A" advances
        // two bytes and counts 0.
        if (b > 0x81 || (b == 0x81 && second > 0x40)) ++count;
        i += 2;
        break;
      }
    }
  }
  return static_cast<int32_t>(count);
}

}  // namespace

FENRIK_POPCNT_CLONES int32_t CountMesCharsPortable(std::string_view text) {
#if defined(__SSE2__)
  // With SSE2, CountBytewise goes unused, which is why it carries [[maybe_unused]].
  return mes_chars::CountBlocks(text, [](const unsigned char* p) { return mes_chars::MasksOf128<false>(p); });
#else
  return CountBytewise(reinterpret_cast<const unsigned char*>(text.data()), text.size());
#endif
}

int32_t CountMesChars(std::string_view text) {
#if defined(FENRIK_HAVE_AVX2_SCAN)
  if (UseAvx2Scans()) return CountMesCharsAvx2(text);
#endif
  return CountMesCharsPortable(text);
}

}  // namespace fenrik
