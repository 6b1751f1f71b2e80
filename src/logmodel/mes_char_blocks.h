#pragma once
// The character count of CountMesChars, 64 bytes at a time as bit masks (bit
// i for byte i), shared by the count of one text and the scan that splits
// and counts whole pieces of a log. Internal to the log model.
//
// Everything here has internal linkage: each file that includes it compiles
// it for the processor features that file is built for (line_scan_avx2.cpp
// for AVX2), and no copy built for one may stand in for another's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "logmodel/line_scan.h"

namespace fenrik::mes_chars {
namespace {  // NOLINT: internal linkage on purpose, see above

#if defined(__SSE2__)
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
  uint64_t cr = 0;        // CR
  uint64_t lf = 0;        // LF
};

inline __m128i UnsignedAbove(__m128i flipped, unsigned char c) {
  // `flipped` holds the bytes with their top bit flipped, so that the
  // signed comparison orders them as unsigned.
  return _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>(c ^ 0x80)));
}

inline uint64_t Bits(__m128i v, int lane) {
  return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(v))} << (16 * lane);
}

template <bool kWithBreaks>
inline BlockMasks MasksOf128(const unsigned char* p) {
  BlockMasks m;
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
#pragma GCC unroll 4
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * lane));
    const __m128i f = _mm_xor_si128(v, flip);
    const __m128i above20 = UnsignedAbove(f, 0x20);
    // 0x21-0x5F, 0x61-0x7E, 0xA1-0xDF
    const __m128i single =
        _mm_or_si128(_mm_or_si128(_mm_andnot_si128(UnsignedAbove(f, 0x5F), above20),
                                  _mm_andnot_si128(UnsignedAbove(f, 0x7E), UnsignedAbove(f, 0x60))),
                     _mm_andnot_si128(UnsignedAbove(f, 0xDF), UnsignedAbove(f, 0xA0)));
    m.single |= Bits(single, lane);
    m.pair |= Bits(_mm_andnot_si128(single, above20), lane);
    m.above81 |= Bits(UnsignedAbove(f, 0x81), lane);
    m.is81 |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x81))), lane);
    m.above40 |= Bits(UnsignedAbove(f, 0x40), lane);
    if constexpr (kWithBreaks) {
      m.cr |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), lane);
      m.lf |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), lane);
    }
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

#if defined(__AVX2__)
// The same masks 32 bytes at a time.
inline __m256i UnsignedAbove256(__m256i flipped, unsigned char c) {
  return _mm256_cmpgt_epi8(flipped, _mm256_set1_epi8(static_cast<char>(c ^ 0x80)));
}

inline uint64_t Bits256(__m256i v, int half) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(v))} << (32 * half);
}

// The single-class bytes from a table of each half of the byte: rows 3-5
// and B-D whole, rows 2, 6 and A without their first byte, row 7 without its
// last. Bit 1 of a row's entry stands for the whole row, 2 for the row
// without its first byte, 4 for the row without its last; a column's entry
// holds the bits whose part of the row it is in.
inline __m256i SingleClass256(__m256i v) {
  const __m256i rows = _mm256_setr_epi8(0, 0, 2, 1, 1, 1, 2, 4, 0, 0, 2, 1, 1, 1, 0, 0,  //
                                        0, 0, 2, 1, 1, 1, 2, 4, 0, 0, 2, 1, 1, 1, 0, 0);
  const __m256i columns = _mm256_setr_epi8(5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 3,  //
                                           5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 3);
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i row = _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibble);
  const __m256i column = _mm256_and_si256(v, low_nibble);
  const __m256i both = _mm256_and_si256(_mm256_shuffle_epi8(rows, row), _mm256_shuffle_epi8(columns, column));
  return _mm256_cmpeq_epi8(both, _mm256_setzero_si256());  // 0xFF where the byte is not single
}

inline BlockMasks MasksOf256(const unsigned char* p) {
  BlockMasks m;
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  uint64_t above20 = 0;
  uint64_t not_single = 0;
#pragma GCC unroll 2
  for (int half = 0; half < 2; ++half) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
    const __m256i f = _mm256_xor_si256(v, flip);
    not_single |= Bits256(SingleClass256(v), half);
    above20 |= Bits256(UnsignedAbove256(f, 0x20), half);
    m.above81 |= Bits256(UnsignedAbove256(f, 0x81), half);
    m.is81 |= Bits256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0x81))), half);
    m.above40 |= Bits256(UnsignedAbove256(f, 0x40), half);
    m.cr |= Bits256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')), half);
    m.lf |= Bits256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), half);
  }
  m.single = ~not_single;
  m.pair = above20 & not_single;
  return m;
}
#endif

