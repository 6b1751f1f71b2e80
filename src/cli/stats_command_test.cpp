// End-to-end tests of `fenrik-cli stats`: the binary named by FENRIK_CLI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/cli_runner.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"
#include "testing/test_paths.h"

namespace fenrik::cli {
namespace {

using testing_support::CliResult;
using testing_support::LogText;
using testing_support::RunCli;
using testing_support::TemporaryFolder;
using testing_support::TestMessage;

// Gives the bytes of a u8 literal as a std::string, so they can be compared with the captured
// output.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Two authors with one post each, with bodies of 30 and 45 characters, on 1997/03/01 (a Saturday)
// and 1997/03/02 (a Sunday).
std::string TwoMessageLog() {
  TestMessage first{1, "ABC00001", "ONE", "97/03/01 10:00", 30};
  TestMessage second{2, "XYZ00002", "TWO", "97/03/02 11:00", 45};
  return LogText({first, second});
}

// With one post each, both authors rank 1 by posts. The bracketed figures rank them by characters,
// 45 before 30. The total of 75 characters over 2 posts gives an average of 37, truncated.
TEST(StatsCommandTest, PostsOrderWithWeekdayGraphInCp932) {
  TemporaryFolder folder;
  const std::string log = folder.Write("a.log", TwoMessageLog());
  // The report options after the file operand are still read.
  const CliResult result = RunCli({"stats", "--encoding", "cp932", log, "--order=posts", "--graphs", "w"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  const std::string expected =
      "【発言数順集計】\n"
      "===========================================================================\n"
      "順位      ＩＤ  ハンドル           発言数       発言文字数       平均文字数\n"
      "*-------------------------------------------------------------------------*\n"
      "   1  ABC00001  ONE                     1         30(   2)         30(   2)\n"
      "   1  XYZ00002  TWO                     1         45(   1)         45(   1)\n"
      "---------------------------------------------------------------------------\n"
      "合計      2 人                          2         75               37\n"
      "*-------------------------------------------------------------------------*\n"
      "最高文字数発言 #00002( 1)97/03/02 11:00 XYZ00002 TWO                 45文字\n"
      "===========================================================================\n"
      "\n"
      "【曜日別発言集計】\n"
      "===============================================================================\n"
      "時|発言数| * = 1\n"
      "--+------+---------------------------------------------------------------------\n"
      "日|     1|*\n"
      "月|     0|\n"
      "火|     0|\n"
      "水|     0|\n"
      "木|     0|\n"
      "金|     0|\n"
      "土|     1|*\n"
      "-------------------------------------------------------------------------------\n";
  EXPECT_EQ(result.out, expected);
}

// Without --encoding the output is UTF-8, and with no --order the report is the character-count
// one. Finding no two LFs in a row shows that blank lines also end with CR LF.
TEST(StatsCommandTest, Utf8AndCrLfOutput) {
  TemporaryFolder folder;
  const std::string log = folder.Write("a.log", TwoMessageLog());
  const CliResult result = RunCli({"stats", "--crlf", "--graphs", "dm", log});
  EXPECT_EQ(result.exit_status, 0);
  ASSERT_TRUE(result.out.starts_with(Utf8(u8"【発言文字数順集計】\r\n")));
  EXPECT_NE(result.out.find(Utf8(u8"\r\n97/03/01(土)|     1|*\r\n97/03/02(日)|     1|*\r\n")),
            std::string::npos);
  // Both posts fall in 1997/03, so the month graph shows 2 and two stars.
  EXPECT_NE(result.out.find(Utf8(u8"\r\n   1997/03  |     2|**\r\n")), std::string::npos);
  EXPECT_EQ(result.out.find("\n\n"), std::string::npos);
}

// The last period option decides the mode. The first two cases select message 2 (45 characters)
// and message 1 (30). In the third, --numbers comes last and selects both; in the fourth, --dates
// comes last and leaves only message 2.
TEST(StatsCommandTest, PeriodOptionsLastOneSetsTheMode) {
  TemporaryFolder folder;
  const std::string log = folder.Write("a.log", TwoMessageLog());
  struct Case {
    std::vector<std::string> options;
    std::string totals;
  };
  const Case cases[] = {
      {{"--numbers", "00002..00002"}, "合計      1 人                            45       1               45"},
      {{"--dates", "1997/03/01..1997/03/01"}, "合計      1 人                            30       1               30"},
      {{"--dates", "1997/03/01..1997/03/01", "--numbers", "1..2"},
       "合計      2 人                            75       2               37"},
      {{"--numbers", "1..1", "--dates", "1997/03/02..1997/03/31"},
       "合計      1 人                            45       1               45"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"stats", "--encoding", "cp932", log};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exit_status, 0);
    // On failure, the case is named by its first option.
    EXPECT_NE(result.out.find("\n" + c.totals + "\n"), std::string::npos) << c.options[0];
  }
}

// Without -D the text after the delimiter line is counted too (14). With -D counting stops at the
// delimiter, leaving the title's 2 characters plus the body's 4, which makes 6.
TEST(StatsCommandTest, DelimiterSwitchEndsMessages) {
  TemporaryFolder folder;
  // Title "Hi" (2) + body "abcd" (4), then a delimiter line and more text.
  const std::string log = folder.Write(
      "d.log", "00001/00001 ABC00001  ONE              Hi\r\n( 1)   97/03/01 10:00\r\nabcd\r\n \bEFGH\r\nijkl\r\n");
  const std::string plain = RunCli({"stats", "--encoding", "cp932", log}).out;
  const std::string switched = RunCli({"stats", "--encoding", "cp932", "-D", log}).out;
  EXPECT_NE(plain.find("\n   1  ABC00001  ONE                       14 "), std::string::npos);
  EXPECT_NE(switched.find("\n   1  ABC00001  ONE                        6 "), std::string::npos);
}

// Cases include an unknown graph letter, a bad order, a missing option value, no operands, an
// unknown option, an impossible date and a range written with a dash. Each must exit 2 with stdout
// empty.
TEST(StatsCommandTest, WrongUsageExitsWithTwo) {
  TemporaryFolder folder;
  const std::string log = folder.Write("a.log", TwoMessageLog());
  const std::vector<std::vector<std::string>> cases = {
      {"stats", "--graphs", "dx", log},       {"stats", "--graphs", "D", log},
      {"stats", "--order", "average", log},   {"stats", "--order"},
      {"stats"},                              {"stats", "--colour", log},
      {"stats", "--dates", "1997/02/30..1997/03/01", log},
      {"stats", "--numbers", "1-5", log},
  };
  for (const auto& args : cases) {
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exit_status, 2) << args.back();
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(result.err.empty());
  }
}

// In each case the bad common option comes first on the line, yet the own option's message is
// reported. RunStats reads --order and --graphs before ReadCommonReportOptions.
TEST(StatsCommandTest, TheCommandsOwnOptionsAreCheckedBeforeTheCommonOnes) {
  TemporaryFolder folder;
  const std::string log = folder.Write("a.log", TwoMessageLog());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"stats", "--dates", "1997/02/30..1997/03/01", "--order", "average", log}, "--order must be chars or posts"},
      {{"stats", "--numbers", "1-5", "--graphs", "x", log}, "--graphs takes any of the letters d m h w"},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  }
}

