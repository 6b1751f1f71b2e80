/*
 * Tests for the log rewrite run by LogOut, which reads a message log, writes a filtered and
 * cleaned copy to the output file and reports description lines to a ReportSink. Each fixture test
 * writes the log into a temporary folder as in.log, runs LogOut and compares out.log byte for
 * byte. It also checks the lines the sink received and the file names left in the folder. The
 * cases cover input checks that refuse before any work, and the first output line taken from a
 * forum header. They also cover how messages are cut out, number and date periods, deleted
 * messages, header alignment, recounted comment counts, per-line clean-ups, reading in fixed-size
 * pieces and from a pipe, and failures that must leave an old output untouched.
 */
#include "reports/log_rewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "logmodel/messages.h"
#include "logmodel/text_format.h"
#include "reports/title_list.h"
#include "testing/title_fixtures.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"

namespace fenrik {
namespace {

namespace fs = std::filesystem;

using testing_support::CommentTo;
using testing_support::DateLine;
using testing_support::ExampleLog;
using testing_support::Header3;
using testing_support::Header5;
using testing_support::Log;
using testing_support::TemporaryFolder;

// Collects every line LogOut appends, in order, so a test can compare the whole description;
// status updates are dropped.
class LinesSink : public ReportSink {
 public:
  void AppendLine(std::string_view line) override { lines.emplace_back(line); }
  void SetStatus(std::string_view) override {}
  // Lines accumulate across runs through the same sink, so a test that reruns must clear them
  // before checking again.
  std::vector<std::string> lines;
};

// A folder of its own for every test, removed afterwards.
class LogRewriteTest : public testing::Test {
 protected:
  // Settings reading in.log and writing out.log, the window's defaults otherwise.
  ProcessingSettings Settings() const {
    // Start and end date both equal the run date; the number range keeps its default, which the
    // example's description shows as #00001 to #65000.
    ProcessingSettings settings;
    // The first member is the real path and the second the display text that LogOut puts into its
    // messages.
    settings.InputFile = {folder_.Path("in.log"), "in.log"};
    settings.OutputFile = {folder_.Path("out.log"), "out.log"};
    settings.StartDate = RunDate();
    settings.EndDate = RunDate();
    return settings;
  }
  // Fixed run date 1998/05/10 09:30; the rewritten forum header line takes its date from it, which
  // is why expected first lines read 98/05/10.
  static DateTime RunDate() { return *DateTime::FromParts(1998, 5, 10, 9, 30); }

  // Rewrites `log` with `settings` and returns the output file.
  std::string Rewrite(const std::string& log, const ProcessingSettings& settings) {
    // Each call overwrites in.log and, on success, out.log, so one test may rewrite several times;
    // the sink keeps the lines of earlier calls.
    folder_.Write("in.log", log);
    LogOut(settings, RunDate(), false, sink_);
    return folder_.Read("out.log");
  }

  TemporaryFolder folder_;
  LinesSink sink_;
};

// ---- the worked example ----------------------------------------------------

TEST_F(LogRewriteTest, ExampleGivesTheExactFileAndResultView) {
  const std::string log = ExampleLog();
  // Guards the fixture: if ExampleLog changes length, the exact expected output below no longer
  // describes it.
  ASSERT_EQ(log.size(), 225u);
  ProcessingSettings settings = Settings();
  // Only the display texts change while the real paths stay in the folder; the description lines
  // show that LogOut reports the texts, not the paths.
  settings.InputFile.text = "C:\\LOG\\MES_01.LOG";
  settings.OutputFile.text = "C:\\LOG\\OUT.LOG";
  settings.AlignLastNumber = true;
  settings.LastNumberText = "00500";
  settings.RecountComments = true;

  // Message 00124 comments on 00123, so with RecountComments the first date line carries a count
  // of one, and the forum header line carries the run date.
  EXPECT_EQ(Rewrite(log, settings),
            "- FSAMPLE MES(3):雑談 98/05/10 -\r\n"
            "00123/00500 XYZ12345  ぽち             テストの件\r\n"
            "(12)   98/04/01 12:34                     コメント数：1\r\n"
            "本文の一行目です。\r\n"
            "00124/00500 XYZ67890  たま             Re: テストの件\r\n"
            "( 3)   98/04/01 13:05  00123へのコメント\r\n");
  // The options appear in a fixed order between the file names and the start line; the empty line
  // and the closing line follow only a successful run.
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{
                             "C:\\LOG\\MES_01.LOG を",
                             "C:\\LOG\\OUT.LOGに",
                             "  ヘッダの最終発言番号を 00500 に揃え",
                             "  番号指定：#00001 ～ #65000",
                             "  コメント数は再計算して",
                             "  会議室ヘッダはそのままで、",
                             "ログを加工して出力します...",
                             "",
                             ".....終了！",
                         }));
  // Only input and output remain, so no temporary file survives a successful run.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"in.log", "out.log"}));
}

