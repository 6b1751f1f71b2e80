/*
 * Tests the title list report end to end over logs written to a scratch folder, and tests the
 * windowed comment recount on its own. The report tests run MakeTitleList through a recording sink
 * and compare every line and status text. The recount tests build records from number and
 * CommentTo pairs and compare the CommentCount each record gets. A random test checks both ways of
 * counting, the table and the sorted-reference search, against a direct scan.
 */
#include "reports/title_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/message_order.h"
#include "testing/title_fixtures.h"

namespace fenrik {
namespace {

using title_testing::Entry;
using title_testing::LogMessage;
using title_testing::LogText;
using title_testing::RecordingSink;
using title_testing::RunOver;
using title_testing::ScratchFolder;
using Lines = std::vector<std::string>;

// A file in number order scrambled: 100 answered by 101 (captured twice),
// 102 and 103; a message deleted by the SYSOP; one deleted by its poster.
std::string SampleLog() {
  // Fields per message: number, ID, handle, title, date line and the number it comments on (0
  // leaves the TO column blank).
  return LogText({
      {100, "ABC00001", "ぽち", "最初の話題", "98/04/01 12:34", 0},
      {101, "DEF00002", "たま", "Re: 最初", "98/04/01 13:05", 100},
      {103, "ABC00001", "ぽち", "Re: 2", "98/04/02 09:00", 100},
      {102, "GHI00003", "みけ", "Re: 3", "98/04/01 20:15", 100},
      {101, "DEF00002", "たま", "Re: 最初", "98/04/01 13:05", 100},
      {104, "********", "", "削除されました", "98/04/03 10:00", 0},
      {105, "DEF00002", "たま", "発言者削除", "98/04/03 11:00", 0},
  });
}

TEST(TitleList, NiftyModeRowsInNumberOrderWithRecountedComments) {
  ScratchFolder folder;
  // A file with no messages gets its status text but no lines, since the report returns before its
  // heading.
  const std::string empty = folder.Write("empty.log", "no messages here\r\n");
  const std::string log = folder.Write("a.log", SampleLog());
  RecordingSink sink;
  // CO of 100 is 4 because 101 twice, 102 and 103 all lie later and within 998 numbers; the sorted
  // rows put 102 before 103.
  MakeTitleList(RunOver({Entry(empty), Entry(log)}), TitleLayout::kNifty, sink);
  // The empty file writes nothing; the message captured twice is listed
  // twice and counted twice among the answers to 100.
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "《a.log》",
                            "番号   ID       登録日      TO     CO 題名",
                            "   100 ABC00001 04/01 12:34         4 最初の話題",
                            "   101 DEF00002 04/01 13:05 00100   0 Re: 最初",
                            "   101 DEF00002 04/01 13:05 00100   0 Re: 最初",
                            "   102 GHI00003 04/01 20:15 00100   0 Re: 3",
                            "   103 ABC00001 04/02 09:00 00100   0 Re: 2",
                            "   104 ******** 04/03 10:00         0 削除されました",
                            "   105 DEF00002 04/03 11:00         0 発言者削除",
                        }));
  // One status per ticked file in list order, then the empty text that clears it at the end of the
  // run.
  EXPECT_EQ(sink.statuses, (Lines{"empty.log を出力中...", "a.log を出力中...", ""}));
}

TEST(TitleList, BrowseModeRowsShowTheHandle) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", SampleLog());
  RecordingSink sink;
  MakeTitleList(RunOver({Entry(log)}), TitleLayout::kBrowse, sink);
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "《a.log》",
                            " 番号 登録日ID       発言者           題名",
                            "00100 04/01 ABC00001 ぽち             最初の話題",
                            "00101 04/01 DEF00002 たま             Re: 最初",
                            "00101 04/01 DEF00002 たま             Re: 最初",
                            "00102 04/01 GHI00003 みけ             Re: 3",
                            "00103 04/02 ABC00001 ぽち             Re: 2",
                            "00104 04/03 ********                  削除されました",
                            "00105 04/03 DEF00002 たま             発言者削除",
                        }));
}

TEST(TitleList, PeriodLimitsRowsButNotTheCommentCount) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", SampleLog());
  RunContext run = RunOver({Entry(log)});
  run.period.Mode = 2;
  run.period.NumFrom = "00100";
  run.period.NumTo = "00100";
  RecordingSink sink;
  MakeTitleList(run, TitleLayout::kNifty, sink);
  // Only 100 passes the number period, yet its CO stays 4, because the recount runs over all
  // records before rows are filtered.
  EXPECT_EQ(sink.lines, (Lines{"", "《a.log》", "番号   ID       登録日      TO     CO 題名",
                               "   100 ABC00001 04/01 12:34         4 最初の話題"}));

  // All messages outside the period: the heading and the header line only.
  run.period.Mode = 1;
  // Every message is dated 98/04/01 to 98/04/03, so none falls in this range; the heading lines
  // are still written because the file has messages.
  run.period.DateFrom = "1998/04/04";
  run.period.DateTo = "1998/04/30";
  RecordingSink outside;
  MakeTitleList(run, TitleLayout::kBrowse, outside);
  EXPECT_EQ(outside.lines, (Lines{"", "《a.log》", " 番号 登録日ID       発言者           題名"}));
}

