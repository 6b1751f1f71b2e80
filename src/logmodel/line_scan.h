#pragma once
// Splits text into lines and counts every line's characters in one pass over
// the bytes: the lines are those of ForEachLine, the counts those of
// CountMesChars on each line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fenrik {

struct ScannedLine {
  size_t begin = 0;    // offset of the line's first byte
  size_t end = 0;      // offset just past its last byte (its line end excluded)
  int32_t chars = 0;   // CountMesChars of the line
};

// Keeps the room for the lines from one text to the next, so that scanning
// many pieces of a log allocates once.
class LineScanner {
 public:
  // The lines of `text`, valid until the next call.
  std::span<const ScannedLine> Scan(std::string_view text);

 private:
  std::vector<ScannedLine> lines_;  // at least as many as the last text's lines
};

// Sets bit j of masks[k] when byte j of the k-th 64-byte block from `p` is at
// or below 0x1A: the line ends and the TAB, EOF and backspace bytes, which
// the line events without counts are found by (line_events.h).
void LowByteMasks(const char* p, size_t blocks, uint64_t* masks);

// The one choice of the scans' builds: true when the build has the AVX2 ones
// (FENRIK_HAVE_AVX2_SCAN) and the processor runs them (AVX2 and popcnt).
// LineScanner, LowByteMasks and CountMesChars all go by it.
bool UseAvx2Scans();

// The builds of LineScanner's scan: each writes the lines of `text` into
// `out` (which only grows) and returns their number.
size_t ScanLinesPortable(std::string_view text, std::vector<ScannedLine>& out);
size_t ScanLinesAvx2(std::string_view text, std::vector<ScannedLine>& out);
// The builds of LowByteMasks.
void LowByteMasksPortable(const char* p, size_t blocks, uint64_t* masks);
void LowByteMasksAvx2(const char* p, size_t blocks, uint64_t* masks);

}  // namespace fenrik