TEST_F(LogRewriteTest, DescriptionNamesEveryChosenOption) {
  ProcessingSettings settings = Settings();
  // With all four clean-ups chosen they share one line, joined by " : " in the order delimiters,
  // EOF, TAB, line-end blanks.
  settings.RemoveDelimiters = settings.RemoveEof = settings.RemoveTabs = settings.TrimLineEnds = true;
  settings.SkipDeleted = true;
  // ForumHeaders 1 gives the line about removing every forum header, and PeriodKind 1 turns the
  // period line from numbers to dates, printed with two-digit years.
  settings.ForumHeaders = 1;
  settings.PeriodKind = 1;
  // The 13:00 time of day on the start date does not show in the description.
  settings.StartDate = *DateTime::FromParts(1987, 4, 1, 13, 0);
  settings.EndDate = *DateTime::FromParts(2001, 12, 31);
  Rewrite("", settings);
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{
                             "in.log を",
                             "out.logに",
                             "  デリミタを削除 : EOFを削除 : TABを削除 : 行末空白を削除",
                             "  日付指定：87/04/01 ～ 01/12/31",
                             "  削除発言は出力しないで",
                             "  会議室ヘッダを全て削除して、",
                             "ログを加工して出力します...",
                             "",
                             ".....終了！",
                         }));

  // Drop the first run's lines so that index 2 below belongs to the second run.
  sink_.lines.clear();
  settings = Settings();
  settings.TrimLineEnds = true;
  Rewrite("", settings);
  // A single chosen clean-up stands alone, with no separator.
  EXPECT_EQ(sink_.lines.at(2), "  行末空白を削除");
}

// ---- the checks before anything is done -----------------------------------