// Splits `text` into lines and counts them (see LineScanner), with the block
// masks of `masks_of`. `out` only grows; returns the number of lines.
template <typename MasksOf>
inline size_t ScanBlocks(std::string_view text, std::vector<ScannedLine>& out, MasksOf masks_of) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  // The count runs over line ends as if they were text: they count nothing
  // and are no pair bytes, so no pair reaches across one into the next line,
  // and a pair that ends a line takes its line end (<= 0x40) as its second
  // byte, counting as it does with the 0 past the end of the line alone.
  //
  // First pass: for every line end (a CR, or an LF not after a CR), its
  // position in `end` and the count of counted bytes from the start of the
  // text up to it in `begin`. Two entries are written for every block
  // whether or not it has as many line ends (the count only moves by the
  // ends there are), so that the usual block costs no unpredictable branch.
  // Second pass: the entries become lines.
  constexpr size_t kUnrolled = 2;
  // Room for lines of 48 bytes on average to begin with; it grows when a
  // text has shorter ones.
  if (out.size() < size / 48 + 2 * kUnrolled) out.resize(size / 48 + 2 * kUnrolled);
  ScannedLine* lines = out.data();
  size_t count = 0;
  uint64_t counted_before = 0;  // counted bytes before the block
  bool consumed = false;
  uint64_t cr_before = 0;  // 1 when the byte before the block is a CR
  for (size_t i = 0; i < size; i += 64) {
    const unsigned char* block = p + i;
    unsigned char last[64];
    if (size - i < 64) {
      std::memset(last, 0, sizeof last);
      std::memcpy(last, p + i, size - i);
      block = last;
    }
    const BlockMasks masks = masks_of(block);
    const unsigned char next = i + 64 < size ? p[i + 64] : 0;
    const uint64_t counted = CountedBits(masks, next, consumed);
    uint64_t ends = masks.cr | (masks.lf & ~((masks.cr << 1) | cr_before));
    cr_before = masks.cr >> 63;
    const size_t found = BitCount(ends);
    if (count + found + kUnrolled > out.size()) {
      out.resize(2 * (count + found + kUnrolled));
      lines = out.data();
    }
    ScannedLine* at = lines + count;
    for (size_t k = 0; k < kUnrolled; ++k) {
      // With no end left the sentinel bit 63 gives an entry that is not counted.
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(ends | (uint64_t{1} << 63)));
      at[k].end = i + bit;
      at[k].begin = counted_before + BitCount(counted & ((uint64_t{2} << bit) - 1));
      ends &= ends - 1;
    }
    for (size_t k = kUnrolled; ends != 0; ++k, ends &= ends - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(ends));
      at[k].end = i + bit;
      at[k].begin = counted_before + BitCount(counted & ((uint64_t{2} << bit) - 1));
    }
    count += found;
    counted_before += BitCount(counted);
  }
  size_t begin = 0;
  uint64_t counted_at_begin = 0;
  for (size_t k = 0; k < count; ++k) {
    const size_t end = lines[k].end;
    const uint64_t counted_at_end = lines[k].begin;
    lines[k] = {begin, end, static_cast<int32_t>(static_cast<uint32_t>(counted_at_end - counted_at_begin))};
    begin = end + (p[end] == '\r' && end + 1 < size && p[end + 1] == '\n' ? 2 : 1);
    counted_at_begin = counted_at_end;
  }
  if (begin < size) {
    if (count == out.size()) out.resize(count + 1);
    out[count++] = {begin, size,
                    static_cast<int32_t>(static_cast<uint32_t>(counted_before - counted_at_begin))};
  }
  return count;
}
// CountMesChars of `text` with the block masks of `masks_of`.
template <typename MasksOf>
inline int32_t CountBlocks(std::string_view text, MasksOf masks_of) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  // Counted as the 32-bit value it is reported as: a line of more than 2^31
  // characters (a log over 2 GiB) wraps around instead of overflowing.
  uint32_t count = 0;
  bool consumed = false;
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const unsigned char next = i + 64 < size ? p[i + 64] : 0;
    count += BitCount(CountedBits(masks_of(p + i), next, consumed));
  }
  if (i < size) {
    // The rest in a block padded with zero bytes, which count nothing and
    // are the 0 a pair at the very end takes as its second byte.
    unsigned char last[64] = {};
    std::memcpy(last, p + i, size - i);
    count += BitCount(CountedBits(masks_of(last), 0, consumed));
  }
  return static_cast<int32_t>(count);
}

#endif

}  // namespace
}  // namespace fenrik::mes_chars

// Builds a function twice, for processors with and without popcnt, and picks
// one when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define FENRIK_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define FENRIK_POPCNT_CLONES
#endif
