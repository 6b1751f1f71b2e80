// The one-pass conversion of CP932 text into JSON strings and CSV cells,
// against the plain path it replaces (the CP932 helper, the body's line
// ends, the JSON escaper), at every position of its 16-byte blocks.
#include "export/utf8_escaper.h"

#include <gtest/gtest.h>

#include <string>

#include "export/export_record.h"
#include "export/json_escape.h"
#include "logmodel/cp932.h"
#include "testing/test_random.h"

namespace fenrik {
namespace {

using testing_support::TestRandom;

// The plain path: body line ends (of a body whose noise is removed), then
// the helper's conversion.
std::string PlainUtf8(std::string_view cp932, bool body_lines) {
  if (!body_lines) return Cp932ToUtf8(cp932);
  std::string lines;
  AppendBodyLines(lines, cp932);
  return Cp932ToUtf8(lines);
}

uint64_t CountReplaced(std::string_view utf8) {
  uint64_t count = 0;
  for (size_t at = utf8.find("\xEF\xBF\xBD"); at != std::string_view::npos; at = utf8.find("\xEF\xBF\xBD", at + 3))
    ++count;
  return count;
}

// RFC 4180 as the CSV export quotes a cell.
std::string PlainCsvCell(const std::string& utf8) {
  const bool quote = utf8.find_first_of(",\"\r\n") != std::string::npos ||
                     (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
  if (!quote) return utf8;
  std::string cell = "\"";
  for (char c : utf8) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
  return cell + "\"";
}

// Texts of bytes that matter to the conversion and the escapes: double-byte
// characters (also cut off by the end), half-width katakana, unmapped bytes,
// line ends, controls, quotes, backslashes, commas and blanks, between runs
// of plain ASCII long enough to fill whole blocks.
std::string RandomText(TestRandom& random, size_t size) {
  static const std::string kPieces[] = {
      "\x82\xA0", "\x88\x9F", "\x81\x60", "\xFC\x4B", "\xEA\xA4", "\xB1", "\xDF", "\x80", "\xA0", "\xFD", "\xFF",
      "\x81",     "\x81\x7F", "\x81\x0D", "\x85\x40", "\x81\x22", "\r\n", "\r",   "\n",   "\t",   "\x1A", std::string(1, '\0'),
      "\x01",     "\x7F",     "\"",       "\\",       ",",        " ",    "a",    "0123456789abcdefghij"};
  std::string text;
  while (text.size() < size) text += kPieces[random() % std::size(kPieces)];
  text.resize(size);  // may cut a character in two
  return text;
}

TEST(Utf8EscaperTest, MatchesThePlainPathAtEveryBlockPosition) {
  const Utf8Escaper escaper;
  TestRandom random(18);
  for (int round = 0; round < 4000; ++round) {
    const std::string random_text = RandomText(random, random() % 80);
    for (bool lines : {false, true}) {
      // A body comes with its trailing capture noise removed.
      const std::string text(lines ? TrimCaptureNoise(random_text) : random_text);
      SCOPED_TRACE(testing::PrintToString(text) + (lines ? " (body)" : ""));
      const std::string utf8 = PlainUtf8(text, lines);
      // What is in `out` already stays, and the text comes after it.
      const std::string before(random() % 20, 'x');

      std::string out = before;
      EXPECT_EQ(escaper.AppendUtf8(out, text, lines), CountReplaced(utf8));
      EXPECT_EQ(out, before + utf8);

      out = before;
      std::string json;
      AppendJsonText(json, utf8);
      EXPECT_EQ(escaper.AppendJson(out, text, lines), CountReplaced(utf8));
      EXPECT_EQ(out, before + json.substr(1, json.size() - 2));

      out = before;
      EXPECT_EQ(escaper.AppendCsvCell(out, text, lines), CountReplaced(utf8));
      EXPECT_EQ(out, before + PlainCsvCell(utf8));
    }
  }
}

TEST(Utf8EscaperTest, CellsAreQuotedOnlyWhenTheyNeedIt) {
  const Utf8Escaper escaper;
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"\x82\xA0 \x82\xA2", "\xE3\x81\x82 \xE3\x81\x84"},  // "あ い": a blank inside stays unquoted
      {"line\r\nnext", "\"line\nnext\""},                   // a body's CR LF is a line feed
  };
  for (const Case& c : cases) {
    std::string out;
    escaper.AppendCsvCell(out, c.in, true);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(Utf8EscaperTest, GrowsForTextThatEscapesToSixTimesItsSize) {
  // Every control byte becomes \u00XX: the room first made for 1.5 bytes a
  // byte runs out many times over.
  const Utf8Escaper escaper;
  const std::string controls(10000, '\x01');
  std::string out;
  escaper.AppendJson(out, controls, false);
  ASSERT_EQ(out.size(), 60000u);
  EXPECT_EQ(out.substr(0, 12), "\\u0001\\u0001");
  EXPECT_EQ(out.substr(out.size() - 6), "\\u0001");
  // Half-width katakana: three bytes of UTF-8 each.
  const std::string kana(5000, '\xB1');
  out = "x";
  escaper.AppendUtf8(out, kana, false);
  ASSERT_EQ(out.size(), 15001u);
  EXPECT_EQ(out.substr(out.size() - 3), "\xEF\xBD\xB1");
}

}  // namespace
}  // namespace fenrik
