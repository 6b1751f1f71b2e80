/*
 * Tests the line kinds and both line-event scans: KindOfLine on a sample of each kind and on body
 * lines that begin like one; a mixed text with every line end, control bytes and lines across
 * 64-byte blocks against a table; random texts against ForEachLine; and the AVX2 low-byte masks
 * against the portable ones.
 */
#include "logmodel/line_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logmodel/count_mes_chars.h"
#include "logmodel/log_lines.h"
#include "testing/test_random.h"

namespace fenrik {
namespace {

const std::string kHeader5 = "00123/00456 XYZ12345  ぽち             テストの件";
const std::string kHeader3 = "012/045   XYZ12345  ぽち              テストの件";
const std::string kDate = "(12)   98/04/01 12:34";
const std::string kForumYY = "- FX MES(3):雑談の部屋 98/04/01 -";
const std::string kForumYYYY = "- FX MES(3):雑談の部屋 1998/04/01 -";

TEST(LineKindTest, EachKindAndLinesThatBeginLikeOne) {
  const struct {
    std::string line;
    LineKind kind;
  } cases[] = {
      {kHeader5, LineKind::kMesHeader5},
      {kHeader3, LineKind::kMesHeader3},
      {kDate, LineKind::kMesDateLine},
      {kForumYY, LineKind::kForumHeaderYY},
      {kForumYYYY, LineKind::kForumHeaderYYYY},
      {" \b", LineKind::kDelimiter},
      {" \bあいう", LineKind::kDelimiter},
      {"", LineKind::kBody},
      {"本文の行", LineKind::kBody},
      {" ", LineKind::kBody},                                       // a blank alone
      {"  \b", LineKind::kBody},                                    // the backspace second only
      {"12345 numbers in a body line, long enough for a header", LineKind::kBody},
      {"(12)   98/04/01 12:3", LineKind::kBody},                     // one byte short
      {"- a list item in a body line, long enough 98/04/01 -", LineKind::kBody},  // no "MES("
      {"- FX MES(3):雑談の部屋 98/04/01 - ", LineKind::kBody},       // not at the end
  };
  // A leading digit, '(', '-' or blank only picks the recogniser; its full test still decides, so
  // the look-alike lines stay kBody.
  for (const auto& c : cases) EXPECT_EQ(KindOfLine(c.line), c.kind) << c.line;
}

// Holds copies, since an event's text points into the scanned piece.
struct Seen {
  std::string text;
  size_t begin, next;
  LineKind kind;
  bool crlf, low;
  int32_t chars;
};

std::vector<Seen> LowByteEvents(std::string_view text) {
  std::vector<Seen> seen;
  ForEachLineEvent(text, [&](const LineEvent& e) {
    EXPECT_EQ(e.end(), e.begin + e.text.size());
    seen.push_back({std::string(e.text), e.begin, e.next, e.kind, e.crlf, e.low, e.chars});
  });
  return seen;
}

std::vector<Seen> CountedEvents(std::string_view text) {
  std::vector<Seen> seen;
  LineScanner scanner;
  ForEachCountedLineEvent(text, scanner.Scan(text), [&](const LineEvent& e) {
    seen.push_back({std::string(e.text), e.begin, e.next, e.kind, e.crlf, e.low, e.chars});
  });
  return seen;
}

TEST(LineEventsTest, LineEndsMasksAndCounts) {
  // Every line end (CR LF, a lone CR, a lone LF, LF CR), lines across the
  // 64-byte blocks, TAB, EOF and backspace bytes, and a last line without
  // its line end.
  const std::string long_body(150, 'x');
  // Lines: header CR LF, date CR LF, a 150-byte body CR, a TAB line LF, forum header LF, an empty
  // line ended by the CR of LF CR, a delimiter CR LF, an EOF line CR LF, another long body CR LF
  // and an unterminated last line; the long bodies cross 64-byte block boundaries.
  const std::string text = kHeader5 + "\r\n" + kDate + "\r\n" + long_body + "\r" + "本文\tタブ\n" + kForumYY +
                           "\n\r" + " \b消す\r\n" + "\x1a\r\n" + long_body + "\r\n" + "最後";
  const struct {
    std::string text;
    LineKind kind;
    bool crlf, low;
  } want[] = {
      {kHeader5, LineKind::kMesHeader5, true, false},
      {kDate, LineKind::kMesDateLine, true, false},
      {long_body, LineKind::kBody, false, false},
      {"本文\tタブ", LineKind::kBody, false, true},
      {kForumYY, LineKind::kForumHeaderYY, false, false},
      {"", LineKind::kBody, false, false},  // between LF and CR
      {" \b消す", LineKind::kDelimiter, true, true},
      {"\x1a", LineKind::kBody, true, true},
      {long_body, LineKind::kBody, true, false},
      {"最後", LineKind::kBody, false, false},
  };
  // Both scans must give the ten lines, each starting where the previous one's next points.
  const std::vector<Seen> low = LowByteEvents(text);
  const std::vector<Seen> counted = CountedEvents(text);
  ASSERT_EQ(low.size(), std::size(want));
  ASSERT_EQ(counted.size(), std::size(want));
  size_t begin = 0;
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    for (const Seen* s : {&low[i], &counted[i]}) {
      EXPECT_EQ(s->text, want[i].text);
      EXPECT_EQ(s->begin, begin);
      EXPECT_EQ(s->kind, want[i].kind);
      EXPECT_EQ(s->crlf, want[i].crlf);
    }
    // next has no column in the table, so the two scans are checked against each other.
    EXPECT_EQ(low[i].next, counted[i].next);
    // Each scan gives what it computes and leaves the other's field alone.
    EXPECT_EQ(low[i].low, want[i].low);
    EXPECT_EQ(low[i].chars, 0);
    EXPECT_FALSE(counted[i].low);
    EXPECT_EQ(counted[i].chars, CountMesChars(want[i].text));
    begin = low[i].next;
  }
  // The unterminated last line ends at the text's end, so its next equals the size.
  EXPECT_EQ(begin, text.size());
}

TEST(LineEventsTest, EmptyTextAndOneLineEnd) {
  EXPECT_TRUE(LowByteEvents("").empty());
  EXPECT_TRUE(CountedEvents("").empty());
  // A lone CR LF is one empty line with next 2, not two lines.
  for (const auto& events : {LowByteEvents("\r\n"), CountedEvents("\r\n")}) {
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "");
    EXPECT_EQ(events[0].next, 2u);
    EXPECT_TRUE(events[0].crlf);
  }
}

