#pragma once
// The character count of CountMesChars, 64 bytes at a time as bit masks (bit
// i for byte i), shared by the count of one text and the scan that splits
// and counts whole pieces of a log. Internal to the log model.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fenrik::mes_chars {

#if defined(__SSE2__)
inline constexpr bool kBlocks = true;

// Which bytes start a pair follows from the pair-class bytes alone: in a run
// of them, the first, third, fifth ... start pairs and the others are their
// second bytes; a byte right after a run is the second byte of the run's last
// pair when the run has odd length. The byte after a pair start is passed
// whatever its class.
struct BlockMasks {
  uint64_t pair = 0;      // pair-class bytes
  uint64_t single = 0;    // single-class bytes
  uint64_t above81 = 0;   // bytes > 0x81
  uint64_t is81 = 0;      // bytes == 0x81
  uint64_t above40 = 0;   // bytes > 0x40
  uint64_t breaks = 0;    // CR and LF
};

inline __m128i UnsignedAbove(__m128i flipped, unsigned char c) {
  // `flipped` holds the bytes with their top bit flipped, so that the
  // signed comparison orders them as unsigned.
  return _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>(c ^ 0x80)));
}

inline uint64_t Bits(__m128i v, int part) {
  return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(v))} << (16 * part);
}

template <bool kWithBreaks>
inline BlockMasks MasksOf(const unsigned char* p) {
  BlockMasks m;
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i f = _mm_xor_si128(v, flip);
    const __m128i above20 = UnsignedAbove(f, 0x20);
    // 0x21-0x5F, 0x61-0x7E, 0xA1-0xDF
    const __m128i single =
        _mm_or_si128(_mm_or_si128(_mm_andnot_si128(UnsignedAbove(f, 0x5F), above20),
                                  _mm_andnot_si128(UnsignedAbove(f, 0x7E), UnsignedAbove(f, 0x60))),
                     _mm_andnot_si128(UnsignedAbove(f, 0xDF), UnsignedAbove(f, 0xA0)));
    m.single |= Bits(single, part);
    m.pair |= Bits(_mm_andnot_si128(single, above20), part);
    m.above81 |= Bits(UnsignedAbove(f, 0x81), part);
    m.is81 |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x81))), part);
    m.above40 |= Bits(UnsignedAbove(f, 0x40), part);
    if constexpr (kWithBreaks)
      m.breaks |= Bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                       part);
  }
  return m;
}

// The bytes of one block that count: singles that are not second bytes, and
// pair starts that count. `consumed` says on entry whether byte 0 is the
// second byte of a pair begun before the block, and on return whether the
// byte after the block is. `next` is the byte after the block (0 past the end).
inline uint64_t CountedBits(const BlockMasks& m, unsigned char next, bool& consumed) {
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
  return (m.single & ~seconds) | counted_pairs;
}

// Bits set in `x`. Compiled as the popcnt instruction in the functions built
// for processors that have it, as a library call elsewhere.
inline uint32_t BitCount(uint64_t x) { return static_cast<uint32_t>(__builtin_popcountll(x)); }
#else
inline constexpr bool kBlocks = false;
#endif

}  // namespace fenrik::mes_chars

// Builds a function twice, for processors with and without popcnt, and picks
// one when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define FENRIK_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define FENRIK_POPCNT_CLONES
#endif
