// fenrik-cli process, end to end: the binary named by FENRIK_CLI is run in a
// folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "testing/cli_runner.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"

namespace {

using fenrik::testing_support::CliResult;
using fenrik::testing_support::CliRun;
using fenrik::testing_support::DateLine;
using fenrik::testing_support::ExampleLog;
using fenrik::testing_support::Header5;
using fenrik::testing_support::Log;
using fenrik::testing_support::RunCli;
using fenrik::testing_support::TemporaryFolder;

// What fenrik-cli prints: `lines`, each ended by LF.
std::string View(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A folder of its own for every test, removed afterwards.
class ProcessCommandTest : public testing::Test {
 protected:
  // Runs `fenrik-cli process ARGS` in the test's folder.
  CliResult Process(std::vector<std::string> args) const {
    // The subcommand goes first, so ARGS may mix options and operands in any order after it.
    args.insert(args.begin(), "process");
    CliRun run;
    // Relative names in ARGS resolve inside the test's folder.
    run.working_folder = folder_.path();
    return RunCli(args, run);
  }

  // A new folder for each test; every check of Names() relies on it starting empty.
  TemporaryFolder folder_;
};

// A forum header that, unlike the first line of a log, comes out of the rewrite unchanged unless
// headers are removed.
const std::string kForumHeader = "- FSAMPLE MES(3):雑談 98/04/01 -";

TEST_F(ProcessCommandTest, ExampleByteForByte) {
  // A name with backslashes is an ordinary file name here, so the paths of
  // the example can be given as they are.
  folder_.Write("C:\\LOG\\MES_01.LOG", ExampleLog());
  // Checks that the fixture is the expected example before its output is compared byte for byte.
  ASSERT_EQ(folder_.Read("C:\\LOG\\MES_01.LOG").size(), 225u);
  const std::vector<std::string> args = {"--now", "1998/05/10 21:00", "--align-last", "00500",
                                         "--recount-comments", "--output", "C:\\LOG\\OUT.LOG",
                                         "C:\\LOG\\MES_01.LOG"};
  // The first run uses CP932 and the second the default encoding; both must write the same file.
  std::vector<std::string> cp932_args = args;
  cp932_args.insert(cp932_args.begin(), "--encoding=cp932");
  CliResult result = Process(cp932_args);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, View({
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
  // The first header takes the date of --now, every header's last number becomes 00500, and
  // message 123 gains a recounted comment count of 1 from message 124's reply.
  const std::string expected_file = Log({
      "- FSAMPLE MES(3):雑談 98/05/10 -",
      "00123/00500 XYZ12345  ぽち             テストの件",
      "(12)   98/04/01 12:34                     コメント数：1",
      "本文の一行目です。",
      "00124/00500 XYZ67890  たま             Re: テストの件",
      "( 3)   98/04/01 13:05  00123へのコメント",
  });
  EXPECT_EQ(folder_.Read("C:\\LOG\\OUT.LOG"), expected_file);
  // No temporary or extra file may be left beside the input and the output.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"C:\\LOG\\MES_01.LOG", "C:\\LOG\\OUT.LOG"}));

  // The default encoding shows the same view in UTF-8 and writes the same file.
  ASSERT_EQ(::unlink(folder_.Path("C:\\LOG\\OUT.LOG").c_str()), 0);
  result = Process(args);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // In C++20 a u8 literal is a char8_t array, hence the cast; only the start of the view is
  // compared.
  const std::string utf8_start = reinterpret_cast<const char*>(u8"C:\\LOG\\MES_01.LOG を\nC:\\LOG\\OUT.LOGに\n  ヘッダ");
  EXPECT_EQ(result.out.substr(0, utf8_start.size()), utf8_start);
  EXPECT_EQ(folder_.Read("C:\\LOG\\OUT.LOG"), expected_file);
}

// Each case must fail with status 1 and its own message, print nothing to stdout, leave the input
// untouched and create no file.
TEST_F(ProcessCommandTest, FileNameChecksEndWithTheirMessage) {
  folder_.Write("a.log", ExampleLog());
  ASSERT_EQ(::symlink("a.log", folder_.Path("link.log").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases cover an empty input name, an empty output name, and both empty; in that last case
  // "--output=" sets an empty value, "--" makes "" an operand, and the input's message wins. The
  // rest reach the same file through ./, a symbolic link or an absolute path.
  const Case cases[] = {
      {{"--output", "out.log", ""}, "入力ﾛｸﾞﾌｧｲﾙ名が指定されていません"},
      {{"--output", "", "a.log"}, "出力先が指定されていません"},
      {{"--output=", "--", ""}, "入力ﾛｸﾞﾌｧｲﾙ名が指定されていません"},
      {{"--output", "a.log", "a.log"}, "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {{"--output", "./a.log", "a.log"}, "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {{"--output", "a.log", "./a.log"}, "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {{"--output", "link.log", "a.log"}, "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {{"--output", "a.log", "link.log"}, "入力ログﾌｧｲﾙ名と出力先が同じです"},
      {{"--output", folder_.path() + "/a.log", "a.log"}, "入力ログﾌｧｲﾙ名と出力先が同じです"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The trace names the output value and the input; for the --output= case the first of these is
    // "--".
    SCOPED_TRACE(args.at(1) + " " + args.back());
    args.insert(args.begin(), "--encoding=cp932");
    const CliResult result = Process(args);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, c.message + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(folder_.Read("a.log"), ExampleLog());
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"a.log", "link.log"}));
  }
}

// Usage errors end with status 2 before any file is touched. They cover missing or extra operands,
// an unknown option, values that are not numbers, a range without "..", an impossible or
// two-digit-year date, a single date, a bad --now and a value given to a flag.
TEST_F(ProcessCommandTest, WrongUsageEndsWithStatus2) {
  folder_.Write("a.log", ExampleLog());
  const std::vector<std::vector<std::string>> cases = {
      {"a.log"},                                              // no --output
      {"--output", "out.log"},                                // no INPUT
      {"--output", "out.log", "a.log", "b.log"},              // two INPUTs
      {"--output", "out.log", "--remove-everything", "a.log"},
      {"--output", "out.log", "--align-last", "abc", "a.log"},
      {"--output", "out.log", "--align-last", "-5", "a.log"},
      {"--output", "out.log", "--numbers", "1..x", "a.log"},
      {"--output", "out.log", "--numbers", "5", "a.log"},
      {"--output", "out.log", "--dates", "1998/02/30..1998/03/01", "a.log"},
      {"--output", "out.log", "--dates", "98/01/01..98/01/02", "a.log"},
      {"--output", "out.log", "--dates", "1998/01/01", "a.log"},
      {"--output", "out.log", "--now", "tomorrow", "a.log"},
      {"--output", "out.log", "--recount-comments=yes", "a.log"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    const CliResult result = Process(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"a.log"}));
  }
}

// The view shows each option after normalisation, and the output file follows it.
TEST_F(ProcessCommandTest, NumberOptionsFollowTheEditRule) {
  const std::string log = Log({Header5("00002", "二"), DateLine("98/04/01 12:00"), Header5("00007", "七"),
                               DateLine("98/04/01 12:01")});
  folder_.Write("a.log", log);
  struct Case {
    std::vector<std::string> options;
    std::string line;  // the third line of the view
    std::string output;
  };
  // Both "70000" and "0" fall back to 65000, and "000007" loses one zero. "7..2" keeps no message
  // and writes an empty file. "00000002" loses three zeros, while the eleven nines fall back to
  // 65000.
  const Case cases[] = {
      {{"--align-last", "7"}, "  ヘッダの最終発言番号を 00007 に揃え",
       Log({Header5("00002", "二", "XYZ12345", "00007"), DateLine("98/04/01 12:00"),
            Header5("00007", "七", "XYZ12345", "00007"), DateLine("98/04/01 12:01")})},
      {{"--align-last", "70000"}, "  ヘッダの最終発言番号を 65000 に揃え",
       Log({Header5("00002", "二", "XYZ12345", "65000"), DateLine("98/04/01 12:00"),
            Header5("00007", "七", "XYZ12345", "65000"), DateLine("98/04/01 12:01")})},
      {{"--align-last", "0"}, "  ヘッダの最終発言番号を 65000 に揃え",
       Log({Header5("00002", "二", "XYZ12345", "65000"), DateLine("98/04/01 12:00"),
            Header5("00007", "七", "XYZ12345", "65000"), DateLine("98/04/01 12:01")})},
      {{"--align-last", "12", "--align-last", "1 2"}, "  ヘッダの最終発言番号を 00102 に揃え",
       Log({Header5("00002", "二", "XYZ12345", "00102"), DateLine("98/04/01 12:00"),
            Header5("00007", "七", "XYZ12345", "00102"), DateLine("98/04/01 12:01")})},
      {{"--align-last", "000007"}, "  ヘッダの最終発言番号を 00007 に揃え",
       Log({Header5("00002", "二", "XYZ12345", "00007"), DateLine("98/04/01 12:00"),
            Header5("00007", "七", "XYZ12345", "00007"), DateLine("98/04/01 12:01")})},
      {{"--align-last", "123456"}, "  ヘッダの最終発言番号を 65000 に揃え",
       Log({Header5("00002", "二", "XYZ12345", "65000"), DateLine("98/04/01 12:00"),
            Header5("00007", "七", "XYZ12345", "65000"), DateLine("98/04/01 12:01")})},
      {{"--numbers", "7..70000"}, "  番号指定：#00007 ～ #65000",
       Log({Header5("00007", "七"), DateLine("98/04/01 12:01")})},
      {{"--numbers", "0..00002"}, "  番号指定：#00001 ～ #00002",
       Log({Header5("00002", "二"), DateLine("98/04/01 12:00")})},
      {{"--numbers", "..6"}, "  番号指定：#00001 ～ #00006",
       Log({Header5("00002", "二"), DateLine("98/04/01 12:00")})},
      {{"--numbers", "7..2"}, "  番号指定：#00007 ～ #00002", ""},
      {{"--numbers", "00000002..99999999999"}, "  番号指定：#00002 ～ #65000", log},
      {{}, "  番号指定：#00001 ～ #65000", log},
  };
  for (const Case& c : cases) {
    // The options go after the operand, which the parser accepts.
    std::vector<std::string> args = {"--encoding", "cp932", "--output", "out.log", "a.log"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(c.line);
    const CliResult result = Process(args);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // The line is matched with the line breaks around it, so it must appear as a whole line.
    EXPECT_NE(result.out.find("\n" + c.line + "\n"), std::string::npos) << result.out;
    EXPECT_EQ(folder_.Read("out.log"), c.output);
  }
}

TEST_F(ProcessCommandTest, LastPeriodOptionSetsTheKind) {
  const std::string first = Log({Header5("00001", "一"), DateLine("98/04/01 12:00")});
  const std::string second = Log({Header5("00002", "二"), DateLine("98/04/02 23:59")});
  const std::string third = Log({Header5("00003", "三"), DateLine("98/04/03 00:00")});
  // Date ranges are inclusive by day: 23:59 on 98/04/02 is inside 04/01..04/02, and 00:00 on
  // 98/04/03 is outside.
  folder_.Write("a.log", first + second + third);
  struct Case {
    std::vector<std::string> options;
    std::string line, output;
  };
  // Whichever of --numbers and --dates comes last decides both the view line and the kept
  // messages; the "=" form is read like a separate value.
  const Case cases[] = {
      {{"--numbers", "1..1", "--dates", "1998/04/02..1998/04/02"}, "  日付指定：98/04/02 ～ 98/04/02", second},
      {{"--dates", "1998/04/02..1998/04/02", "--numbers", "1..1"}, "  番号指定：#00001 ～ #00001", first},
      {{"--dates=1998/04/01..1998/04/02"}, "  日付指定：98/04/01 ～ 98/04/02", first + second},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--encoding", "cp932", "a.log", "--output", "out.log"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(c.line);
    const CliResult result = Process(args);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("\n" + c.line + "\n"), std::string::npos) << result.out;
    EXPECT_EQ(folder_.Read("out.log"), c.output);
  }
}

TEST_F(ProcessCommandTest, EachOptionReachesTheRewrite) {
  // Message 1's body holds a delimiter (" \b"), an EOF byte, tabs and trailing blanks. Message 2
  // comments to 1 and is dropped by --skip-deleted. The log ends with a delimiter line.
  const std::string log = Log({
      kForumHeader,
      Header5("00001", "題名"), DateLine("98/04/01 12:00"), "a \bb\x1a\tc \t", kForumHeader,
      Header5("00002", "発言者削除"), DateLine("98/04/01 12:01", "  00001へのコメント"),
      " \b",  // a delimiter line
  });
  folder_.Write("a.log", log);
  const std::string first_line = "- FSAMPLE MES(3):雑談 98/05/10 -";
  const std::string deleted = Log({Header5("00002", "発言者削除"), DateLine("98/04/01 12:01", "  00001へのコメント")});
  // Every expected file starts with the first header restamped with the --now date, then message 1
  // with the given body.
  auto with_body = [&](const std::string& body, const std::string& rest) {
    return Log({first_line, Header5("00001", "題名"), DateLine("98/04/01 12:00"), body}) + rest;
  };
  // What follows message 1 when no option touches it.
  const std::string unchanged_rest = Log({kForumHeader}) + deleted + Log({" \b"});
  struct Case {
    std::vector<std::string> options;
    std::string line, output;
  };
  // The literal "\x1a" "c " is split because a hex escape would otherwise swallow the c. Effects:
  // delimiters vanish and the last line empties; the EOF byte goes; tabs go; line ends lose blanks
  // and the delimiter line empties; --skip-deleted drops message 2 with its delimiter line; the
  // second header goes; message 1 gains a count of 1. -D alone changes nothing here.
  const Case cases[] = {
      {{}, "", with_body("a \bb\x1a\tc \t", unchanged_rest)},
      {{"--remove-delimiters"}, "  デリミタを削除 : ",
       with_body("ab\x1a\tc \t", Log({kForumHeader}) + deleted + Log({""}))},
      {{"--remove-eof"}, "  EOFを削除 : ", with_body("a \bb\tc \t", unchanged_rest)},
      {{"--remove-tabs"}, "  TABを削除 : ", with_body("a \bb\x1a" "c ", unchanged_rest)},
      {{"--trim-line-ends"}, "  行末空白を削除", with_body("a \bb\x1a\tc", Log({kForumHeader}) + deleted + Log({""}))},
      {{"--skip-deleted"}, "  削除発言は出力しないで", with_body("a \bb\x1a\tc \t", Log({kForumHeader}))},
      {{"--remove-forum-headers"}, "  会議室ヘッダを全て削除して、", with_body("a \bb\x1a\tc \t", deleted + Log({" \b"}))},
      {{"--recount-comments"}, "  コメント数は再計算して",
       Log({first_line, Header5("00001", "題名"), DateLine("98/04/01 12:00") + std::string(21, ' ') + "コメント数：1",
            "a \bb\x1a\tc \t"}) +
           unchanged_rest},
      {{"-D"}, "", with_body("a \bb\x1a\tc \t", unchanged_rest)},
      {{"--delimiters", "--remove-delimiters", "--remove-eof", "--remove-tabs", "--trim-line-ends"},
       "  デリミタを削除 : EOFを削除 : TABを削除 : 行末空白を削除", with_body("abc", Log({kForumHeader}) + deleted + Log({""}))},
  };
  for (const Case& c : cases) {
    // A fixed --now makes the restamped first header predictable.
    std::vector<std::string> args = {"--now", "1998/05/10 00:00", "--encoding", "cp932", "--output", "out.log"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.log");
    SCOPED_TRACE(c.options.empty() ? "none" : c.options.back());
    const CliResult result = Process(args);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    if (!c.line.empty()) {
      EXPECT_NE(result.out.find("\n" + c.line + "\n"), std::string::npos) << result.out;
    }
    EXPECT_EQ(folder_.Read("out.log"), c.output);
  }
}

// A bad date after the first example makes the run fail with status 1 after it has announced the
// rewrite. The old out.log must survive untouched, and no temporary file may remain.
TEST_F(ProcessCommandTest, FailedRunKeepsTheOldOutput) {
  // 98/04/31 is not a real date, and the error quotes it in four-digit-year form with seconds.
  folder_.Write("a.log", ExampleLog() + Log({Header5("00125", "壊れた日付"), DateLine("98/04/31 10:00"), "本文"}) +
                         ExampleLog());
  const std::string old_output = "前からある内容\r\n";
  folder_.Write("out.log", old_output);
  const CliResult result = Process({"--encoding", "cp932", "--output", "out.log", "a.log"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "'1998/04/31 10:00:00' は日付または時刻ではありません\n");
  const std::string last_line = "ログを加工して出力します...\n";
  ASSERT_GE(result.out.size(), last_line.size());
  EXPECT_EQ(result.out.substr(result.out.size() - last_line.size()), last_line);
  EXPECT_EQ(folder_.Read("out.log"), old_output);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"a.log", "out.log"}));
}

// Unwritable outputs fail with status 1 and the same message, before the closing line and without
// leaving files. They are a missing folder, the folder itself and, where it can be opened,
// /dev/full.
TEST_F(ProcessCommandTest, WriteErrorsAreReported) {
  folder_.Write("a.log", ExampleLog());
  std::vector<std::string> outputs = {"missing/out.log", "."};
  // /dev/full opens but fails every write, so it checks an error that appears only on writing.
  if (::access("/dev/full", W_OK) == 0) outputs.push_back("/dev/full");
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    const CliResult result = Process({"--encoding", "cp932", "--output", output, "a.log"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "ﾌｧｲﾙ " + output + " を作成できません\n");
    EXPECT_EQ(result.out.find("終了"), std::string::npos);
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"a.log"}));
  }
}

// A missing input fails with status 1 and creates no output file.
TEST_F(ProcessCommandTest, MissingInputIsReported) {
  const CliResult result = Process({"--encoding", "cp932", "--output", "out.log", "none.log"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "ﾌｧｲﾙ none.log は開けません\n");
  EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