// Random texts of line ends, the low bytes the rewrite removes, blanks and
// other bytes, across the 64-byte blocks: both scans find the lines of
// ForEachLine, and `low` says whether a line holds a byte <= 0x1A.
TEST(LineEventsTest, AgreeWithForEachLineOnRandomTexts) {
  const char bytes[] = {'\r', '\n', '\t', '\x1a', '\b', '\0', ' ', 'A', '-', '(', '1', '\x81', '\x40', '\xfc'};
  testing_support::TestRandom next(0x9E3779B97F4A7C15ull);
  for (int round = 0; round < 2000; ++round) {
    // Lengths 0 to 399 cover up to six full 64-byte blocks plus the byte-by-byte tail; about one
    // byte in four is replaced.
    std::string text(static_cast<size_t>(next() % 400), 'x');
    for (char& c : text)
      if (next() % 4 == 0) c = bytes[next() % sizeof bytes];
    std::vector<std::string> lines;
    std::vector<bool> lows;
    ForEachLine(text, [&](std::string_view line) {
      lines.emplace_back(line);
      bool low = false;
      // ForEachLine's lines exclude their line ends, so a low byte left in a line is a TAB, EOF,
      // backspace or NUL from the table.
      for (char c : line) low |= static_cast<unsigned char>(c) <= 0x1A;
      lows.push_back(low);
    });
    const std::vector<Seen> low = LowByteEvents(text);
    const std::vector<Seen> counted = CountedEvents(text);
    ASSERT_EQ(low.size(), lines.size()) << "round " << round;
    ASSERT_EQ(counted.size(), lines.size()) << "round " << round;
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(low[i].text, lines[i]) << "round " << round << ", line " << i;
      ASSERT_EQ(low[i].low, lows[i]) << "round " << round << ", line " << i;
      ASSERT_EQ(low[i].kind, KindOfLine(lines[i]));
      ASSERT_EQ(counted[i].text, lines[i]) << "round " << round << ", line " << i;
      ASSERT_EQ(counted[i].next, low[i].next) << "round " << round << ", line " << i;
      ASSERT_EQ(counted[i].crlf, low[i].crlf) << "round " << round << ", line " << i;
    }
  }
}

TEST(LineEventsTest, LowByteMasksBuildsAgree) {
  testing_support::TestRandom next(0x2545F4914F6CDD1Dull);
  std::string block(64 * 8, '\0');
  // Of the values 0 to 63, the 27 from 0 to 0x1A set a bit.
  for (char& c : block) c = static_cast<char>(next() % 64);  // about half at or below 0x1A
  uint64_t portable[8];
  LowByteMasksPortable(block.data(), 8, portable);
  for (size_t k = 0; k < 8; ++k)
    for (size_t j = 0; j < 64; ++j)
      ASSERT_EQ((portable[k] >> j) & 1, static_cast<unsigned char>(block[64 * k + j]) <= 0x1A ? 1u : 0u);
#if defined(FENRIK_HAVE_AVX2_SCAN)
  // Runs only where the processor has AVX2; elsewhere just the portable masks are checked.
  if (UseAvx2Scans()) {
    uint64_t avx2[8];
    LowByteMasksAvx2(block.data(), 8, avx2);
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(avx2[k], portable[k]) << k;
  }
#endif
}

}  // namespace
}  // namespace fenrik
