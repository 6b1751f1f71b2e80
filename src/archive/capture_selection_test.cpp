// An archive that keeps only the captures holding a pattern's bytes must
// give every search for that pattern exactly the results of the whole
// archive: the same messages in the same order, the same header fields from
// the same capture, the same lines and variants.
#include "archive/capture_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_search.h"
#include "testing/test_log.h"

namespace fenrik {
namespace {

using testing_support::ForumHeader;
using testing_support::kLargeLogMessages;
using testing_support::LargeLog;
using testing_support::LargeLogBody;
using testing_support::LargeLogMessage;
using testing_support::LargeLogRecaptureHeader;
using testing_support::Message;

// Everything a search's output can show of its results, one text per result.
std::vector<std::string> Describe(const Archive& archive, const SearchQuery& query, int jobs) {
  std::vector<std::string> out;
  SearchArchive(archive, query, jobs, [&](const SearchResult& result) {
    const ArchiveMessage& m = archive.messages()[result.message];
    const ArchiveRoom& room = archive.rooms()[m.room];
    std::string text = room.forum + ":" + room.number_text + " " + room.name + " #" + std::to_string(m.record.Number) +
                       " " + std::to_string(m.record.PostedAt.seconds()) + " " + std::string(m.record.Id.view()) + " " +
                       std::string(m.record.Handle.view()) + " " + std::string(archive.Title(m)) + " to " +
                       std::to_string(m.record.CommentTo) + " c " + std::to_string(m.record.CommentCount) + " " +
                       archive.files()[m.source.file].name.text + "@" + std::to_string(m.source.begin) + "-" +
                       std::to_string(m.source.end);
    for (const SearchLine& line : result.lines)
      text += " | " + std::to_string(line.field) + "/" + std::to_string(line.variant) + " " + std::string(line.line) +
              " @" + std::to_string(line.hit) + "+" + std::to_string(line.hit_size);
    out.push_back(text);
  });
  return out;
}

void ExpectSameRooms(const Archive& whole, const Archive& kept) {
  ASSERT_EQ(whole.rooms().size(), kept.rooms().size());
  for (size_t r = 0; r < whole.rooms().size(); ++r) {
    EXPECT_EQ(whole.rooms()[r].forum, kept.rooms()[r].forum);
    EXPECT_EQ(whole.rooms()[r].number_text, kept.rooms()[r].number_text);
    EXPECT_EQ(whole.rooms()[r].name, kept.rooms()[r].name);
    EXPECT_EQ(whole.rooms()[r].unknown, kept.rooms()[r].unknown);
  }
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// Logs where keeping too little would show: recaptures across files and in
// one file, a later capture without the pattern (in its title, or in a body
// that then differs), trail bytes 0x5C, half-width kana, rooms renamed, an
// unknown room.
Texts TrickyLogs() {
  const std::string first =
      ForumHeader("FSAMPLE", 3, "雑談", "98/04/01") +
      Message(1, "XYZ12345", "ぽち", "ソフトの件", "98/04/01 12:34") + "東\r\n京の話です。\r\n猫がいます。猫です。\r\n" +
      Message(2, "XYZ67890", "たま", "Re: 東京の件", "98/04/02 13:05", 1, 0) + "表示が変です\r\nｿﾌﾄ ﾄﾞﾗｲﾊﾞ\r\n" +
      Message(3, "ABC00001", "ﾊﾝﾄﾞﾙ", "猫の写真", "98/04/02 14:00") + "こんにちは\\です\r\n" +
      Message(3, "ABC00001", "ﾊﾝﾄﾞﾙ", "猫の写真", "98/04/02 14:00", 0, 2) + "こんにちは\\です\r\n" +
      ForumHeader("FSAMPLE", 4, "別室", "98/04/03") +
      Message(1, "ABC00002", "ねこ", "別室", "98/04/03 09:00") + "ＡＢＣとabc\r\n";
  const std::string second =
      ForumHeader("FSAMPLE", 3, "雑談改", "98/04/05") +
      Message(1, "XYZ12345", "ぽち", "ソフトの件", "98/04/01 12:34") + "東\r\n京の話です。\r\n犬がいます。\r\n" +
      Message(2, "XYZ67890", "たま", "Re: 別の件", "98/04/02 13:05", 1, 3) + "表示が変です\r\nｿﾌﾄ ﾄﾞﾗｲﾊﾞ\r\n" +
      Message(4, "XYZ12345", "ぽち", "表計算", "98/04/06 10:00", 2) + "東京\r\n";
  const std::string unknown =
      Message(7, "QQQ00007", "猫好き", "無題", "98/05/01 08:00") + "本文に猫\r\n" +
      Message(8, "QQQ00008", "犬好き", "無題", "98/05/02 08:00") + "本文に犬\r\n";
  return {{"first.log", first}, {"second.log", second}, {"unknown.log", unknown}};
}

void ExpectSameSearch(const Texts& texts, const SearchQuery& query, int jobs) {
  const Archive whole = OpenArchiveFromTexts(texts, {false, jobs, false, false});
  ArchiveOptions options{false, jobs, false, false};
  options.only_holding = query.pattern;
  const Archive kept = OpenArchiveFromTexts(texts, options);
  ExpectSameRooms(whole, kept);
  EXPECT_EQ(Describe(kept, query, jobs), Describe(whole, query, jobs)) << query.pattern;
}

TEST(CaptureSelectionTest, SearchesFindWhatTheWholeArchiveFinds) {
  const Texts texts = TrickyLogs();
  struct Case {
    const char* pattern;
    unsigned fields = kSearchAll;
    const char* id = "";
    uint32_t room = kAnyRoom;
    bool from_april_2 = false;
  } cases[] = {
      {"猫"},   // title, body, handle; message 1's latest capture lacks it: a variant
      {"東京"},  // across a line end, in a later capture's title that is replaced
      {"\\"},  // the second byte of ソ and 表, and a real backslash
      {"ソ"},
      {"表"},
      {"ﾄﾞ"},  // half-width kana
      {"ｿ"},
      {"件"},
      {"XYZ", kSearchId},
      {"ぽち", kSearchHandle},
      {"猫", kSearchBody},
      {"猫", kSearchTitle | kSearchHandle},
      {"猫", kSearchAll, "ABC00001"},
      {"猫", kSearchAll, "", 0},
      {"です", kSearchAll, "", kAnyRoom, true},
      {"abc"},
      {"無題"},
      {"いない"},
  };
  for (const Case& c : cases) {
    SearchQuery query;
    query.pattern = c.pattern;
    query.fields = c.fields;
    query.id = c.id;
    query.room = c.room;
    if (c.from_april_2) query.from = DateTime::FromParts(1998, 4, 2);
    for (int jobs : {1, 2}) ExpectSameSearch(texts, query, jobs);
  }
}

TEST(CaptureSelectionTest, RecapturesAcrossPartsOfLargeLogs) {
  // Every 50th message is captured again in the second log with another
  // body, a third of those without the pattern.
  const std::string big = LargeLog();
  std::string again = LargeLogRecaptureHeader();
  for (int n = 50; n <= kLargeLogMessages; n += 50)
    again += LargeLogMessage(n, "h", n % 150 == 0 ? "犬\r\n" : LargeLogBody(n));
  ASSERT_GT(big.size(), size_t{3} << 20);
  SearchQuery query;
  query.pattern = "猫";
  ExpectSameSearch({{"big.log", big}, {"again.log", again}}, query, 2);
  ExpectSameSearch({{"again.log", again}, {"big.log", big}}, query, 2);
}

}  // namespace
}  // namespace fenrik
