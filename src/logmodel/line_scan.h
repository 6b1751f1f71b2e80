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

// The builds of LineScanner's scan, which picks one for the processor: each
// writes the lines of `text` into `out` (which only grows) and returns their
// number. The AVX2 one exists where the build has it (FENRIK_HAVE_AVX2_SCAN)
// and runs only on processors with AVX2.
size_t ScanLinesPortable(std::string_view text, std::vector<ScannedLine>& out);
size_t ScanLinesAvx2(std::string_view text, std::vector<ScannedLine>& out);

}  // namespace fenrik
