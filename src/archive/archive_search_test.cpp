/*
 * Checks the CP932 substring search: first PatternMatcher on single lines, where a match may start
 * only at a character start, then SearchArchive over a small two-log archive in which room 3's
 * message 2 is read twice with different bodies. The fixture's Search renders each result as text
 * with the hit bracketed, and a last test expects the same ordered results from one, two and four
 * jobs.
 */
#include "archive/archive_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_log.h"
#include "archive/pattern_matcher.h"

namespace fenrik {
namespace {

using testing_support::ForumHeader;
using testing_support::Message;

// Expected values are byte offsets. In ｿｿ表ソ each half-width ｿ takes one byte and 表 two, so ソ
// starts at 4. Unfolded, abc in ＡＢＣとabc stands after four two-byte characters, at 8.
TEST(PatternMatcherTest, MatchesOnlyWhereACharacterStarts) {
  struct Case {
    const char* line;
    const char* pattern;
    bool ignore_case;
    size_t expected;  // npos for no match
  } cases[] = {
      {"ソフト", "\\", false, std::string::npos},         // ソ is 0x83 0x5C
      {"表示", "\\", false, std::string::npos},           // 表 is 0x95 0x5C
      {"a\\b", "\\", false, 1},
      {"ソア", "\\ア", false, std::string::npos},         // 0x5C 0x83 0x41 across two characters
      {"\\ア", "\\ア", false, 0},
      {"カ", "J", false, std::string::npos},              // カ is 0x83 0x4A
      {"こんにちは", "ｱ", false, std::string::npos},      // こ is 0x82 0xB1, ｱ is 0xB1
      {"ｱｲｳ", "ｲ", false, 1},
      {"ｿｿ表ソ", "ソ", false, 4},                         // half-width then full-width
      {"東京都", "東京", false, 0},
      {"猫と犬と猫", "猫", false, 0},
      {"ＡＢＣとabc", "abc", true, 0},
      {"ＡＢＣとabc", "abc", false, 8},
      {"xxaBc", "ａｂＣ", true, 2},
      {"１２３", "23", true, 2},
      {"ソフト", "\\", true, std::string::npos},
      {"", "a", false, std::string::npos},
      {"abc", "", false, std::string::npos},
  };
  for (const Case& c : cases) {
    PatternMatcher matcher(c.pattern, c.ignore_case);
    EXPECT_EQ(matcher.FindInLine(c.line), c.expected) << c.line << " / " << c.pattern << " " << c.ignore_case;
  }
  // The size of a folded match is that of the text, not of the pattern.
  PatternMatcher folded("abc", true);
  // ＡＢＣ is three two-byte characters, so the folded match spans 6 bytes against the pattern's 3;
  // the search's line walk takes hit_size from MatchSize.
  EXPECT_EQ(folded.MatchSize("ＡＢＣ", 0), 6u);
}

class ArchiveSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string first =
        ForumHeader("FSAMPLE", 3, "雑談", "98/04/01") +
        Message(1, "XYZ12345", "ぽち", "ソフトの件", "98/04/01 12:34") + "東\r\n京の話です。\r\n猫がいます。猫です。\r\n" +
        Message(2, "XYZ67890", "たま", "Re: ソフトの件", "98/04/02 13:05", 1) + "表示が変です\r\nＡＢＣ\r\n" +
        ForumHeader("FSAMPLE", 4, "別室", "98/04/03") +
        Message(1, "ABC00001", "ﾊﾝﾄﾞﾙ", "別室の猫", "98/04/03 09:00") + "こんにちは\r\n";
    // Room 3 is read again later with message 2 grown by a line holding 東京, so this capture wins
    // and the first log's body stays as a variant.
    const std::string second =
        ForumHeader("FSAMPLE", 3, "雑談", "98/04/05") +
        Message(2, "XYZ67890", "たま", "Re: ソフトの件", "98/04/02 13:05", 1) + "表示が変です\r\nＡＢＣ\r\n追記：東京\r\n";
    archive_ = OpenArchiveFromTexts({{"first.log", first}, {"second.log", second}}, {});
  }

  struct Found {
    std::string room_and_number;
    std::vector<std::string> lines;  // field letter, variant and line with the hit in []
  };

  std::vector<Found> Search(const SearchQuery& query, int jobs = 1) {
    std::vector<Found> found;
    SearchArchive(archive_, query, jobs, [&](const SearchResult& result) {
      const ArchiveMessage& message = archive_.messages()[result.message];
      Found f;
      f.room_and_number = archive_.rooms()[message.room].number_text + "/" + std::to_string(message.record.Number);
      for (const SearchLine& line : result.lines) {
        std::string text = "TBIH"[line.field == kSearchTitle ? 0 : line.field == kSearchBody ? 1 : line.field == kSearchId ? 2 : 3]
                               + std::string(line.variant < 0 ? "" : "v") + ":";
        text += std::string(line.line.substr(0, line.hit)) + "[" + std::string(line.line.substr(line.hit, line.hit_size)) +
                "]" + std::string(line.line.substr(line.hit + line.hit_size));
        f.lines.push_back(text);
      }
      found.push_back(f);
    });
    return found;
  }

  Archive archive_;
};

