/*
 * Runs MakeTitleTree over log files written into a scratch folder and checks the recorded lines,
 * and in some tests the statuses, exactly. The tests cover both layouts, where comments are
 * placed, the search for parents far back, the period filter, period values that fail to convert,
 * the statuses for a one-message file, and the time taken on a large log.
 */
#include "reports/title_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "reports/digest.h"
#include "testing/title_fixtures.h"

namespace fenrik {
namespace {

using title_testing::Entry;
using title_testing::LogText;
using title_testing::RecordingSink;
using title_testing::RunOver;
using title_testing::ScratchFolder;
using Lines = std::vector<std::string>;

// 10 answered by 20 and 30, 25 answering 20; 20 captured twice; 40 answers
// a message that is not in the file. In file order scrambled.
std::string ThreadLog() {
  // The fields, as the expected rows show, are the number, ID, handle, title, posting time and the
  // number answered (0 for none).
  return LogText({
      {30, "GHI00003", "みけ", "Re: 10 その2", "98/04/03 10:00", 10},
      {10, "ABC00001", "ぽち", "はじめ", "98/04/01 12:34", 0},
      {20, "DEF00002", "たま", "Re: 10", "98/04/01 13:00", 10},
      {25, "ABC00001", "ぽち", "Re: 20", "98/04/02 09:00", 20},
      {20, "DEF00002", "たま", "Re: 10", "98/04/01 13:00", 10},
      {40, "ABC00001", "ぽち", "Re: 35", "98/04/04 10:00", 35},
  });
}

TEST(TitleTree, NiftyModeIndentsCommentsBelowTheMessageTheyAnswer) {
  ScratchFolder folder;
  const std::string empty = folder.Write("empty.log", "");
  const std::string log = folder.Write("a.log", ThreadLog());
  RecordingSink sink;
  MakeTitleTree(RunOver({Entry(empty), Entry(log)}), TitleLayout::kNifty, sink);
  // 10 has CO 2 (20 and 30; 25 answers 20, not 10). 20 appears once even though it was captured
  // twice. 40 answers the absent 35, so it is a root, yet its TO still shows 00035. empty.log adds
  // no lines.
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "《a.log》",
                            "番号   ID       登録日      TO     CO 題名",
                            " 00010 ABC00001 04/01 12:34         2 はじめ",
                            "   00020 DEF00002 04/01 13:00 00010   1 Re: 10",
                            "     00025 ABC00001 04/02 09:00 00020   0 Re: 20",
                            "   00030 GHI00003 04/03 10:00 00010   0 Re: 10 その2",
                            " 00040 ABC00001 04/04 10:00 00035   0 Re: 35",
                        }));
  // empty.log gets only its first status. For a.log, thread splitting reports in steps of 25 and
  // sorting in steps of 50, and the final "" comes from MakeTitleTree.
  EXPECT_EQ(sink.statuses, (Lines{
                               "empty.log を出力します..",
                               "a.log を出力します..",
                               "a.log を分析、集計中:0％",
                               "a.log を分析、集計中:25％",
                               "a.log を分析、集計中:50％",
                               "a.log を分析、集計中:75％",
                               "a.log を分析、集計中:100％",
                               "a.log を出力：ソート中...",
                               "a.log を出力：ソート中 : 0％",
                               "a.log を出力：ソート中 : 50％",
                               "a.log を出力：ソート中 : 100％",
                               "a.log を出力：表示中...",
                               "",
                           }));
}

TEST(TitleTree, BrowseModeMarksCommentsWithABranch) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", ThreadLog());
  RecordingSink sink;
  MakeTitleTree(RunOver({Entry(log)}), TitleLayout::kBrowse, sink);
  // Roots start at the number with no leading blank, unlike the NiftyMode rows. Each level adds
  // two blanks before "+-", and the handle is padded to sixteen columns.
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "《a.log》",
                            " 番号 登録日ID       発言者           題名",
                            "00010 04/01 ABC00001 ぽち             はじめ",
                            "  +-00020 04/01 DEF00002 たま             Re: 10",
                            "    +-00025 04/02 ABC00001 ぽち             Re: 20",
                            "  +-00030 04/03 GHI00003 みけ             Re: 10 その2",
                            "00040 04/04 ABC00001 ぽち             Re: 35",
                        }));
}

