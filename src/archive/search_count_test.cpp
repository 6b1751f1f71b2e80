// The count without the archive must be the number SearchArchive gives over
// the archive of the same logs, or no count at all (the archive decides).
#include "archive/search_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_log.h"
#include "testing/temporary_folder_fixture.h"

namespace fenrik {
namespace {

using testing_support::ForumHeader;
using testing_support::kLargeLogMessages;
using testing_support::LargeLog;
using testing_support::LargeLogBody;
using testing_support::LargeLogMessage;
using testing_support::LargeLogRecaptureHeader;
using testing_support::Message;

class SearchCountTest : public testing_support::TemporaryFolderTest {
 protected:
  std::vector<FileName> WriteLogs(const std::vector<std::pair<std::string, std::string>>& logs) {
    std::vector<FileName> files;
    for (const auto& [name, text] : logs) files.push_back(FileName{Write(name, text), name});
    return files;
  }

  // The count, checked against the archive's; nullopt when left to it.
  std::optional<size_t> Count(const std::vector<FileName>& files, const SearchQuery& query, int jobs) {
    ArchiveOptions options{false, jobs, false, false};
    const std::optional<size_t> quick = CountSearchMatches(files, options, query);
    const Archive archive = OpenArchive(files, options);
    const size_t whole = SearchArchive(archive, query, jobs, [](const SearchResult&) {});
    if (quick) {
      EXPECT_EQ(*quick, whole) << query.pattern << " jobs " << jobs;
    }
    return quick;
  }
};

TEST_F(SearchCountTest, CountsWhatTheArchiveFinds) {
  // Message 1 is captured again later with a body without 猫 (a variant holds
  // it) and message 5 with the same body; message 2's later capture holds 東京
  // only in its title, message 6's only where no character starts (ソ).
  const std::string first =
      ForumHeader("FSAMPLE", 3, "雑談", "98/04/01") +
      Message(1, "XYZ12345", "ぽち", "ソフトの件", "98/04/01 12:34") + "東\r\n京の話です。\r\n猫がいます。\r\n" +
      Message(2, "XYZ67890", "たま", "東京の件", "98/04/02 13:05", 1) + "表示が変です\r\nｿﾌﾄ ﾄﾞﾗｲﾊﾞ\r\n" +
      Message(5, "ABC00001", "ﾊﾝﾄﾞﾙ", "猫の写真", "98/04/02 14:00") + "猫です\r\n" +
      Message(5, "ABC00001", "ﾊﾝﾄﾞﾙ", "猫の写真", "98/04/02 14:00", 0, 2) + "猫です\r\n" +
      Message(6, "ABC00001", "ﾊﾝﾄﾞﾙ", "題", "98/04/02 15:00") + "\\です\r\n" +
      ForumHeader("FSAMPLE", 4, "別室", "98/04/03") +
      Message(1, "ABC00002", "ねこ", "別室の猫", "98/04/03 09:00") + "ＡＢＣとabc\r\n";
  const std::string second =
      ForumHeader("FSAMPLE", 3, "雑談", "98/04/05") +
      Message(1, "XYZ12345", "ぽち", "猫の件", "98/04/01 12:34") + "東\r\n京の話です。\r\n犬がいます。\r\n" +
      Message(2, "XYZ67890", "たま", "東京の件", "98/04/02 13:05", 1, 3) + "表示です\r\n" +
      Message(6, "ABC00001", "ﾊﾝﾄﾞﾙ", "題", "98/04/02 15:00") + "ソです\r\n";
  // ャ\ is 0x83 0x83 0x5C: the bytes of ソ where no character starts.
  const std::string unknown = Message(7, "QQQ00007", "猫好き", "無題", "98/05/01 08:00") + "本文に猫\r\n" +
                              Message(8, "QQQ00008", "ャ\\", "ャ\\", "98/05/02 08:00") + "ャ\\\r\n";
  const auto files = WriteLogs({{"first.log", first}, {"second.log", second}, {"unknown.log", unknown}});
  struct Case {
    const char* pattern;
    unsigned fields = kSearchAll;
    const char* id = "";
  } cases[] = {
      {"猫"}, {"猫", kSearchBody}, {"猫", kSearchTitle}, {"猫", kSearchAll, "XYZ12345"},
      {"東京"}, {"東京", kSearchBody}, {"\\"}, {"ソ"}, {"表示"}, {"ﾄﾞ"}, {"ｿ"}, {"abc"}, {"ABC", kSearchId},
      {"いない"},
  };
  for (const Case& c : cases) {
    SearchQuery query;
    query.pattern = c.pattern;
    query.fields = c.fields;
    query.id = c.id;
    for (int jobs : {1, 2}) Count(files, query, jobs);
  }
  // Where every capture of a message holds the pattern, the count needs no archive.
  SearchQuery query;
  query.pattern = "猫";
  EXPECT_EQ(Count(files, query, 2), std::optional<size_t>(4));
  query.pattern = "東京";
  EXPECT_EQ(Count(files, query, 2), std::optional<size_t>(1));
  query.pattern = "ソ";
  EXPECT_EQ(Count({files[2]}, query, 1), std::optional<size_t>(0));
  // Case ignored, or a room, is left to the archive.
  query.ignore_case = true;
  EXPECT_EQ(CountSearchMatches(files, {}, query), std::nullopt);
}

TEST_F(SearchCountTest, LogsReadInManyPartsOnTwoThreads) {
  // Every 50th message that holds the pattern is captured again in the
  // second log, with another body or the same, holding the pattern.
  const std::string big = LargeLog();
  std::string again = LargeLogRecaptureHeader();
  for (int n = 50; n <= kLargeLogMessages; n += 50) {
    if (n % 7 == 0 || n % 11 == 0) again += LargeLogMessage(n, "猫", n % 3 == 0 ? "猫\r\n" : LargeLogBody(n));
  }
  ASSERT_GT(big.size(), size_t{4} << 20);
  const auto files = WriteLogs({{"big.log", big}, {"again.log", again}});
  SearchQuery query;
  query.pattern = "猫";
  for (unsigned fields : {unsigned{kSearchAll}, unsigned{kSearchBody}}) {
    query.fields = fields;
    EXPECT_NE(Count(files, query, 2), std::nullopt);
    EXPECT_NE(Count({files[1], files[0]}, query, 1), std::nullopt);
  }
  query.pattern = "題名";  // in every capture's title
  query.fields = kSearchAll;
  EXPECT_EQ(Count(files, query, 2), std::optional<size_t>(16000));
}

TEST_F(SearchCountTest, AnUnreadableLogIsLeftToTheArchive) {
  const auto files = WriteLogs({{"a.log", ForumHeader("F", 1, "部屋", "98/04/01") +
                                              Message(1, "AAA00001", "h", "猫", "98/04/01 10:00") + "本文\r\n"}});
  SearchQuery query;
  query.pattern = "猫";
  EXPECT_EQ(CountSearchMatches(files, {}, query), std::optional<size_t>(1));
  EXPECT_EQ(CountSearchMatches({files[0], FileName{(dir_ / "none.log").string(), "none.log"}}, {}, query), std::nullopt);
}

}  // namespace
}  // namespace fenrik