// 3/1's body line holds 猫 twice yet gives one line, with the first hit marked; 4/1 matches by its
// title only.
TEST_F(ArchiveSearchTest, FindsMessagesInArchiveOrderWithTheHitMarked) {
  SearchQuery query;
  query.pattern = "猫";
  auto found = Search(query);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].room_and_number, "3/1");
  EXPECT_EQ(found[0].lines, (std::vector<std::string>{"B:[猫]がいます。猫です。"}));
  EXPECT_EQ(found[1].room_and_number, "4/1");
  EXPECT_EQ(found[1].lines, (std::vector<std::string>{"T:別室の[猫]"}));
}

TEST_F(ArchiveSearchTest, APatternAcrossALineEndDoesNotMatch) {
  SearchQuery query;
  query.pattern = "東京";
  auto found = Search(query);
  // Only the second reading of message 2 holds 東京 on one line: the latest
  // capture, so no variant.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].room_and_number, "3/2");
  EXPECT_EQ(found[0].lines, (std::vector<std::string>{"B:追記：[東京]"}));
}

TEST_F(ArchiveSearchTest, TrailBytesAreNotCharacters) {
  SearchQuery query;
  query.pattern = "\\";
  EXPECT_TRUE(Search(query).empty());  // ソ and 表 hold 0x5C
  query.pattern = "ｱ";
  EXPECT_TRUE(Search(query).empty());  // こ holds 0xB1
  // ﾄﾞ is two half-width characters, so it matches at a character start inside the handle ﾊﾝﾄﾞﾙ of
  // 4/1.
  query.pattern = "ﾄﾞ";
  auto found = Search(query);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].lines, (std::vector<std::string>{"H:ﾊﾝ[ﾄﾞ]ﾙ"}));
}

TEST_F(ArchiveSearchTest, FieldsCaseAndFilters) {
  SearchQuery query;
  query.pattern = "abc";
  EXPECT_TRUE(Search(query).empty());
  query.ignore_case = true;
  auto found = Search(query);
  ASSERT_EQ(found.size(), 2u);  // the ID ABC00001 and the body line ＡＢＣ
  // 3/2 precedes 4/1, and both its latest capture and its variant hold ＡＢＣ. Keeping only the body
  // field drops 4/1, which matched by its ID.
  EXPECT_EQ(found[0].lines, (std::vector<std::string>{"B:[ＡＢＣ]", "Bv:[ＡＢＣ]"}));
  EXPECT_EQ(found[1].lines, (std::vector<std::string>{"I:[ABC]00001"}));
  query.fields = kSearchBody;
  EXPECT_EQ(Search(query).size(), 1u);

  SearchQuery titles;
  titles.pattern = "ソフト";
  // ソフト is in the titles of 3/1 and 3/2. The ID keeps 3/2 alone, a start of 98/04/02 drops 3/1,
  // and room index 1 is room 4, whose title lacks the pattern.
  EXPECT_EQ(Search(titles).size(), 2u);
  titles.id = "XYZ67890";
  EXPECT_EQ(Search(titles).size(), 1u);
  titles.id.clear();
  titles.from = DateTime::FromParts(1998, 4, 2);
  EXPECT_EQ(Search(titles).size(), 1u);
  titles.from.reset();
  titles.room = 1;
  EXPECT_TRUE(Search(titles).empty());
  titles.pattern = "東\r\n京";
  titles.room = kAnyRoom;
  EXPECT_TRUE(Search(titles).empty());
}

TEST_F(ArchiveSearchTest, VariantsAreSearchedToo) {
  SearchQuery query;
  query.pattern = "変";
  query.fields = kSearchBody;
  auto found = Search(query);
  ASSERT_EQ(found.size(), 1u);
  // The latest capture and the earlier one with another body each show the line.
  EXPECT_EQ(found[0].lines, (std::vector<std::string>{"B:表示が[変]です", "Bv:表示が[変]です"}));
}

TEST(ArchiveSearchManyTest, TheSameResultsOnEveryThreadCount) {
  // Every 101st message has the handle 猫 and every 37th a body line with it; the other bodies hold
  // only ソ and 表.
  std::string log = ForumHeader("FBIG", 1, "大部屋", "98/04/01");
  for (int n = 1; n <= 20000; ++n)
    log += Message(n, "AAA00001", n % 101 == 0 ? "猫" : "h", "題名", "98/04/01 10:00") +
           (n % 37 == 0 ? "ここに猫がいる\r\n" : "ソソソ表表表\r\n");
  Archive archive = OpenArchiveFromTexts({{"a.log", log}}, {false, 2});
  SearchQuery query;
  query.pattern = "猫";
  // The fast step and the case-folding walk over each line must agree on a
  // pattern without letters.
  for (int jobs : {1, 2, 4}) {
    // With ignore_case set, every message is walked line by line, not only those the byte step
    // marks.
    query.ignore_case = jobs == 4;
    std::vector<int32_t> numbers;
    const size_t count = SearchArchive(archive, query, jobs, [&](const SearchResult& result) {
      numbers.push_back(archive.messages()[result.message].record.Number);
    });
    std::vector<int32_t> expected;
    // A number divisible by both 37 and 101 is listed once, because a message gives one result
    // however many of its fields hold the pattern.
    for (int32_t n = 1; n <= 20000; ++n)
      if (n % 37 == 0 || n % 101 == 0) expected.push_back(n);
    ASSERT_EQ(count, expected.size());
    ASSERT_EQ(numbers, expected);
  }
}

}  // namespace
}  // namespace fenrik