// A missing file, and a log whose second message has an impossible date, both exit 1 with the
// exact message on stderr.
TEST(StatsCommandTest, RunErrorsExitWithOne) {
  TemporaryFolder folder;
  const std::string good = folder.Write("a.log", TwoMessageLog());
  TestMessage impossible;
  impossible.when = "97/02/30 10:00";
  const std::string bad = folder.Write("bad.log", LogText({TestMessage{}, impossible}));
  const std::string missing = folder.path() + "/missing.log";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"stats", good, missing}, Utf8(u8"ﾌｧｲﾙ ") + missing + Utf8(u8" は開けません\n")},
      {{"stats", "--graphs", "dmhw", bad, good},
       Utf8(u8"'1997/02/30 10:00:00' は日付または時刻ではありません\n")},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");  // the files are all read before the report is written
  }
}

// For the bundled samples, only success and the presence of the weekday graph are checked.
TEST(StatsCommandTest, BundledSamplesInBothOrdersWithAllGraphs) {
  for (const char* order : {"chars", "posts"}) {
    const CliResult result =
        RunCli({"stats", "--order", order, "--graphs", "dmhw", fenrik::testing_support::SamplePath("fsample1.log"),
                fenrik::testing_support::SamplePath("froom3.log"), fenrik::testing_support::SamplePath("foldpc.log")});
    EXPECT_EQ(result.exit_status, 0) << order;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find(Utf8(u8"【曜日別発言集計】")), std::string::npos);
  }
}

}  // namespace
}  // namespace fenrik::cli
