#include "logsource/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logsource/encoding_detection.h"

namespace fenrik {
namespace {

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += text;
  return out;
}

std::string Lines(const std::string& line_end, size_t count) {
  std::string text;
  for (size_t k = 0; k < count; ++k) text += "line" + line_end;
  return text;
}

TEST(LineEndsTest, FindsTheUsualLineEndAndWhetherOthersAreMixedIn) {
  struct Case {
    std::string name;
    std::string text;
    LineEnds expected;
  };
  const std::vector<Case> cases = {
      {"no line end", "one line", {LineEnd::kCrLf, false, true}},
      {"empty", "", {LineEnd::kCrLf, false, true}},
      {"CR LF", Lines("\r\n", 10), {LineEnd::kCrLf, false, false}},
      {"LF", Lines("\n", 10), {LineEnd::kLf, false, false}},
      {"CR", Lines("\r", 10), {LineEnd::kCr, false, false}},
      {"LF CR is two line ends", "a\n\rb\n\r", {LineEnd::kLf, true, false}},
      {"half and half: CR LF wins the tie", Lines("\r\n", 5) + Lines("\n", 5), {LineEnd::kCrLf, true, false}},
      {"mostly LF", Lines("\n", 50) + Lines("\r", 2), {LineEnd::kLf, true, false}},
      {"one stray LF in more than a hundred is not mixed", Lines("\r\n", 200) + "\n", {LineEnd::kCrLf, false, false}},
      // Lines of 17 bytes: the pairs fall at every place of the blocks of
      // sixteen bytes the counting goes by, across them too.
      {"CR LF across blocks", Repeated(std::string(15, 'a') + "\r\n", 5000), {LineEnd::kCrLf, false, false}},
      {"CR across blocks", Repeated(std::string(16, 'a') + "\r", 5000), {LineEnd::kCr, false, false}},
      {"LF CR across blocks", Repeated(std::string(15, 'a') + "\n\r", 5000), {LineEnd::kLf, true, false}},
      // A CR that ends the examined span may be half a CR LF: not counted.
      {"a CR LF cut by the span", std::string(kDetectionSpan - 1, 'a') + "\r\n" + Lines("\n", 3),
       {LineEnd::kCrLf, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindLineEnds(c.text), c.expected);
  }
}

TEST(LineEndsTest, OnlyTheStartIsLookedAt) {
  const std::string text = std::string(kDetectionSpan, 'a') + Lines("\n", 3);
  EXPECT_TRUE(FindLineEnds(text).none);
}

TEST(LineEndsTest, LineNumbersCountLineEndsAsTheReadersDo) {
  const std::string text = "a\r\nb\nc\rd\n\re";
  struct Case {
    size_t offset;
    size_t line;
  };
  const std::vector<Case> cases = {
      {0, 1}, {1, 1},  // the CR of CR LF ends line 1
      {2, 1},          // and so does its LF
      {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 5},  // LF CR: two line ends
      {10, 6}, {99, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(LineNumberAt(text, c.offset), c.line) << "offset " << c.offset;
}

TEST(LineEndsTest, Names) {
  EXPECT_EQ(LineEndName(LineEnd::kCrLf), "CR LF");
  EXPECT_EQ(LineEndName(LineEnd::kLf), "LF");
  EXPECT_EQ(LineEndName(LineEnd::kCr), "CR");
}

}  // namespace
}  // namespace fenrik
