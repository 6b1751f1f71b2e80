#include "logmodel/count_mes_chars.h"

#include <array>
#include <cstring>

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
        const unsigned char second = i + 1 < size ? p[i + 1] : 0;
        if (b > 0x81 || (b == 0x81 && second > 0x40)) ++count;
        i += 2;
        break;
      }
    }
  }
  return static_cast<int32_t>(count);
}

}  // namespace

FENRIK_POPCNT_CLONES int32_t CountMesChars(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  // Counted as the 32-bit value it is reported as: a line of more than 2^31
  // characters (a log over 2 GiB) wraps around instead of overflowing.
#if defined(__SSE2__)
  using namespace mes_chars;
  uint32_t count = 0;
  bool consumed = false;
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const unsigned char next = i + 64 < size ? p[i + 64] : 0;
    count += BitCount(CountedBits(MasksOf128<false>(p + i), next, consumed));
  }
  if (i < size) {
    // The rest in a block padded with zero bytes, which count nothing and
    // are the 0 a pair at the very end takes as its second byte.
    unsigned char last[64] = {};
    std::memcpy(last, p + i, size - i);
    count += BitCount(CountedBits(MasksOf128<false>(last), 0, consumed));
  }
  return static_cast<int32_t>(count);
#else
  return CountBytewise(p, size);
#endif
}

}  // namespace fenrik
