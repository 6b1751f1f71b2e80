#include "logmodel/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/test_counted_lines.h"
#include "testing/test_random.h"

namespace fenrik {
namespace {

using Line = testing_support::CountedLine;

std::vector<Line> Scanned(LineScanner& scanner, const std::string& text) {
  std::vector<Line> lines;
  for (const ScannedLine& line : scanner.Scan(text))
    lines.push_back({text.substr(line.begin, line.end - line.begin), line.chars});
  return lines;
}

using testing_support::CountedLinesOf;  // what the scan must give

TEST(LineScannerTest, LineEndsAndCounts) {
  struct Case {
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      {"", {}},
      {"ab", {{"ab", 2}}},
      {"ab\r\n\r\n", {{"ab", 2}, {"", 0}}},
      {"a\rb\nc", {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"a\n\rb", {{"a", 1}, {"", 0}, {"b", 1}}},  // LF CR is two line ends
      {"\x81\r\nA", {{"\x81", 0}, {"A", 1}}},     // a lead byte before the line end pairs with nothing
      {"\x82\nA", {{"\x82", 1}, {"A", 1}}},       // ... and does not swallow the next line's first byte
      {"\x81\x41\x81\r\x81\x41", {{"\x81\x41\x81", 1}, {"\x81\x41", 1}}},
      {"`\nA", {{"`", 0}, {"A", 1}}},
  };
  LineScanner scanner;
  for (const Case& c : cases) EXPECT_EQ(Scanned(scanner, c.text), c.lines) << c.text;
}

// The lines of a text with more lines than any before it: the scanner's room
// grows during that scan, and the lines handed back must be the grown ones
// (a span taken before the scan pointed at the old room, or at none).
TEST(LineScannerTest, TextWithMoreLinesThanAnyBefore) {
  LineScanner scanner;
  std::string text;
  for (int lines : {0, 1, 2, 40, 41, 1000, 3, 5000}) {
    text.clear();
    for (int i = 0; i < lines; ++i) text += std::string(static_cast<size_t>(i % 7), 'x') + "\r\n";
    ASSERT_EQ(Scanned(scanner, text), CountedLinesOf(text)) << lines << " lines";
  }
}

// Random texts of lead bytes, singles, blanks and every kind of line end, of
// lengths around the 64-byte blocks, so that line ends, CR LF pairs and odd
// runs of pair bytes fall on every block boundary; one scanner serves all,
// so room kept from a longer text must not leak into a shorter one.
// Each build of the scan that this processor can run, and the scanner.
struct Variant {
  const char* name;
  size_t (*scan)(std::string_view, std::vector<ScannedLine>&);
};

std::vector<Variant> Variants() {
  std::vector<Variant> variants = {{"portable", ScanLinesPortable}};
#if defined(FENRIK_HAVE_AVX2_SCAN)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) variants.push_back({"avx2", ScanLinesAvx2});
#endif
  return variants;
}

std::vector<Line> ScannedBy(const Variant& variant, std::vector<ScannedLine>& room, const std::string& text) {
  std::vector<Line> lines;
  const size_t count = variant.scan(text, room);
  for (size_t i = 0; i < count; ++i)
    lines.push_back({text.substr(room[i].begin, room[i].end - room[i].begin), room[i].chars});
  return lines;
}

TEST(LineScannerTest, AgreesWithSplittingAndCountingEachLine) {
  const char bytes[] = {'\r', '\n', '\r', '\n', '\x81', '\x40', '\x41', '\x82', '\x9f', 'A', ' ', '`', '\x7f',
                        '\xa0', '\xdf', '\xe0', '\xfc', '\0'};
  testing_support::TestRandom next(0x2545F4914F6CDD1Dull);
  LineScanner scanner;
  std::vector<Variant> variants = Variants();
  std::vector<std::vector<ScannedLine>> rooms(variants.size());
  for (int round = 0; round < 3000; ++round) {
    std::string text(static_cast<size_t>(next() % 300), '\0');
    const bool long_lines = round % 2 == 0;
    for (char& c : text) {
      c = bytes[next() % sizeof bytes];
      if (long_lines && (c == '\r' || c == '\n') && next() % 8 != 0) c = '\x88';
    }
    const std::vector<Line> expected = CountedLinesOf(text);
    ASSERT_EQ(Scanned(scanner, text), expected) << "round " << round;
    for (size_t v = 0; v < variants.size(); ++v)
      ASSERT_EQ(ScannedBy(variants[v], rooms[v], text), expected) << variants[v].name << ", round " << round;
  }
}

}  // namespace
}  // namespace fenrik
