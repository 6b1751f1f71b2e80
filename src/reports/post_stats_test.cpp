/*
 * Tests the post statistics report end to end. Logs are written to a temporary folder,
 * MakeMesCount runs over them, and the lines and statuses captured by a RecordingSink are compared
 * with the expected text. The ranking tests share one log whose participants tie in each key,
 * which pins the ranks, the tie order, the column layout and the totals. The other tests cover
 * empty input, thousands separators, ticking, statuses, graphs, the figures callback and errors. A
 * final test calls SortRank directly on records built in place.
 */
#include "reports/post_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"
#include "testing/recording_sink.h"

namespace fenrik {
namespace {

using testing_support::LogText;
using testing_support::RecordingSink;
using testing_support::TemporaryFolder;
using testing_support::TestMessage;
using Lines = std::vector<std::string>;

// Every rule is 75 characters wide; the star rule is one star, 73 dashes and one star.
const std::string kDoubleRule(75, '=');
const std::string kSingleRule(75, '-');
const std::string kStarRule = "*" + std::string(73, '-') + "*";
const std::string kCharsHeader =
    "順位      ＩＤ  ハンドル          発言文字数        発言数       平均文字数";
const std::string kPostsHeader =
    "順位      ＩＤ  ハンドル           発言数       発言文字数       平均文字数";

// Runs the report over log files written from `logs`, each ticked.
Lines RunReport(const std::vector<std::string>& logs, const StatsOptions& options,
                AggregationPeriod period = {}) {
  TemporaryFolder folder;
  RunContext run;
  run.period = period;
  // Files are named log0.log, log1.log and so on; each is ticked, with its name as the display
  // text.
  for (size_t i = 0; i < logs.size(); ++i) {
    const std::string name = "log" + std::to_string(i) + ".log";
    run.files.push_back({{folder.Write(name, logs[i]), name}, true});
  }
  RecordingSink sink;
  MakeMesCount(run, options, sink);
  return sink.lines;
}

StatsOptions Order(bool by_posts) {
  StatsOptions options;
  options.by_posts = by_posts;
  return options;
}

// Four participants whose keys tie in each order, one of them under two
// handles, the two kinds of deleted message with large counts, and two
// messages sharing the largest count.
std::string RankingLog() {
  // Per participant: ALPHA has 60 + 20 + 20 = 100 over 3 posts, BRAVO 50 + 50 over 2, CHARLIE 25 +
  // 25 over 2, and DELTA 60 over 1. Both 500-character messages are deleted and left out, which
  // gives totals of 310 characters and 8 posts.
  TestMessage a{1, "AAA00001", "ALPHA", "97/03/01 10:00", 60};
  TestMessage b{2, "BBB00002", "BRAVO", "97/03/01 11:00", 50};
  TestMessage sysop_deleted{3, "********", "GONE", "97/03/01 12:00", 500};
  TestMessage c{4, "CCC00003", "CHARLIE", "97/03/02 13:00", 25};
  TestMessage d{5, "DDD00004", "DELTA", "97/03/02 14:00", 60};
  TestMessage a2{6, "AAA00001", "ALPHA", "97/03/03 15:00", 20};
  TestMessage author_deleted{7, "EEE00005", "ECHO", "97/03/03 16:00", 500, "発言者削除"};
  TestMessage b2{8, "BBB00002", "BRAVO", "97/03/04 17:00", 50};
  TestMessage c2{9, "CCC00003", "CHARLIE", "97/03/04 18:00", 25};
  // ALPHA's last message uses a second handle, and the rows print that one, ALPHA-2.
  TestMessage a3{10, "AAA00001", "ALPHA-2", "97/03/05 19:00", 20};
  // paren copies each message number, so the longest-message line shows ( 1) beside #00001.
  for (TestMessage* m : {&a, &b, &sysop_deleted, &c, &d, &a2, &author_deleted, &b2, &c2, &a3})
    m->paren = m->number;
  return LogText({a, b, sysop_deleted, c, d, a2, author_deleted, b2, c2, a3});
}

TEST(PostStatsTest, RankingInCharactersOrder) {
  // Equal keys come out in the order the list sort leaves them after the
  // average and posts sorts: BRAVO before ALPHA-2, ranks 1, 1, 3.
  const Lines expected = {
      "【発言文字数順集計】",
      kDoubleRule,
      kCharsHeader,
      kStarRule,
      "   1  BBB00002  BRAVO                    100       2(   2)         50(   2)",
      "   1  AAA00001  ALPHA-2                  100       3(   1)         33(   3)",
      "   3  DDD00004  DELTA                     60       1(   4)         60(   1)",
      "   4  CCC00003  CHARLIE                   50       2(   2)         25(   4)",
      kSingleRule,
      "合計      4 人                           310       8               38",
      kStarRule,
      "最高文字数発言 #00001( 1)97/03/01 10:00 AAA00001 ALPHA               60文字",
      kDoubleRule,
  };
  // Averages of 50, 33.33, 60 and 25 give the bracketed average ranks 2, 3, 1 and 4. The longest
  // line shows message 1, not DELTA's equal 60 and not either deleted 500.
  EXPECT_EQ(RunReport({RankingLog()}, Order(false)), expected);
}

TEST(PostStatsTest, RankingInPostsOrder) {
  const Lines expected = {
      "【発言数順集計】",
      kDoubleRule,
      kPostsHeader,
      kStarRule,
      "   1  AAA00001  ALPHA-2                 3        100(   1)         33(   3)",
      "   2  CCC00003  CHARLIE                 2         50(   4)         25(   4)",
      "   2  BBB00002  BRAVO                   2        100(   1)         50(   2)",
      "   4  DDD00004  DELTA                   1         60(   3)         60(   1)",
      kSingleRule,
      "合計      4 人                          8        310               38",
      kStarRule,
      "最高文字数発言 #00001( 1)97/03/01 10:00 AAA00001 ALPHA               60文字",
      kDoubleRule,
  };
  // Posts of 3, 2, 2, 1 rank 1, 2, 2, 4. CHARLIE comes before BRAVO, the tie order the list sort
  // leaves after the average and character sorts; posts now take the first count column.
  EXPECT_EQ(RunReport({RankingLog()}, Order(true)), expected);
}

TEST(PostStatsTest, EmptyLayoutWhenNothingCounts) {
  // Only deleted messages, or no message in the period: no rows, zeros and
  // the initial longest-message record.
  TestMessage deleted{1, "********", "", "97/03/01 10:00", 90};
  // Both messages count as deleted, one through its starred ID and one through its text, so
  // neither reaches the ranking.
  TestMessage by_author{2, "ABC00001", "X", "97/03/01 10:00", 90, "発言者削除です"};
  AggregationPeriod none_in_range;
  none_in_range.Mode = 2;
  // The period covers message numbers 100 to 200, and the default test message, number 1, falls
  // outside it.
  none_in_range.NumFrom = "00100";
  none_in_range.NumTo = "00200";
  // With no message counted, the longest line prints InitialMaxMessage unchanged.
  const std::string longest = "最高文字数発言 #00000( 0)87/04/01 00:00 ********                      0文字";
  struct Case {
    std::string log;
    AggregationPeriod period;
    bool by_posts;
    Lines expected;
  };
  // The cases cover deleted messages only, a message outside the period in posts order, and an
  // empty log. Each prints the header, no rows, zero totals and an average of 0.
  const Case cases[] = {
      {LogText({deleted, by_author}), {}, false,
       {"【発言文字数順集計】", kDoubleRule, kCharsHeader, kStarRule, kSingleRule,
        "合計      0 人                             0       0                0", kStarRule, longest,
        kDoubleRule}},
      {LogText({TestMessage{}}), none_in_range, true,
       {"【発言数順集計】", kDoubleRule, kPostsHeader, kStarRule, kSingleRule,
        "合計      0 人                          0          0                0", kStarRule, longest,
        kDoubleRule}},
      {"", {}, false,
       {"【発言文字数順集計】", kDoubleRule, kCharsHeader, kStarRule, kSingleRule,
        "合計      0 人                             0       0                0", kStarRule, longest,
        kDoubleRule}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunReport({c.log}, Order(c.by_posts), c.period), c.expected);
}

TEST(PostStatsTest, ThousandsSeparatorsInRowsTotalsAndLongestLine) {
  struct Case {
    int chars;
    std::string row, totals, longest;
  };
  const Case cases[] = {
      {999, "   1  ABC00001  HANDLE                   999       1(   1)        999(   1)",
       "合計      1 人                           999       1              999",
       "最高文字数発言 #00001( 1)97/03/01 10:00 ABC00001 HANDLE             999文字"},
      {1000, "   1  ABC00001  HANDLE                 1,000       1(   1)      1,000(   1)",
       "合計      1 人                         1,000       1            1,000",
       "最高文字数発言 #00001( 1)97/03/01 10:00 ABC00001 HANDLE           1,000文字"},
      {1234567, "   1  ABC00001  HANDLE             1,234,567       1(   1)  1,234,567(   1)",
       "合計      1 人                     1,234,567       1          1,234,567",
       "最高文字数発言 #00001( 1)97/03/01 10:00 ABC00001 HANDLE          1,234,567文字"},
  };
  for (const Case& c : cases) {
    TestMessage m;
    m.chars = c.chars;
    const Lines lines = RunReport({LogText({m})}, Order(false));
    ASSERT_EQ(lines.size(), 10u) << c.chars;
    EXPECT_EQ(lines[4], c.row);
    EXPECT_EQ(lines[6], c.totals);
    EXPECT_EQ(lines[8], c.longest);
  }
}

TEST(PostStatsTest, TicksAndRepeatedFiles) {
  // The same messages in two ticked files count twice; an unticked entry is
  // not even opened.
  TemporaryFolder folder;
  // ONE has 30 + 40 = 70 characters in a.log; ticked twice, that becomes 140 over 4 posts, an
  // average of 35.
  TestMessage m1{1, "ABC00001", "ONE", "97/03/01 10:00", 30};
  TestMessage m2{2, "ABC00001", "ONE", "97/03/01 11:00", 40};
  const std::string path = folder.Write("a.log", LogText({m1, m2}));
  RunContext run;
  run.files.push_back({{path, "a.log"}, true});
  // The unticked entry names a file that does not exist, which would end the run with an error if
  // it were opened.
  run.files.push_back({{folder.Path("missing.log"), "missing.log"}, false});
  run.files.push_back({{path, "a.log"}, true});
  RecordingSink sink;
  MakeMesCount(run, {}, sink);
  ASSERT_EQ(sink.lines.size(), 10u);
  EXPECT_EQ(sink.lines[4], "   1  ABC00001  ONE                      140       4(   1)         35(   1)");
  EXPECT_EQ(sink.lines[6], "合計      1 人                           140       4               35");
}

TEST(PostStatsTest, StatusTexts) {
  TemporaryFolder folder;
  RunContext run;
  // The second file is empty but still gets its analysing status, and statuses use the display
  // names rather than the file names on disk.
  run.files.push_back({{folder.Write("a.log", LogText({TestMessage{}})), "first.log"}, true});
  run.files.push_back({{folder.Write("b.log", ""), "second.log"}, true});
  const Lines loading = {"", "first.log を分析中...", "second.log を分析中...", "集計中...",
                         "集計結果を並び替え中...", "集計結果を出力中..."};

  RecordingSink plain;
  MakeMesCount(run, {}, plain);
  Lines expected = loading;
  expected.push_back("");
  EXPECT_EQ(plain.statuses, expected);

  RecordingSink graphs;
  // The braces fill StatsOptions in field order: by_posts, then day, month, hour and week.
  MakeMesCount(run, {false, true, true, true, true}, graphs);
  expected = loading;
  for (const char* text : {"集計結果グラフを出力中...", "日付別集計結果グラフを出力中...",
                           "月別集計結果グラフを出力中...", "時間帯別集計結果グラフを出力中...",
                           "曜日別集計結果グラフを出力中...", ""})
    expected.push_back(text);
  EXPECT_EQ(graphs.statuses, expected);

  RecordingSink hours_only;
  // With only the hour graph, the general graph status still comes first, followed by the hour
  // status and the final empty one.
  MakeMesCount(run, {false, false, false, true, false}, hours_only);
  expected = loading;
  for (const char* text : {"集計結果グラフを出力中...", "時間帯別集計結果グラフを出力中...", ""})
    expected.push_back(text);
  EXPECT_EQ(hours_only.statuses, expected);
}

TEST(PostStatsTest, DeletedMessagesCountInGraphsOnly) {
  StatsOptions options;
  options.day = true;
  const Lines lines = RunReport({RankingLog()}, options);
  const Lines graph(lines.begin() + 13, lines.end());
  // 97/03/01 counts 3 although the ranking saw only 2 messages that day, because the starred
  // deletion counts in the graph; the author deletion adds to 97/03/03 in the same way.
  const Lines expected = {
      "",
      "【日付別発言集計】",
      std::string(79, '='),
      "年/月/日(曜)|発言数| * = 1発言",
      "------------+------+-----------------------------------------------------------",
      "97/03/01(土)|     3|***",
      "97/03/02(日)|     2|**",
      "97/03/03(月)|     2|**",
      "97/03/04(火)|     2|**",
      "97/03/05(水)|     1|*",
      std::string(79, '-'),
  };
  EXPECT_EQ(graph, expected);
}

// The figures handed to a second view are the numbers the text printed, and
// asking for them changes no byte of the text: one file, and two files
// totalled on two threads.
TEST(PostStatsTest, FiguresAreThePrintedNumbers) {
  // Each combination of job count and order runs twice over the same files, once without the
  // callback and once with it, so the two texts can be compared line for line.
  for (const int jobs : {1, 2}) {
    for (const bool by_posts : {false, true}) {
      TemporaryFolder folder;
      RunContext run;
      run.jobs = jobs;
      run.files.push_back({{folder.Write("a.log", RankingLog()), "a.log"}, true});
      // b.log adds ECHO's ID with an ordinary 9-character message at 23:59. The ranking gains a
      // fifth participant, and May becomes a sixth day and a second month.
      run.files.push_back({{folder.Write("b.log", LogText({TestMessage{7, "EEE00005", "ECHO", "97/05/10 23:59", 9}})),
                            "b.log"},
                           true});
      StatsOptions options;
      options.by_posts = by_posts;
      options.day = options.month = options.hour = options.week = true;
      RecordingSink plain;
      MakeMesCount(run, options, plain);
      StatsFigures figures;
      int handed = 0;
      options.on_figures = [&](StatsFigures numbers) {
        figures = std::move(numbers);
        ++handed;
      };
      RecordingSink with_figures;
      MakeMesCount(run, options, with_figures);
      ASSERT_EQ(with_figures.lines, plain.lines);
      ASSERT_EQ(handed, 1);
      const Lines& lines = plain.lines;

      EXPECT_EQ(figures.by_posts, by_posts);
      ASSERT_EQ(figures.ranking.size(), 5u);
      // Each row's ID starts at column 6 and is 8 characters long, after the four-digit rank and
      // two spaces.
      for (size_t i = 0; i < figures.ranking.size(); ++i)
        EXPECT_EQ(lines[4 + i].substr(6, 8), std::string(figures.ranking[i].Id.view())) << i;

      // Each graph's rows, in order, hold the bucket's count after "|".
      auto printed_counts = [&lines](const std::string& heading) {
        std::vector<int32_t> counts;
        auto at = std::find(lines.begin(), lines.end(), heading);
        // The first count row is four lines below the heading, past the rule, the column caption
        // and the separator; rows end at the first line without '|'.
        for (at += 4; at != lines.end() && at->find('|') != std::string::npos; ++at)
          counts.push_back(std::stoi(at->substr(at->find('|') + 1)));
        return counts;
      };
      std::vector<int32_t> days, months;
      for (const DateCount& day : figures.days) days.push_back(day.count);
      for (const DateCount& month : figures.months) months.push_back(month.count);
      EXPECT_EQ(printed_counts("【日付別発言集計】"), days);
      EXPECT_EQ(printed_counts("【月別発言集計】"), months);
      EXPECT_EQ(printed_counts("【時間帯別発言集計】"),
                std::vector<int32_t>(figures.hours.begin(), figures.hours.end()));
      EXPECT_EQ(printed_counts("【曜日別発言集計】"),
                std::vector<int32_t>(figures.weekdays.begin(), figures.weekdays.end()));
      ASSERT_EQ(figures.days.size(), 6u);
      EXPECT_EQ(figures.days.back().date, *DateTime::FromParts(1997, 5, 10));
      EXPECT_EQ(figures.months.size(), 2u);
      // Only b.log's message falls in the 23 o'clock bucket, since RankingLog's latest message is
      // at 19:00.
      EXPECT_EQ(figures.hours[23], 1);
    }
  }
}

TEST(PostStatsTest, ErrorsEndTheRunBeforeTheRanking) {
  TemporaryFolder folder;
  TestMessage bad_date;
  // February 30 is not a date; the error shows it with a four-digit year and seconds.
  bad_date.when = "97/02/30 10:00";
  AggregationPeriod bad_to;
  bad_to.Mode = 1;
  bad_to.DateFrom = "1997/03/01";
  bad_to.DateTo = "1997/02/30";
  AggregationPeriod bad_number;
  bad_number.Mode = 2;
  bad_number.NumFrom = "1x";
  bad_number.NumTo = "00100";
  struct Case {
    std::vector<LogFileEntry> files;
    AggregationPeriod period;
    std::string message;
  };
  const std::string good = folder.Write("good.log", LogText({TestMessage{}}));
  // The cases are a missing file after a readable one, a folder given as a file, a bad date inside
  // a log, a bad end date in the period and a non-numeric period number. File errors name the
  // display name, not the path.
  const Case cases[] = {
      {{{{good, "good.log"}, true}, {{folder.Path("none.log"), "C:\\LOG\\NONE.LOG"}, true}},
       {},
       "ﾌｧｲﾙ C:\\LOG\\NONE.LOG は開けません"},
      {{{{folder.Path(""), "folder"}, true}}, {}, "ﾌｧｲﾙ folder は開けません"},
      {{{{folder.Write("bad.log", LogText({bad_date})), "bad.log"}, true}},
       {},
       "'1997/02/30 10:00:00' は日付または時刻ではありません"},
      {{{{good, "good.log"}, true}}, bad_to, "'1997/02/30' は日付または時刻ではありません"},
      {{{{good, "good.log"}, true}}, bad_number, "'1x' は整数ではありません"},
  };
  for (const Case& c : cases) {
    RunContext run;
    run.files = c.files;
    run.period = c.period;
    RecordingSink sink;
    try {
      MakeMesCount(run, {}, sink);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    // Every error comes before the ranking's first line, whether it arises while a file is read or
    // when the totals apply the period.
    EXPECT_TRUE(sink.lines.empty()) << c.message;
  }
}

// Ranks of a list built directly, for the tie rules of each key.
TEST(SortRankTest, CompetitionRanksAndExactAverages) {
  // Posts of 6 rank 1, the three 3s share 2, then 2 ranks 5 and 1 ranks 6. Characters of 20, 20,
  // 20 rank 1, 10 ranks 4, and 7, 7 rank 5.
  const int chars[] = {10, 20, 20, 7, 20, 7};
  const int posts[] = {3, 3, 3, 1, 6, 2};
  RankList ranks(6);
  RankOrder order;
  for (size_t i = 0; i < ranks.size(); ++i) {
    ranks[i].Chars = chars[i];
    ranks[i].Posts = posts[i];
    order.push_back(&ranks[i]);
  }
  SortRank(order, false);
  // Averages 3.33, 6.67, 6.67, 7, 3.33, 3.5: 10/3 and 20/6 are equal and
  // share a rank; 3.5 also shows as 3 but ranks above them.
  std::vector<std::vector<int>> got;
  for (const RankRecord* r : order) got.push_back({r->Chars, r->OrderChar, r->OrderMes, r->OrderAve});
  EXPECT_EQ(got.front()[0], 20);
  EXPECT_EQ(got.back()[0], 7);
  // Sorting the rows takes the order of equal keys out of the check; only the first and last
  // records are pinned, and only by their characters.
  std::sort(got.begin(), got.end());
  const std::vector<std::vector<int>> expected = {{7, 5, 5, 4},  {7, 5, 6, 1},  {10, 4, 2, 5},
                                                  {20, 1, 1, 5}, {20, 1, 2, 2}, {20, 1, 2, 2}};
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace fenrik
