#include "logsource/binary_data.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "logsource/encoding_detection.h"

namespace fenrik {
namespace {

// A Windows executable: "MZ", and at the offset its header gives, "PE\0\0"
// (an MS-DOS one shows by its control bytes). A text may well start "MZ".
bool IsPortableExecutable(std::string_view start) {
  if (!start.starts_with("MZ") || start.size() < 0x40) return false;
  uint32_t offset;
  std::memcpy(&offset, start.data() + 0x3C, 4);  // little-endian, as the format is
  return size_t{offset} + 4 <= start.size() && start.substr(offset, 4) == std::string_view("PE\0\0", 4);
}

bool HasBinarySignature(std::string_view start) {
  static constexpr std::string_view kSignatures[] = {
      std::string_view("\x89PNG\r\n\x1A\n", 8),  // PNG
      "\xFF\xD8\xFF",                              // JPEG
      "GIF87a",
      "GIF89a",
      "%PDF-",
      "\x7F" "ELF",                                // Unix executables and libraries
  };
  for (std::string_view signature : kSignatures)
    if (start.starts_with(signature)) return true;
  return IsPortableExecutable(start);
}

bool IsControl(uint8_t b) {
  const bool allowed = b == '\r' || b == '\n' || b == '\t' || b == 0x08 || b == 0x1B || b == 0x1A;
  return (b < 0x20 && !allowed) || b == 0x7F;
}

}  // namespace

bool IsBinaryData(std::string_view start) {
  start = start.substr(0, kDetectionSpan);
  if (HasBinarySignature(start)) return true;
  size_t controls = 0;
  size_t i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: those up to 0x1F, but the allowed ones, and DEL,
  // counted in sixteen byte-wide counters (each -1 subtracted is one more),
  // which are added up before they can run over.
  const __m128i top = _mm_set1_epi8(0x1F);
  while (i + 16 <= start.size()) {
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 255 && i + 16 <= start.size(); ++round, i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start.data() + i));
      __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, top), block);
      for (char allowed : {'\r', '\n', '\t', '\b', '\x1B', '\x1A'})
        control = _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(allowed)), control);
      control = _mm_or_si128(control, _mm_cmpeq_epi8(block, _mm_set1_epi8(0x7F)));
      counts = _mm_sub_epi8(counts, control);
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    controls += static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < start.size(); ++i) controls += IsControl(static_cast<uint8_t>(start[i]));
  return controls * 10 > start.size();
}

}  // namespace fenrik