TEST_F(LogRewriteTest, FileNameChecksRefuseBeforeAnythingChanges) {
  folder_.Write("in.log", Log({Header5("00001", "題名"), DateLine("98/04/01 12:34")}));
  folder_.Write("other.log", "old");
  // An absolute symbolic link, a relative one resolved against the link's own folder and a hard
  // link all name the same file as in.log.
  ASSERT_EQ(::symlink(folder_.Path("in.log").c_str(), folder_.Path("link.log").c_str()), 0);
  ASSERT_EQ(::symlink("in.log", folder_.Path("relative-link.log").c_str()), 0);
  ASSERT_EQ(::link(folder_.Path("in.log").c_str(), folder_.Path("hard.log").c_str()), 0);
  struct Case {
    std::string input, output, message;
  };
  // Each case must throw InputCheckError with its message; an empty input name is reported first,
  // even when the output is empty too.
  const Case cases[] = {
      {"", folder_.Path("out.log"), "入力ﾛｸﾞﾌｧｲﾙ名が指定されていません"},
      {folder_.Path("in.log"), "", "出力先が指定されていません"},
      {"", "", "入力ﾛｸﾞﾌｧｲﾙ名が指定されていません"},
      {folder_.Path("in.log"), folder_.Path("in.log"), "入力ログﾌｧｲﾙ名と出力先が同じです"},
      // The same text is refused even when no such file exists.
      {folder_.Path("none.log"), folder_.Path("none.log"), "入力ログﾌｧｲﾙ名と出力先が同じです"},
      // Different names of one existing file.
      {folder_.Path("in.log"), folder_.path() + "/./in.log", "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {folder_.Path("in.log"), folder_.Path("link.log"), "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {folder_.Path("link.log"), folder_.Path("in.log"), "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {folder_.Path("relative-link.log"), folder_.Path("in.log"), "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {folder_.Path("hard.log"), folder_.Path("in.log"), "入力ログﾌｧｲﾙ名と出力先が同じです"},
  };
  const std::string before = folder_.Read("in.log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    ProcessingSettings settings = Settings();
    settings.InputFile = {c.input, c.input};
    settings.OutputFile = {c.output, c.output};
    LinesSink sink;
    try {
      LogOut(settings, RunDate(), false, sink);
      ADD_FAILURE() << "no refusal";
    } catch (const InputCheckError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    // The checks run before LogOut writes any description line.
    EXPECT_TRUE(sink.lines.empty());
  }
  // in.log is unchanged, and no case created out.log or any other file.
  EXPECT_EQ(folder_.Read("in.log"), before);
  EXPECT_EQ(folder_.Names(),
            (std::vector<std::string>{"hard.log", "in.log", "link.log", "other.log", "relative-link.log"}));
}

// On a case-sensitive file system IN.LOG and in.log are two files, so the same-file check must let
// them pass; a log of one message comes out unchanged.
TEST_F(LogRewriteTest, NamesDifferingOnlyInCaseAreDifferentFiles) {
  folder_.Write("IN.LOG", Log({Header5("00001", "題名"), DateLine("98/04/01 12:34")}));
  ProcessingSettings settings = Settings();
  settings.InputFile = {folder_.Path("IN.LOG"), "IN.LOG"};
  settings.OutputFile = {folder_.Path("in.log"), "in.log"};
  LogOut(settings, RunDate(), false, sink_);
  EXPECT_EQ(folder_.Read("in.log"), folder_.Read("IN.LOG"));
}

// ---- the first output line --------------------------------------------------

TEST_F(LogRewriteTest, FirstLineComesFromTheForumHeader) {
  const std::string message = Log({Header5("00001", "題名"), DateLine("98/04/01 12:34")});
  const std::string yy = "- FSAMPLE MES(3):雑談 98/04/01 -";
  const std::string yyyy = "- FSAMPLE MES(3):雑談 1998/04/01 -";
  struct Case {
    const char* what;
    std::string log;
    std::string expected;
  };
  // A two-digit-year forum header anywhere, even inside a message body, gives the first output
  // line with the run date. A four-digit one counts only as the log's very first line and keeps
  // four digits. The first match wins. Without one no first line is written, and lines outside
  // messages are dropped.
  const Case cases[] = {
      {"no header at all", "本文だけ\r\nもう一行\r\n", ""},
      {"no message, forum header", Log({"前置き", yy, "後書き"}), "- FSAMPLE MES(3):雑談 98/05/10 -\r\n"},
      {"four-digit first line", Log({yyyy}) + message,
       "- FSAMPLE MES(3):雑談 1998/05/10 -\r\n" + message},
      {"four-digit further down is not used", Log({"前置き", yyyy}) + message, message},
      {"a later two-digit one is", Log({"前置き", yyyy, yy}) + message,
       "- FSAMPLE MES(3):雑談 98/05/10 -\r\n" + message},
      {"the first two-digit one wins", Log({yy, "- FOTHER MES(9):別 97/01/01 -"}),
       "- FSAMPLE MES(3):雑談 98/05/10 -\r\n"},
      {"a header inside a message gives the first line and stays in the body",
       Log({Header5("00001", "題名"), DateLine("98/04/01 12:34"), yy}),
       "- FSAMPLE MES(3):雑談 98/05/10 -\r\n" + Log({Header5("00001", "題名"), DateLine("98/04/01 12:34"), yy})},
      {"empty log", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Rewrite(c.log, Settings()), c.expected);
  }
}

// ForumHeaders 1 keeps the generated first line and four-digit-year headers but drops every later
// two-digit-year header from the body, whatever its forum; with 0 only the log's first line is
// replaced.
TEST_F(LogRewriteTest, ForumHeaderRemovalKeepsTheFirstLine) {
  const std::string yy = "- FSAMPLE MES(3):雑談 98/04/01 -";
  const std::string yyyy = "- FSAMPLE MES(3):雑談 1998/04/02 -";
  const std::string log = Log({yy, Header5("00001", "題名"), DateLine("98/04/01 12:34"), "本文", yy,
                               "- FOTHER MES(4):別 98/04/03 -", yyyy, "続き"});
  ProcessingSettings settings = Settings();
  settings.ForumHeaders = 1;
  EXPECT_EQ(Rewrite(log, settings),
            Log({"- FSAMPLE MES(3):雑談 98/05/10 -", Header5("00001", "題名"), DateLine("98/04/01 12:34"),
                 "本文", yyyy, "続き"}));
  settings.ForumHeaders = 0;
  // yy.size() + 2 skips the first line and its CR LF, so everything after it must come out
  // unchanged.
  EXPECT_EQ(Rewrite(log, settings), Log({"- FSAMPLE MES(3):雑談 98/05/10 -"}) +
                                        log.substr(yy.size() + 2));
}

TEST_F(LogRewriteTest, ForumHeaderRemovalLooksAtTheCleanedLine) {
  // Trailing blanks hide the header shape until the line ends are trimmed.
  const std::string padded = "- FSAMPLE MES(3):雑談 98/04/01 -  ";
  const std::string log = Log({Header5("00001", "題名"), DateLine("98/04/01 12:34"), padded});
  ProcessingSettings settings = Settings();
  settings.ForumHeaders = 1;
  EXPECT_EQ(Rewrite(log, settings), Log({Header5("00001", "題名"), DateLine("98/04/01 12:34"), padded}));
  settings.TrimLineEnds = true;
  // Trimming happens before the header test, so the trimmed line is recognised and removed.
  EXPECT_EQ(Rewrite(log, settings), Log({Header5("00001", "題名"), DateLine("98/04/01 12:34")}));
}

// ---- cutting the log into messages ------------------------------------------

TEST_F(LogRewriteTest, HeaderAfterHeaderLosesBothMessages) {
  const std::string log = Log({
      "前置きは書かれない",
      Header5("00001", "一つ目"), DateLine("98/04/01 12:00"), "一の本文",
      Header5("00002", "二つ目"),
      Header5("00003", "三つ目"), DateLine("98/04/01 12:02"), "落ちる本文",
      Header5("00004", "四つ目"), DateLine("98/04/01 12:03"), "四の本文",
      Header3("005", "三桁"),  // last line: a header without its date line
  });
  // The preamble, 00002 without a date line, 00003 that follows it (body included) and the closing
  // three-digit header without a date line are all dropped; only 00001 and 00004 remain.
  EXPECT_EQ(Rewrite(log, Settings()),
            Log({Header5("00001", "一つ目"), DateLine("98/04/01 12:00"), "一の本文", Header5("00004", "四つ目"),
                 DateLine("98/04/01 12:03"), "四の本文"}));
}

// The two readings of a log differ here on purpose: the message list (and so
// the title list) passes over a two-digit-year forum header line between a
// header and its date line and lists the message; the rewrite drops a header
// whose date line does not follow it directly.
TEST_F(LogRewriteTest, ForumHeaderBetweenHeaderAndDateLineDropsTheMessage) {
  const std::string log = Log({Header5("00001", "題名"), "- FSAMPLE MES(3):雑談 98/04/01 -",
                               DateLine("98/04/01 12:00"), "本文", Header5("00002", "次"),
                               DateLine("98/04/01 12:01")});
  // The rewrite drops 00001 and its body, yet the forum header between its header and date line
  // still gives the first output line.
  EXPECT_EQ(Rewrite(log, Settings()),
            Log({"- FSAMPLE MES(3):雑談 98/05/10 -", Header5("00002", "次"), DateLine("98/04/01 12:01")}));

  title_testing::RecordingSink titles;
  // The title list reads the in.log left by Rewrite and lists both messages.
  MakeTitleList(title_testing::RunOver({title_testing::Entry(folder_.Path("in.log"))}), TitleLayout::kNifty, titles);
  EXPECT_EQ(titles.lines, (std::vector<std::string>{
                              "",
                              "《in.log》",
                              "番号   ID       登録日      TO     CO 題名",
                              "     1 XYZ12345 04/01 12:00         0 題名",
                              "     2 XYZ12345 04/01 12:01         0 次",
                          }));
}

// ---- period filters -----------------------------------------------------------

TEST_F(LogRewriteTest, NumberPeriodIsInclusive) {
  // Five- and three-digit headers are mixed; 011 is compared as the number 11.
  const std::string log = Log({Header5("00009", "九"), DateLine("98/04/01 12:00"), "本文九",
                               Header5("00010", "十"), DateLine("98/04/01 12:01"), "本文十",
                               Header3("011", "十一"), DateLine("98/04/01 12:02"), "本文十一",
                               Header5("00012", "十二"), DateLine("98/04/01 12:03")});
  struct Case {
    std::string from, to, expected;
  };
  // Both bounds are inclusive; a start above the end lets nothing through, and with no forum
  // header in this log the output is empty.
  const Case cases[] = {
      {"00010", "00011",
       Log({Header5("00010", "十"), DateLine("98/04/01 12:01"), "本文十", Header3("011", "十一"),
            DateLine("98/04/01 12:02"), "本文十一"})},
      {"00001", "65000", log},
      {"00012", "00012", Log({Header5("00012", "十二"), DateLine("98/04/01 12:03")})},
      {"00011", "00010", ""},  // start after end: nothing passes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + ".." + c.to);
    ProcessingSettings settings = Settings();
    settings.StartNumberText = c.from;
    settings.EndNumberText = c.to;
    EXPECT_EQ(Rewrite(log, settings), c.expected);
  }
}

// The year 86 is read as 2086 and 87 as 1987, so the 2086 window picks m86 and the 1987 window
// picks m87.
TEST_F(LogRewriteTest, DatePeriodUsesTheTwoDigitYearRuleAndWholeDays) {
  const std::string m86 = Log({Header5("00001", "八六"), DateLine("86/06/01 00:00"), "本文"});
  const std::string m87 = Log({Header5("00002", "八七"), DateLine("87/06/01 00:00"), "本文"});
  const std::string last = Log({Header5("00003", "大晦日"), DateLine("98/12/31 23:59"), "本文"});
  const std::string next = Log({Header5("00004", "元日"), DateLine("99/01/01 00:00"), "本文"});
  const std::string first = Log({Header5("00005", "初日"), DateLine("98/12/01 00:00")});
  const std::string log = m86 + m87 + last + next + first;
  struct Case {
    DateTime from, to;
    std::string expected;
  };
  // In the case with times of day, the 18:00 start still admits the 00:00 message of 98/12/01 and
  // the 08:00 end still admits 23:59 on 98/12/31.
  const Case cases[] = {
      {*DateTime::FromParts(1987, 1, 1), *DateTime::FromParts(1987, 12, 31), m87},
      {*DateTime::FromParts(2086, 1, 1), *DateTime::FromParts(2086, 12, 31), m86},
      {*DateTime::FromParts(1998, 12, 1), *DateTime::FromParts(1998, 12, 31), last + first},
      // The pickers' time of day plays no part.
      {*DateTime::FromParts(1998, 12, 1, 18, 0), *DateTime::FromParts(1998, 12, 31, 8, 0), last + first},
      {*DateTime::FromParts(1999, 1, 1), *DateTime::FromParts(2000, 1, 1), next},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDateTime("yyyy/mm/dd", c.from));
    ProcessingSettings settings = Settings();
    settings.PeriodKind = 1;
    settings.StartDate = c.from;
    settings.EndDate = c.to;
    // The number range is ignored while the period is by date.
    settings.StartNumberText = "00004";
    settings.EndNumberText = "00004";
    EXPECT_EQ(Rewrite(log, settings), c.expected);
  }
}

// ---- deleted messages -----------------------------------------------------------

TEST_F(LogRewriteTest, SkipDeletedDropsBothKindsWithTheirBodies) {
  // The poster-deleted title and the three-digit header whose third argument is asterisks both
  // count as deleted; a title only resembling the deleted form is kept.
  const std::string kept = Log({Header5("00001", "普通の題"), DateLine("98/04/01 12:00"), "残る"});
  const std::string by_poster = Log({Header5("00002", "発言者削除"), DateLine("98/04/01 12:01"), "消える"});
  const std::string by_sysop = Log({Header3("003", "題", "********"), DateLine("98/04/01 12:02"), "消える"});
  const std::string similar = Log({Header5("00004", "発言者の削除"), DateLine("98/04/01 12:03"), "残る"});
  const std::string log = kept + by_poster + by_sysop + similar;
  ProcessingSettings settings = Settings();
  EXPECT_EQ(Rewrite(log, settings), log);
  settings.SkipDeleted = true;
  EXPECT_EQ(Rewrite(log, settings), kept + similar);
}

// ---- last-number alignment -------------------------------------------------------

TEST_F(LogRewriteTest, LastNumberAlignmentInBothLayouts) {
  struct Case {
    std::string text, five, three;
  };
  // Five-digit headers take the text as given; three-digit headers take its value in three digits,
  // capped at 999, e.g. 00007 gives 007 and 01000 gives 999.
  const Case cases[] = {
      {"00500", "00500", "500"},
      {"00999", "00999", "999"},
      {"00007", "00007", "007"},
      {"01000", "01000", "999"},
      {"65000", "65000", "999"},
  };
  const std::string log = Log({Header5("00001", "五桁"), DateLine("98/04/01 12:00"), Header3("002", "三桁"),
                               DateLine("98/04/01 12:01")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ProcessingSettings settings = Settings();
    settings.AlignLastNumber = true;
    settings.LastNumberText = c.text;
    EXPECT_EQ(Rewrite(log, settings),
              Log({Header5("00001", "五桁", "XYZ12345", c.five), DateLine("98/04/01 12:00"),
                   Header3("002", "三桁", "XYZ12345", c.three), DateLine("98/04/01 12:01")}));
  }
  // Without the option the headers stay as they are.
  EXPECT_EQ(Rewrite(log, Settings()), log);
}

// ---- recounted comment counts ------------------------------------------------------

TEST_F(LogRewriteTest, RecountedCountGoesIntoTheThreeDateLineShapes) {
  // Three date line shapes accept a count: the bare 21-byte one, the 40-byte one ending in a
  // comment target, and the 54-byte one already ending in the count label with no number.
  const std::string counted40 = DateLine("98/04/01 12:00", CommentTo("00099"));
  ASSERT_EQ(counted40.size(), 40u);
  const std::string shape54 = DateLine("98/04/01 12:00", CommentTo("00099") + "  コメント数：");
  ASSERT_EQ(shape54.size(), 54u);
  const std::string longer = shape54 + "7";
  const std::string bare = DateLine("98/04/01 12:00");
  const std::string odd = DateLine("98/04/01 12:00", "  ");  // 23 bytes
  struct Case {
    const char* what;
    std::string date_line;
    int comments;
    std::string expected;
  };
  // A 21-byte line gets 21 blanks and a 40-byte line two blanks before the label, so both put it
  // at byte 42 like the 54-byte shape; any other length, a count already present or zero comments
  // leaves the line alone.
  const Case cases[] = {
      {"21 bytes", bare, 2, bare + std::string(21, ' ') + "コメント数：2"},
      {"40 bytes", counted40, 3, counted40 + "  コメント数：3"},
      {"54 bytes", shape54, 12, shape54 + "12"},
      {"a count already there", longer, 3, longer},
      {"another length", odd, 3, odd},
      {"no comments", counted40, 0, counted40},
      {"no comments, 21 bytes", bare, 0, bare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log = Log({Header5("00100", "元"), c.date_line, "本文"});
    std::string comments;
    // Comments are numbered upward from 00101; three comments are 00101, 00102 and 00103, each
    // after 00100 and pointing to it.
    for (int i = 0; i < c.comments; ++i)
      comments += Log({Header5(Format("%.5d", {101 + i}), "Re: 元"),
                       DateLine("98/04/02 10:00", CommentTo("00100"))});
    ProcessingSettings settings = Settings();
    settings.RecountComments = true;
    EXPECT_EQ(Rewrite(log + comments, settings), Log({Header5("00100", "元"), c.expected, "本文"}) + comments);
    if (c.expected != c.date_line) {
      EXPECT_EQ(c.expected.find("コメント数："), 42u);  // columns 43-54
    }
    settings.RecountComments = false;
    // With the option off, the log passes unchanged.
    EXPECT_EQ(Rewrite(log + comments, settings), log + comments);
  }
}

TEST_F(LogRewriteTest, RecountUsesTheFirstMessageOfANumberAndOnlyLaterComments) {
  // 00010 is commented on before it stands (not counted) and twice after it;
  // the second message numbered 00010 gets the count of the first.
  const std::string log = Log({
      Header5("00009", "前"), DateLine("98/04/01 10:00", CommentTo("00010")),
      Header5("00010", "元"), DateLine("98/04/01 11:00"),
      Header5("00011", "一"), DateLine("98/04/01 12:00", CommentTo("00010")),
      Header5("00010", "重複"), DateLine("98/04/01 13:00"),
      Header5("00012", "二"), DateLine("98/04/01 14:00", CommentTo("00010")),
  });
  ProcessingSettings settings = Settings();
  settings.RecountComments = true;
  // Only 00011 and 00012 come after the first 00010; 00009's comment precedes it. The duplicate
  // also shows 2, though only 00012 follows it.
  const std::string two = DateLine("98/04/01 11:00") + std::string(21, ' ') + "コメント数：2";
  const std::string two_again = DateLine("98/04/01 13:00") + std::string(21, ' ') + "コメント数：2";
  EXPECT_EQ(Rewrite(log, settings),
            Log({Header5("00009", "前"), DateLine("98/04/01 10:00", CommentTo("00010")), Header5("00010", "元"), two,
                 Header5("00011", "一"), DateLine("98/04/01 12:00", CommentTo("00010")), Header5("00010", "重複"),
                 two_again, Header5("00012", "二"), DateLine("98/04/01 14:00", CommentTo("00010"))}));
}

// Compares CommentReCount on random lists with a direct count: each record's count is the number
// of later records whose CommentTo equals its Number.
TEST(CommentReCount, MatchesThePairwiseCountOnEveryRecord) {
  std::mt19937 random(7566);
  for (int round = 0; round < 50; ++round) {
    // Sizes run from 0 to 59, so the empty list is covered; numbers 0 to 19 repeat often, and
    // CommentTo values 20 and 21 match no record.
    MessageList list(random() % 60);
    for (MessageRecord& record : list) {
      record.Number = static_cast<int32_t>(random() % 20);
      record.CommentTo = static_cast<int32_t>(random() % 22);
      // A preset of 99 shows that every count is overwritten, zeros included.
      record.CommentCount = 99;
    }
    std::vector<int32_t> expected;
    for (size_t i = 0; i < list.size(); ++i) {
      int32_t count = 0;
      for (size_t j = i + 1; j < list.size(); ++j) count += list[j].CommentTo == list[i].Number;
      expected.push_back(count);
    }
    CommentReCount(list);
    for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i].CommentCount, expected[i]) << round << "/" << i;
  }
}

// ---- body clean-ups ------------------------------------------------------------------

TEST_F(LogRewriteTest, BodyCleanUpsInTheirFixedOrder) {
  // Bit flags for the four clean-ups so that a case can combine them.
  enum : unsigned { kTrim = 1, kEof = 2, kTab = 4, kDelim = 8 };
  struct Case {
    const char* what;
    unsigned options;
    std::string line, expected;
  };
  // Trim drops trailing blanks, TABs and control bytes. EOF and TAB removal drop those bytes
  // anywhere. Delimiter removal drops each blank followed by a backspace, repeating until none
  // remain, after the other removals. In "x  \b\by" the inner pair goes first, the outer blank
  // then meets the second backspace, and "xy" remains.
  const Case cases[] = {
      {"trim blank and TAB", kTrim, "abc \t", "abc"},
      {"trim control bytes", kTrim, "abc\x1a \x01", "abc"},
      {"trim keeps inner blanks", kTrim, " a b ", " a b"},
      {"trim to empty", kTrim, "  \t", ""},
      {"empty line stays", kTrim | kEof | kTab | kDelim, "", ""},
      {"EOF", kEof, "a\x1a" "b\x1a", "ab"},
      {"TAB", kTab, "\ta\tb", "ab"},
      {"delimiters", kDelim, " \bab \b", "ab"},
      {"a removal makes a new pair", kDelim, "x  \b\by", "xy"},
      {"nested pairs", kDelim, "   \b\b\bz", "z"},
      {"backspace alone stays", kDelim, "\b \b\b", "\b\b"},
      {"EOF removal comes before delimiters", kEof | kDelim, " \x1a\bz", "z"},
      {"TAB removal comes before delimiters", kTab | kDelim, " \t\bz", "z"},
      {"without EOF removal the pair is split", kDelim, " \x1a\bz", " \x1a\bz"},
      {"trim and delimiters together", kTrim | kDelim, " \bab \b ", "ab"},
      {"nothing chosen", 0, " \b\t\x1a ", " \b\t\x1a "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string head = Log({Header5("00001", "題名"), DateLine("98/04/01 12:00")});
    ProcessingSettings settings = Settings();
    settings.TrimLineEnds = c.options & kTrim;
    settings.RemoveEof = c.options & kEof;
    settings.RemoveTabs = c.options & kTab;
    settings.RemoveDelimiters = c.options & kDelim;
    // The second body line shows that trimming reaches every body line and that the other
    // clean-ups leave trailing blanks alone.
    EXPECT_EQ(Rewrite(head + c.line + "\r\n" + "次の行 \r\n", settings),
              head + c.expected + "\r\n" + (c.options & kTrim ? "次の行" : "次の行 ") + "\r\n");
  }
}

TEST_F(LogRewriteTest, CleanUpsLeaveHeaderAndDateLineAlone) {
  // TABs and trailing blanks in the header and the date line survive; only the body line is
  // cleaned.
  const std::string log = Log({Header5("00001", "題名\t "), DateLine("98/04/01 12:00", " \t"), "本文\t "});
  ProcessingSettings settings = Settings();
  settings.TrimLineEnds = settings.RemoveTabs = true;
  EXPECT_EQ(Rewrite(log, settings),
            Log({Header5("00001", "題名\t "), DateLine("98/04/01 12:00", " \t"), "本文"}));
}

TEST_F(LogRewriteTest, LineEndsOfAnyKindBecomeCrLf) {
  const std::string log = Header5("00001", "題名") + "\n" + DateLine("98/04/01 12:00") + "\r" + "一" + "\n\r" +
                          "二";  // LF CR is two line ends; no end after the last line
  // Each line end becomes CR LF, LF CR yields an empty line between, and the last line gains one
  // too.
  EXPECT_EQ(Rewrite(log, Settings()),
            Log({Header5("00001", "題名"), DateLine("98/04/01 12:00"), "一", "", "二"}));
}

// ---- logs read in pieces ------------------------------------------------------------

// A log with a little of everything: both header layouts, the three date line
// shapes, comments before and after their message, a deleted message, a
// forum header among the body lines, bytes the clean-ups remove, trailing
// blanks, a delimiter line and every kind of line end.
std::string MixedLog() {
  return Log({"- FSAMPLE MES(3):雑談 98/04/01 -", Header5("00001", "題名"), DateLine("98/04/01 12:00"),
              "本文\tの一行目 ", " \b消える区切り", "- FSAMPLE MES(3):雑談 98/04/01 -",
              Header3("002", "三桁", "XYZ12345", "045"), DateLine("98/04/01 12:01", CommentTo("00001")),
              "\x1a" "EOF付き", Header5("00003", "発言者削除"), DateLine("98/04/01 12:02", CommentTo("00001")),
              "消える本文", Header5("00004", "Re: 題名"),
              DateLine("98/04/01 12:03", CommentTo("00001") + "  コメント数："), "末尾に空白   "}) +
         Header5("00005", "改行いろいろ") + "\n" + DateLine("98/04/02 00:00", CommentTo("00004")) + "\r" +
         "一行目" + "\n\r" + "二行目\r\n" + Header5("00006", "最後") + "\r\n" + DateLine("98/04/02 01:00") +
         "\r\n" + "終わりに改行なし";
}

// Copy of the given settings with every rewrite option on, forum headers removed and the last
// number aligned to 00500.
ProcessingSettings EveryOption(ProcessingSettings settings) {
  settings.AlignLastNumber = true;
  settings.LastNumberText = "00500";
  settings.RemoveDelimiters = settings.RemoveEof = settings.RemoveTabs = settings.TrimLineEnds = true;
  settings.RecountComments = settings.SkipDeleted = true;
  settings.ForumHeaders = 1;
  return settings;
}

TEST_F(LogRewriteTest, WhereTheReadingPiecesEndChangesNothing) {
  // The log is read in pieces of 256 kB. Lines before the first header are
  // not written, so a filler of them puts the end of the first read where
  // wanted in the mixed log: just before, at and after each of its line ends
  // (a header, a date line, a body line or a CR LF split). The output must
  // stay that of the mixed log alone.
  constexpr size_t kPiece = size_t{1} << 18;
  const std::string log = MixedLog();
  std::vector<size_t> read_ends;  // bytes of the log in the first read
  // For a CR or LF at offset i, read ends i, i+1 and i+2 split before it, after it and one byte
  // later; keeping the list strictly increasing drops duplicates at adjacent line ends, and ends
  // past the log are skipped.
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i] == '\r' || log[i] == '\n')
      for (size_t end : {i, i + 1, i + 2})
        if (end >= 1 && end <= log.size() && (read_ends.empty() || read_ends.back() < end))
          read_ends.push_back(end);
  for (const ProcessingSettings& settings : {Settings(), EveryOption(Settings())}) {
    // The output of the log alone is the reference for every split.
    const std::string expected = Rewrite(log, settings);
    if (settings.RecountComments) {
      // Only 00001 has three comments (00002, 00003, 00004), so the recount took effect, and the
      // deleted 00003 still counts when it is skipped.
      ASSERT_NE(expected.find("コメント数：3"), std::string::npos);
    }
    for (size_t moved : read_ends) {
      std::string filler;
      while (filler.size() + 102 < kPiece - moved) filler += std::string(98, 'x') + "\r\n";
      filler += std::string(kPiece - moved - filler.size() - 2, 'y') + "\r\n";
      ASSERT_EQ(filler.size() + moved, kPiece);
      // The filler lies before any header, so it is not written and the output must equal the
      // reference.
      ASSERT_EQ(Rewrite(filler + log, settings), expected) << moved << " bytes in the first read";
    }
  }
}

TEST_F(LogRewriteTest, BodyLinesLongerThanAPieceAreCleanedWhole) {
  // Longer than a reading piece and than the output's blocks, with bytes to
  // remove spread over it; once in a written message, once in a skipped one.
  std::string long_line;
  std::string cleaned;
  for (int i = 0; i < 100000; ++i) {
    // Every piece holds a TAB, and every seventh piece a blank-backspace pair, so cleaning leaves
    // 本文x repeated.
    long_line += "本文\t" + std::string(i % 7 == 0 ? " \b" : "") + "x";
    cleaned += "本文x";
  }
  // Over 512 KiB, so the line spans more than two 256 kB reading pieces.
  ASSERT_GT(long_line.size(), size_t{1} << 19);
  // The written copy ends in two blanks that trimming must remove; the same long line sits in the
  // deleted 00002, which SkipDeleted drops.
  const std::string log = Log({Header5("00001", "題名"), DateLine("98/04/01 12:00"), long_line + "  ", "次",
                               Header5("00002", "発言者削除"), DateLine("98/04/01 12:01"), long_line,
                               Header5("00003", "三"), DateLine("98/04/01 12:02"), "残る"});
  ProcessingSettings settings = Settings();
  settings.RemoveTabs = settings.RemoveDelimiters = settings.TrimLineEnds = settings.SkipDeleted = true;
  EXPECT_EQ(Rewrite(log, settings), Log({Header5("00001", "題名"), DateLine("98/04/01 12:00"), cleaned, "次",
                                         Header5("00003", "三"), DateLine("98/04/01 12:02"), "残る"}));
  // Without clean-ups the long line goes out as it stands.
  EXPECT_EQ(Rewrite(log, Settings()), log);
}

TEST_F(LogRewriteTest, InputFromAPipeIsReadOnceAndGivesTheSameOutput) {
  const std::string log = MixedLog();
  const ProcessingSettings settings = EveryOption(Settings());
  const std::string expected = Rewrite(log, settings);
  // A FIFO can be read front to back only once, so the run must not reread or seek the input.
  ASSERT_EQ(::mkfifo(folder_.Path("pipe.log").c_str(), 0600), 0);
  // Opening the FIFO for writing blocks until LogOut opens it for reading, so the writer needs its
  // own thread.
  std::thread writer([&] { std::ofstream(folder_.Path("pipe.log"), std::ios::binary) << log; });
  ProcessingSettings from_pipe = settings;
  from_pipe.InputFile = {folder_.Path("pipe.log"), "pipe.log"};
  try {
    LogOut(from_pipe, RunDate(), false, sink_);
  } catch (const FenrikError& error) {
    ADD_FAILURE() << error.message();
  }
  writer.join();
  EXPECT_EQ(folder_.Read("out.log"), expected);
}

// ---- failures ------------------------------------------------------------------------

TEST_F(LogRewriteTest, FailedRunLeavesTheOldOutputAndNoTemporaryFile) {
  const std::string good = Log({Header5("00001", "題名"), DateLine("98/04/01 12:00"), "本文"});
  struct Case {
    const char* what;
    std::string log, message;
  };
  // An impossible date among valid messages must fail the run; the 86/13 case also shows the year
  // 86 printed as 2086.
  const Case cases[] = {
      {"impossible date in the middle",
       good + Log({Header5("00002", "二"), DateLine("98/02/30 12:00"), "本文"}) + good,
       "'1998/02/30 12:00:00' は日付または時刻ではありません"},
      // Only the rewrite sees this message (the list builder skips the forum
      // header and so loses the second header), so the run fails while
      // writing.
      {"impossible time seen only while writing",
       good + Log({Header5("00002", "二"), "- FSAMPLE MES(3):雑談 98/04/01 -", Header5("00003", "三"),
                   DateLine("99/01/01 24:00"), "本文"}),
       "'1999/01/01 24:00:00' は日付または時刻ではありません"},
      {"year 86 is 2086", good + Log({Header5("00002", "二"), DateLine("86/13/01 12:00")}),
       "'2086/13/01 12:00:00' は日付または時刻ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string old_output = "前の内容\r\nそのまま\r\n";
    // The old output must survive the failed run.
    folder_.Write("out.log", old_output);
    folder_.Write("in.log", c.log);
    LinesSink sink;
    try {
      LogOut(Settings(), RunDate(), false, sink);
      ADD_FAILURE() << "the run did not fail";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    // On failure out.log keeps its old content, no temporary file remains, and the description
    // stops at the start line.
    EXPECT_EQ(folder_.Read("out.log"), old_output);
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"in.log", "out.log"}));
    EXPECT_EQ(sink.lines.back(), "ログを加工して出力します...");  // no closing lines
  }
}

