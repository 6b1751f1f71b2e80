#include "logmodel/count_mes_chars.h"

#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

// 64 bytes at a time, as bit masks (bit i for byte i). Which bytes start a
// pair follows from the pair-class bytes alone: in a run of them, the first,
// third, fifth ... start pairs and the others are their second bytes; a byte
// right after a run is the second byte of the run's last pair when the run
// has odd length. The byte after a pair start is passed whatever its class.
struct BlockMasks {
  uint64_t pair = 0;      // pair-class bytes
  uint64_t single = 0;    // single-class bytes
  uint64_t above81 = 0;   // bytes > 0x81
  uint64_t is81 = 0;      // bytes == 0x81
  uint64_t above40 = 0;   // bytes > 0x40
};

// Bits set in `x`, without the popcnt instruction the baseline x86-64 target
// lacks (the compiler would call a library routine instead).
inline int32_t BitCount(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int32_t>((x * 0x0101010101010101ull) >> 56);
}

inline __m128i UnsignedAbove(__m128i flipped, unsigned char c) {
  // `flipped` holds the bytes with their top bit flipped, so that the
  // signed comparison orders them as unsigned.
  return _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>(c ^ 0x80)));
}

inline BlockMasks MasksOf(const unsigned char* p) {
  BlockMasks m;
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i f = _mm_xor_si128(v, flip);
    const __m128i above20 = UnsignedAbove(f, 0x20);
    const __m128i above5f = UnsignedAbove(f, 0x5F);
    const __m128i above60 = UnsignedAbove(f, 0x60);
    const __m128i above7e = UnsignedAbove(f, 0x7E);
    const __m128i abovea0 = UnsignedAbove(f, 0xA0);
    const __m128i abovedf = UnsignedAbove(f, 0xDF);
    // 0x21-0x5F, 0x61-0x7E, 0xA1-0xDF
    const __m128i single = _mm_or_si128(
        _mm_or_si128(_mm_andnot_si128(above5f, above20), _mm_andnot_si128(above7e, above60)),
        _mm_andnot_si128(abovedf, abovea0));
    const __m128i pair = _mm_andnot_si128(single, above20);
    const int shift = 16 * part;
    m.single |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(single))} << shift;
    m.pair |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(pair))} << shift;
    m.above81 |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(UnsignedAbove(f, 0x81)))} << shift;
    m.is81 |= uint64_t{static_cast<uint16_t>(
                  _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x81)))))}
              << shift;
    m.above40 |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(UnsignedAbove(f, 0x40)))} << shift;
  }
  return m;
}

// Counts one block. `consumed` says on entry whether byte 0 is the second
// byte of a pair begun before the block, and on return whether the byte
// after the block is. `next` is the byte after the block (0 past the end).
inline int32_t CountBlock(const BlockMasks& m, unsigned char next, bool& consumed) {
  constexpr uint64_t kEven = 0x5555555555555555ull;
  const uint64_t pair = m.pair & ~uint64_t{consumed};
  const uint64_t run_starts = pair & ~(pair << 1);
  // Runs that start at an even position: adding their start bit carries
  // through the whole run and clears it.
  const uint64_t even_runs = pair & ~(pair + (run_starts & kEven));
  const uint64_t odd_runs = pair & ~even_runs;
  const uint64_t starts = (even_runs & kEven) | (odd_runs & ~kEven);
  const uint64_t seconds = (starts << 1) | uint64_t{consumed};
  const uint64_t second_above40 = (m.above40 >> 1) | (uint64_t{next > 0x40} << 63);
  const uint64_t counted_pairs = starts & (m.above81 | (m.is81 & second_above40));
  consumed = (starts >> 63) != 0;
  // The counted singles and pairs are different bytes: one count of bits.
  return BitCount((m.single & ~seconds) | counted_pairs);
}

#endif

}  // namespace

int32_t CountMesChars(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  // Counted as the 32-bit value it is reported as: a line of more than 2^31
  // characters (a log over 2 GiB) wraps around instead of overflowing.
#if defined(__SSE2__)
  uint32_t count = 0;
  bool consumed = false;
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const unsigned char next = i + 64 < size ? p[i + 64] : 0;
    count += static_cast<uint32_t>(CountBlock(MasksOf(p + i), next, consumed));
  }
  if (i < size) {
    // The rest in a block padded with zero bytes, which count nothing and
    // are the 0 a pair at the very end takes as its second byte.
    unsigned char last[64] = {};
    std::memcpy(last, p + i, size - i);
    count += static_cast<uint32_t>(CountBlock(MasksOf(last), 0, consumed));
  }
  return static_cast<int32_t>(count);
#else
  return CountBytewise(p, size);
#endif
}

}  // namespace fenrik
