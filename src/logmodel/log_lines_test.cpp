/*
 * Checks SplitLines against the line-end rules, CR LF on scan boundaries, and one very long line.
 */
#include "logmodel/log_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fenrik {
namespace {

// Copies the views into strings so a failure prints their contents.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::string_view line : SplitLines(text)) out.emplace_back(line);
  return out;
}

using V = std::vector<std::string>;

TEST(SplitLinesTest, LineEnds) {
  struct Case {
    std::string text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\r", {"a"}},
      {"a\r\r\n", {"a", ""}},
      {std::string("a\0b\x1a\t\n", 6), {std::string("a\0b\x1a\t", 5)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.text;
}

TEST(SplitLinesTest, CrLfAcrossEveryChunkBoundary) {
  // The splitter looks at 16 bytes at a time; a CR LF may fall anywhere.
  for (size_t at = 0; at < 40; ++at) {
    // At 15 the first CR and LF fall in different 16-byte loads; at 26 the second CR is byte 63
    // and its LF byte 64, in different 64-byte blocks.
    std::string text = std::string(at, 'x') + "\r\n" + std::string(35, 'y') + "\r\nz";
    V expected = {std::string(at, 'x'), std::string(35, 'y'), "z"};
    EXPECT_EQ(Lines(text), expected) << at;
  }
}

// Five million bytes with no break pass many blocks with empty masks and still give one line.
TEST(SplitLinesTest, VeryLongLineIsOneLine) {
  std::string text(5'000'000, 'q');
  text += "\r\nend";
  V lines = Lines(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 5'000'000u);
}

}  // namespace
}  // namespace fenrik
