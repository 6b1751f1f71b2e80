/*
 * Tests the line-grammar recognisers and field extractors on sample log lines: the forum header's
 * length, marks and tail columns; the five- and three-digit message header layouts with their id,
 * handle and title rules; the date line; the comment target and count; and the century rule for
 * two-digit years. Several samples hold two-byte characters, and the size asserts fix how many
 * bytes they take, which the byte columns in the cases rely on.
 */
#include "logmodel/forum_log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace fenrik {
namespace {

// A forum header line of exactly `length` bytes with the given tail.
std::string ForumHeader(size_t length, const std::string& tail) {
  // The line is the 12-byte head, 'x' padding, then the tail, so `length` must be at least head
  // plus tail or the size_t subtraction wraps. For length 28 and the 11-byte tail " 98/04/01 -"
  // the padding is 5 bytes.
  std::string head = "- FX MES(3):";
  std::string line = head + std::string(length - head.size() - tail.size(), 'x') + tail;
  return line;
}

TEST(ForumHeaderTest, LengthBoundaryAt28Bytes) {
  // 27 bytes is rejected and 28 accepted, so 28 bytes is the shortest forum header these cases
  // allow.
  EXPECT_FALSE(IsForumHeaderYY(ForumHeader(27, " 98/04/01 -")));
  EXPECT_TRUE(IsForumHeaderYY(ForumHeader(28, " 98/04/01 -")));
  EXPECT_TRUE(IsForumHeaderYYYY(ForumHeader(28, " 1998/04/01 -")));
}

TEST(ForumHeaderTest, MarksMayStandInEitherOrder) {
  std::string line = "- X):yyMES(abc 98/04/01 -";
  // Three 'z' go in after "- X):", giving 28 bytes with "):" standing before "MES(".
  line.insert(5, std::string(28 - line.size(), 'z'));
  ASSERT_EQ(line.size(), 28u);
  EXPECT_TRUE(IsForumHeaderYY(line));
  // This line is 34 bytes, long enough, and fails only for lacking "):".
  EXPECT_FALSE(IsForumHeaderYY("- X MES(abcdefghijklmno 98/04/01 -"));  // no "):"
}

TEST(ForumHeaderTest, YearWidthDecidesTheTest) {
  const std::string two = "- FSAMPLE MES(3):雑談 98/04/01 -";
  const std::string four = "- FSAMPLE MES(3):雑談 1998/04/01 -";
  // 17 ASCII bytes before the two characters and the 11-byte tail leave 4 bytes, so each character
  // takes two bytes in this source.
  EXPECT_EQ(two.size(), 32u);
  EXPECT_TRUE(IsForumHeaderYY(two));
  EXPECT_FALSE(IsForumHeaderYYYY(two));
  EXPECT_TRUE(IsForumHeaderYYYY(four));
  EXPECT_FALSE(IsForumHeaderYY(four));
}

TEST(ForumHeaderTest, EveryTailColumnMatters) {
  const std::string good = "- FSAMPLE MES(3):雑談 98/04/01 -";
  ASSERT_TRUE(IsForumHeaderYY(good));
  // Spoil one byte at a time in the first two columns and the tail.
  for (size_t col : {1u, 2u, 22u, 23u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 31u, 32u}) {
    std::string bad = good;
    // Columns are 1-based, so column col is index col - 1; a byte already 'A' becomes 'B', so
    // every listed column really changes. Columns 22 to 32 are the whole 11-byte tail.
    bad[col - 1] = bad[col - 1] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(IsForumHeaderYY(bad)) << "column " << col;
  }
}

// Five-digit layout: number and count in columns 1-11, the 8-byte id in 13-20, the handle from 23,
// the title from 40; the three-digit one has its id in 11-18 and its title from 39.
const std::string kHeader5 = "00123/00456 XYZ12345  ぽち             テストの件";
const std::string kHeader3 = "012/045   XYZ12345  ぽち              テストの件";

TEST(MesHeaderTest, SampleLinesAndTheirFields) {
  MesHeaderFields f;
  ASSERT_TRUE(GetMesHeader5(kHeader5, f));
  EXPECT_EQ(f.number, "00123");
  EXPECT_EQ(f.id, "XYZ12345");
  EXPECT_EQ(f.handle, "ぽち");
  EXPECT_EQ(f.title, "テストの件");
  ASSERT_TRUE(GetMesHeader3(kHeader3, f));
  EXPECT_EQ(f.number, "012");
  EXPECT_EQ(f.id, "XYZ12345");
  EXPECT_EQ(f.handle, "ぽち");
  EXPECT_EQ(f.title, "テストの件");
  EXPECT_FALSE(IsMesHeader3(kHeader5));
  EXPECT_FALSE(IsMesHeader5(kHeader3));
}

TEST(MesHeaderTest, MinimumLengths) {
  const std::string base5 = "00123/00456 XYZ12345  handle" + std::string(11, ' ');  // up to the separator
  ASSERT_EQ(base5.size(), 39u);
  // base5 is 39 bytes, so the title starts at byte 40; a two-byte title is accepted and a one-byte
  // one rejected, and the three-digit cases do the same from byte 39.
  EXPECT_FALSE(IsMesHeader5(base5 + "a"));  // 40: a one-byte title
  EXPECT_TRUE(IsMesHeader5(base5 + "ab"));  // 41
  const std::string base3 = "012/045   XYZ12345  handle" + std::string(12, ' ');  // up to the separators
  ASSERT_EQ(base3.size(), 38u);
  EXPECT_FALSE(IsMesHeader3(base3 + "a"));
  EXPECT_TRUE(IsMesHeader3(base3 + "ab"));
}

TEST(MesHeaderTest, IdRules) {
  struct Case {
    const char* id;
    bool header;
  } cases[] = {
      {"XYZ12345", true},  {"********", true}, {"xyz12345", false}, {"XYZ1234A", false},
      {"XY012345", false}, {"XYZ 2345", false}, {"*******1", false},
  };
  for (const Case& c : cases) {
    std::string line5 = "00123/00456 " + std::string(c.id) + "  handle           title";
    std::string line3 = "012/045   " + std::string(c.id) + "  handle           title";
    // These cases accept three capital letters and five digits, or eight '*', and reject a
    // lowercase letter, a letter or blank among the digits, a digit third, or '*' mixed with a
    // digit.
    EXPECT_EQ(IsMesHeader5(line5), c.header) << c.id;
    EXPECT_EQ(IsMesHeader3(line3), c.header) << c.id;
  }
}

TEST(MesHeaderTest, TitleRuleScansBackToTheLastBlank) {
  MesHeaderFields f;
  // The handle runs over its 16 columns into the separator column 39.
  std::string line = "00123/00456 XYZ12345  abcdefghij klmnopqrTitle text";
  ASSERT_TRUE(GetMesHeader5(line, f));
  // The handle keeps its full 16 columns, 23 to 38, while the title starts after the blank at
  // column 33, so both hold "klmno".
  EXPECT_EQ(f.handle, "abcdefghij klmno");
  EXPECT_EQ(f.title, "klmnopqrTitle text");
  // No blank in the handle columns: the scan stops at column 22.
  line = "00123/00456 XYZ12345  abcdefghijklmnopqrTitle";
  ASSERT_TRUE(GetMesHeader5(line, f));
  EXPECT_EQ(f.title, "abcdefghijklmnopqrTitle");
  // Three-digit layout: separator column 38, fixed blank column 20.
  line = "012/045   XYZ12345  abcdefghijklmnopqrTitle";
  ASSERT_TRUE(GetMesHeader3(line, f));
  EXPECT_EQ(f.title, "abcdefghijklmnopqrTitle");
}

TEST(MesHeaderTest, HandleLosesTrailingControlBytes) {
  MesHeaderFields f;
  std::string line = "00123/00456 XYZ12345  name\t\x1a" + std::string(11, ' ') + "title";
  ASSERT_TRUE(GetMesHeader5(line, f));
  // Columns 27 and 28 hold a TAB and an EOF byte; with the blanks after them they are cut from the
  // handle.
  EXPECT_EQ(f.handle, "name");
  EXPECT_EQ(f.title, "title");
}

TEST(MesHeaderTest, ExtractorLeavesOutputsUntouchedOnMismatch) {
  MesHeaderFields f;
  f.number = "keep";
  EXPECT_FALSE(GetMesHeader5("not a header", f));
  EXPECT_EQ(f.number, "keep");
}

TEST(MesDateLineTest, Shapes) {
  struct Case {
    const char* line;
    bool date;
  } cases[] = {
      {"(12)   98/04/01 12:34", true},
      {"( 3)   98/04/01 13:05  00123へのコメント", true},
      {"(1 )   98/04/01 12:34", false},  // column 3 must be a digit
      {"(12)   98/04/01 12:3", false},   // 20 bytes
      {"(12)  98/04/01 12:34 ", false},
      {"(12)   98-04/01 12:34", false},
      {"(12)   98/04/01 12-34", false},
  };
  // An accepted line has a digit in column 3, three blanks, "yy/mm/dd", a blank and "hh:nn" in at
  // least 21 bytes; each rejected case breaks one of these.
  for (const Case& c : cases) EXPECT_EQ(IsMesDateLine(c.line), c.date) << c.line;
  // The time gains ":00" seconds; a line that fails the date test gives an empty string.
  EXPECT_EQ(GetMesDateTime("(12)   98/04/01 12:34"), "98/04/01 12:34:00");
  EXPECT_EQ(GetMesDateTime("(12)   98/04/01 12:3"), "");
}

TEST(CommentToTest, Cases) {
  // The target is the text from column 24 up to the mark; what follows the mark does not change
  // it.
  EXPECT_EQ(GetCommentTo("( 3)   98/04/01 13:05  00123へのコメント"), "00123");
  EXPECT_EQ(GetCommentTo("( 3)   98/04/01 13:05  00123へのコメント  コメント数：2"), "00123");
  EXPECT_EQ(GetCommentTo("(12)   98/04/01 12:34"), "");
  EXPECT_EQ(GetCommentTo("( 3)   98/04/01 13:05  "), "");  // 23 bytes
  // The mark at or before column 24 gives an empty text.
  EXPECT_EQ(GetCommentTo("( 3)   98/04/01 13:05 へのコメント"), "");
  EXPECT_EQ(GetCommentTo("( 3)   98/04/01 13:05  へのコメント"), "");
  EXPECT_EQ(GetCommentTo("( 3)   98/04/01 13:05  1へのコメント"), "1");
}

TEST(CommentCountTest, Cases) {
  const std::string base = "(12)   98/04/01 12:34                     コメント数：";
  // 21 bytes of date line, 21 blanks, five two-byte characters and the two-byte "：" make 54.
  ASSERT_EQ(base.size(), 54u);
  EXPECT_EQ(GetCommentCount(base + "2"), 2);
  EXPECT_EQ(GetCommentCount(base + "12 "), 0);  // nothing may follow the digits
  EXPECT_EQ(GetCommentCount(base + " 12"), 12);  // leading blanks are allowed
  EXPECT_EQ(GetCommentCount(base + "x"), 0);
  EXPECT_EQ(GetCommentCount(base), 0);
  EXPECT_EQ(GetCommentCount("(12)   98/04/01 12:34 コメント数：2"), 0);  // shorter than 44
  // The first "：" of the line is the one that counts.
  EXPECT_EQ(GetCommentCount("(12)   98/04/01 12:34 ：7 padding padding  コメント数：2"), 0);
  // Only the "：" and the digits after it matter here; no preceding word is needed.
  EXPECT_EQ(GetCommentCount("(12)   98/04/01 12:34 padding padding padding：7"), 7);
}

TEST(TwoDigitYearTest, CenturyTurnsAt87) {
  const struct {
    int yy, year;
  } cases[] = {{0, 2000}, {86, 2086}, {87, 1987}, {99, 1999}};
  // Years 0 to 86 map into 2000-2086, 87 to 99 into 1987-1999.
  for (const auto& c : cases) EXPECT_EQ(WidenedYear(c.yy), c.year) << c.yy;
}

}  // namespace
}  // namespace fenrik
