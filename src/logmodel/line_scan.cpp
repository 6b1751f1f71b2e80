#include "logmodel/line_scan.h"

#include <cstring>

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
    if (count == out.size()) out.resize(2 * count + 16);
    out[count++] = {begin, begin + line.size(), CountMesChars(line)};
  });
  return count;
#endif
}

std::span<const ScannedLine> LineScanner::Scan(std::string_view text) {
  // The scan may grow the vector: its data are taken only afterwards.
  size_t count;
#if defined(FENRIK_HAVE_AVX2_SCAN)
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  if (avx2)
    count = ScanLinesAvx2(text, lines_);
  else
#endif
    count = ScanLinesPortable(text, lines_);
  return std::span<const ScannedLine>(lines_.data(), count);
}

}  // namespace fenrik