TEST(TitleTree, AParentFarBelowIsFoundUnlessAMessageMoreThan998BelowStandsBetween) {
  ScratchFolder folder;
  // 1600 is 1500 numbers after its parent, yet it is still placed under 100.
  const std::string near = folder.Write("near.log", LogText({
                                                        {100, "ABC00001", "ぽち", "元", "98/04/01 12:00", 0},
                                                        {1600, "DEF00002", "たま", "返事", "98/04/09 12:00", 100},
                                                    }));
  // The same pair with 500 between them: the expected rows show 1600 as a root, still showing
  // 00100 in its TO column.
  const std::string far = folder.Write("far.log", LogText({
                                                      {100, "ABC00001", "ぽち", "元", "98/04/01 12:00", 0},
                                                      {500, "GHI00003", "みけ", "別", "98/04/02 12:00", 0},
                                                      {1600, "DEF00002", "たま", "返事", "98/04/09 12:00", 100},
                                                  }));
  RecordingSink sink;
  MakeTitleTree(RunOver({Entry(near), Entry(far)}), TitleLayout::kNifty, sink);
  // Drawn under its parent but not counted in its CO (the recount window is
  // 998); with 500 between, a thread of its own.
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "《near.log》",
                            "番号   ID       登録日      TO     CO 題名",
                            " 00100 ABC00001 04/01 12:00         0 元",
                            "   01600 DEF00002 04/09 12:00 00100   0 返事",
                            "",
                            "《far.log》",
                            "番号   ID       登録日      TO     CO 題名",
                            " 00100 ABC00001 04/01 12:00         0 元",
                            " 00500 GHI00003 04/02 12:00         0 別",
                            " 01600 DEF00002 04/09 12:00 00100   0 返事",
                        }));
}

TEST(TitleTree, ThePeriodIsAppliedBeforeTheThreadsAreBuilt) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", ThreadLog());
  RunContext run = RunOver({Entry(log)});
  // Mode 2 with a number range keeps 20, 25 and 30; 10 and 40 fall outside.
  run.period.Mode = 2;
  run.period.NumFrom = "00020";
  run.period.NumTo = "00030";
  RecordingSink sink;
  MakeTitleTree(run, TitleLayout::kNifty, sink);
  // 10 is outside: 20 and 30 start threads; CO still counts the whole file.
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "《a.log》",
                            "番号   ID       登録日      TO     CO 題名",
                            " 00020 DEF00002 04/01 13:00 00010   1 Re: 10",
                            "   00025 ABC00001 04/02 09:00 00020   0 Re: 20",
                            " 00030 GHI00003 04/03 10:00 00010   0 Re: 10 その2",
                        }));

  // Mode 1 with a date range in March leaves out every message, since all are from April. The
  // heading and header are still written, because the file itself is not empty.
  run.period.Mode = 1;
  run.period.DateFrom = "1998/03/01";
  run.period.DateTo = "1998/03/31";
  RecordingSink outside;
  MakeTitleTree(run, TitleLayout::kNifty, outside);
  EXPECT_EQ(outside.lines, (Lines{"", "《a.log》", "番号   ID       登録日      TO     CO 題名"}));
}

