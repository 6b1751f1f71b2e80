#pragma once
// Lines with their character counts as the plain line split and count give
// them, for tests that compare the faster readers of a log with them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/count_mes_chars.h"
#include "logmodel/log_lines.h"

namespace fenrik::testing_support {

struct CountedLine {
  std::string text;
  int32_t chars;
  bool operator==(const CountedLine&) const = default;
};

// The lines of ForEachLine, each counted alone with CountMesChars.
inline std::vector<CountedLine> CountedLinesOf(const std::string& text) {
  std::vector<CountedLine> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back({std::string(line), CountMesChars(line)}); });
  return lines;
}

}  // namespace fenrik::testing_support