TEST(TitleList, FailuresEndTheRunAndKeepTheLinesWritten) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", SampleLog());
  {
    RecordingSink sink;
    // The first file completes before the missing second one fails to open.
    RunContext run = RunOver({Entry(log), Entry(folder.path() + "/missing.log")});
    try {
      MakeTitleList(run, TitleLayout::kNifty, sink);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), "ﾌｧｲﾙ missing.log は開けません");
    }
    // 10 lines: the blank, the heading, the header and the seven rows of a.log, kept in the sink
    // after the throw.
    EXPECT_EQ(sink.lines.size(), 10u);
  }
  {
    RecordingSink sink;
    RunContext run = RunOver({Entry(log)});
    run.period.Mode = 2;
    run.period.NumFrom = "1x";
    try {
      MakeTitleList(run, TitleLayout::kNifty, sink);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), "'1x' は整数ではありません");
    }
    // The error comes after the blank, heading and header lines, before any row is written.
    EXPECT_EQ(sink.lines.size(), 3u);
  }
}

// Number and CommentTo of the records, in that (sorted) order.
std::vector<int32_t> Counts(const std::vector<std::pair<int32_t, int32_t>>& records) {
  // Builds records in the given order, which must already rise by Number, since
  // CountCommentsInWindow expects a sorted list.
  MessageList list;
  for (auto [number, comment_to] : records) {
    MessageRecord r;
    r.Number = number;
    r.CommentTo = comment_to;
    r.CommentCount = 77;  // replaced
    list.push_back(r);
  }
  std::vector<MessageRecord*> sorted = PointersOf(list);
  CountCommentsInWindow(sorted);
  std::vector<int32_t> counts;
  for (const MessageRecord* r : sorted) counts.push_back(r->CommentCount);
  return counts;
}

TEST(CountCommentsInWindow, CountsLaterAnswersWithin998Numbers) {
  // In the equal-numbers case 5 counts both 6s, and each 6 counts the 7 that names 6. For the
  // record captured twice, the first 5 skips its twin, whose CommentTo is 0.
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> records;
    std::vector<int32_t> counts;
  } cases[] = {
      {"three answers", {{100, 0}, {101, 100}, {150, 100}, {300, 100}}, {3, 0, 0, 0}},
      {"an answer 999 above is not counted", {{100, 0}, {101, 100}, {150, 100}, {1099, 100}}, {2, 0, 0, 0}},
      {"an answer exactly 998 above is", {{100, 0}, {101, 100}, {150, 100}, {1098, 100}}, {3, 0, 0, 0}},
      {"an earlier message naming it is not an answer", {{90, 100}, {100, 0}, {101, 100}}, {0, 1, 0}},
      {"equal numbers are each counted", {{5, 0}, {6, 5}, {6, 5}, {7, 6}}, {2, 1, 1, 0}},
      {"a record captured twice counts only later answers", {{5, 0}, {5, 0}, {6, 5}}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Counts(c.records), c.counts);
  }
}

TEST(CountCommentsInWindow, MatchesThePlainScanOnRandomLists) {
  // The fixed seed keeps the 200 rounds repeatable.
  std::mt19937 random(7);
  // From round 150 a jump of 3,000,000 makes high - low exceed 4n + 100000 for any n up to 400, so
  // those rounds take the search path.
  for (int round = 0; round < 200; ++round) {
    std::vector<std::pair<int32_t, int32_t>> records;
    int32_t number = 1;
    const int count = 1 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
      // Steps are mostly 0 to 2, and one in four is up to 599, so numbers repeat and windows hold
      // many records.
      number += static_cast<int32_t>(random() % 4 == 0 ? random() % 600 : random() % 3);
      // Later rounds spread the numbers too widely for a table of them.
      if (round >= 150 && random() % 50 == 0) number += 3000000;
      // A back of up to 1199 can name numbers past the 998 window, and a back of 0 names the
      // record's own number.
      const int32_t back = static_cast<int32_t>(random() % 1200);
      records.emplace_back(number, random() % 5 == 0 ? 0 : std::max(0, number - back));
    }
    std::vector<int32_t> plain;
    for (size_t i = 0; i < records.size(); ++i) {
      int32_t n = 0;
      for (size_t j = i + 1; j < records.size(); ++j) {
        // Numbers rise, so the first record more than 998 above ends the scan for i.
        if (records[j].first - records[i].first > 998) break;
        if (records[j].second == records[i].first) ++n;
      }
      plain.push_back(n);
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(Counts(records), plain);
  }
}

}  // namespace
}  // namespace fenrik