TEST_F(LogRewriteTest, ReplacesAnExistingOutputKeepingItsModeAndLinks) {
  const std::string log = Log({Header5("00001", "題名"), DateLine("98/04/01 12:00")});
  folder_.Write("target.log", "old");
  // target.log gets mode 0604, and out.log becomes a symbolic link to it.
  ASSERT_EQ(::chmod(folder_.Path("target.log").c_str(), 0604), 0);
  ASSERT_EQ(::symlink("target.log", folder_.Path("out.log").c_str()), 0);
  Rewrite(log, Settings());
  // The link itself survives; the new contents go into the file it points to, whose permission
  // bits are kept.
  EXPECT_TRUE(fs::is_symlink(folder_.Path("out.log")));
  EXPECT_EQ(folder_.Read("target.log"), log);
  struct stat st;
  ASSERT_EQ(::stat(folder_.Path("target.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"in.log", "out.log", "target.log"}));
}

TEST_F(LogRewriteTest, OutputThatCannotBeWrittenIsReported) {
  struct Case {
    std::string path, text;
  };
  // A path inside a folder that does not exist and the folder itself cannot be created as files;
  // /dev/full opens but fails on write, and is tried only where it is writable.
  std::vector<Case> cases = {
      {folder_.Path("missing/out.log"), "missing/out.log"},
      {folder_.path(), "the folder"},
  };
  if (::access("/dev/full", W_OK) == 0) cases.push_back({"/dev/full", "/dev/full"});
  folder_.Write("in.log", Log({Header5("00001", "題名"), DateLine("98/04/01 12:00"), "本文"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ProcessingSettings settings = Settings();
    settings.OutputFile = {c.path, c.text};
    LinesSink sink;
    try {
      LogOut(settings, RunDate(), false, sink);
      ADD_FAILURE() << "the write error was swallowed";
    } catch (const FenrikError& error) {
      // The message names the output by its display text.
      EXPECT_EQ(error.message(), CannotCreateMessage(c.text));
    }
    // Neither an output nor a temporary file is left in the folder.
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"in.log"}));
  }
}

TEST_F(LogRewriteTest, MissingInputIsReportedByItsName) {
  // in.log was never written here.
  ProcessingSettings settings = Settings();
  try {
    LogOut(settings, RunDate(), false, sink_);
    ADD_FAILURE() << "no error";
  } catch (const FenrikError& error) {
    // The input is named by its display text, and no file is created.
    EXPECT_EQ(error.message(), "ﾌｧｲﾙ in.log は開けません");
  }
  EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
}  // namespace fenrik