TEST(TitleTree, ASingleMessageShowsNoPercentage) {
  ScratchFolder folder;
  // 7 answers the absent 3, so it stands as a root.
  const std::string log = folder.Write("one.log", LogText({{7, "ABC00001", "ぽち", "ひとつ", "98/04/01 12:00", 3}}));
  RecordingSink sink;
  MakeTitleTree(RunOver({Entry(log)}), TitleLayout::kBrowse, sink);
  EXPECT_EQ(sink.lines, (Lines{"", "《one.log》", " 番号 登録日ID       発言者           題名",
                               "00007 04/01 ABC00001 ぽち             ひとつ"}));
  // With one message there is no splitting status and no sorting percentage, only the fixed
  // statuses.
  EXPECT_EQ(sink.statuses, (Lines{"one.log を出力します..", "one.log を出力：ソート中...",
                                  "one.log を出力：表示中...", ""}));
}

TEST(TitleTree, EveryPeriodValueIsConvertedWhateverTheMode) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", ThreadLog());
  struct Case {
    int mode;
    const char* date_from;
    const char* num_to;
    const char* message;
  } cases[] = {
      {0, "1998/02/30", "65000", "'1998/02/30' は日付または時刻ではありません"},
      {2, "1998/02/30", "65000", "'1998/02/30' は日付または時刻ではありません"},
      {1, "1987/04/01", "6500x", "'6500x' は整数ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The same log is listed twice; the error on the first file stops the report before the
    // second.
    RunContext run = RunOver({Entry(log), Entry(log)});
    run.period.Mode = c.mode;
    run.period.DateFrom = c.date_from;
    run.period.NumTo = c.num_to;
    RecordingSink sink;
    try {
      MakeTitleTree(run, TitleLayout::kNifty, sink);
      // This is reached only if the bad value did not throw.
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    // The first file's heading and column header stay.
    EXPECT_EQ(sink.lines, (Lines{"", "《a.log》", "番号   ID       登録日      TO     CO 題名"}));
  }
}

// 65,000 messages, 2..20001 all answering message 1, then chains of
// comments: the tree and the digest each take well under the bound.
TEST(TitleTree, ALogWithOneMessageAnswered20000TimesIsQuick) {
  std::vector<title_testing::LogMessage> messages;
  messages.reserve(65000);
  for (int k = 1; k <= 65000; ++k) {
    title_testing::LogMessage m;
    m.number = k;
    // 1 is the root, and 2 to 20001 answer it. After that, each multiple of 50 starts a new thread
    // and every other message answers the one before it.
    m.comment_to = k == 1 ? 0 : (k <= 20001 ? 1 : (k % 50 == 0 ? 0 : k - 1));
    messages.push_back(m);
  }
  ScratchFolder folder;
  const std::string log = folder.Write("big.log", LogText(messages));
  const double start = title_testing::MonotonicSeconds();
  RecordingSink tree;
  MakeTitleTree(RunOver({Entry(log)}), TitleLayout::kNifty, tree);
  RecordingSink digest;
  MakeDigest(RunOver({Entry(log)}), KnownIdFile{}, digest);
  const double seconds = title_testing::MonotonicSeconds() - start;
  // That is 3 lines (blank, heading, header) plus one row for each of the 65000 messages.
  ASSERT_EQ(tree.lines.size(), 65003u);
  // 1 is followed by the thread starts 1001..20001 that answer it, then by
  // its answers 2..1000; its CO counts the 998 within the window.
  EXPECT_EQ(tree.lines[3], " 00001 ABC00001 04/01 12:34       998 題名");
  EXPECT_EQ(tree.lines[4], " 01001 ABC00001 04/01 12:34 00001   0 題名");
  // Index 3 is message 1, and indexes 4 to 19004 hold the 19001 thread starts 1001 to 20001, so
  // 00002 lands at 4 + 19001 = 19005.
  EXPECT_EQ(tree.lines[19005], "   00002 ABC00001 04/01 12:34 00001   0 題名");
  EXPECT_EQ(digest.lines[4], "                        コメント数 :    0 件");
  // The bound covers the tree and the digest together.
  EXPECT_LT(seconds, 10.0);
}

}  // namespace
}  // namespace fenrik
