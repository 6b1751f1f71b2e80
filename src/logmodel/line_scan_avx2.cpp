// The line scan built for processors with AVX2 (this file is compiled with
// -mavx2 -mpopcnt); LineScanner picks it when the processor has both.
#include "logmodel/mes_char_blocks.h"

#if defined(__AVX2__) && defined(__POPCNT__)
namespace fenrik {

size_t ScanLinesAvx2(std::string_view text, std::vector<ScannedLine>& out) {
  return mes_chars::ScanBlocks(text, out, [](const unsigned char* p) { return mes_chars::MasksOf256(p); });
}

}  // namespace fenrik
#endif
