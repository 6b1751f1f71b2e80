/*
 * Runs fenrik-cli info through RunCli on files in a temporary folder and checks the exit status,
 * stdout and stderr: the information text of a sample log in both output forms, the text for an
 * empty file, and a table of failing cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "logmodel/cp932.h"
#include "testing/cli_runner.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"

namespace fenrik::cli {
namespace {

using testing_support::CliResult;
using testing_support::RunCli;
using testing_support::TemporaryFolder;

// The sample log of the processing window's information box: 225 bytes, six lines.
const std::string kSampleLog = testing_support::ExampleLog();

TEST(InfoCommandTest, PrintsTheInformationText) {
  TemporaryFolder dir;
  // Checked first, so a changed sample log fails here rather than as a mismatch in the size and
  // count lines below.
  ASSERT_EQ(kSampleLog.size(), 225u);
  const std::string path = dir.Write("MES_01.LOG", kSampleLog);
  // The text opens with the path and a blank line before the information lines.
  const std::string expected = path +
                               "\n"
                               "\n"
                               "  LOG File Size : 225 Byte\n"
                               "           6 Lines       2 Articles\n"
                               "    #00123 - #00124 \n"
                               "    98/04/01 12:34:00 -     98/04/01 13:05:00\n";
  CliResult result = RunCli({"info", path});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, expected);
  // cp932 with --crlf must give the same bytes, with each LF turned into CR LF.
  result = RunCli({"info", "--crlf", "--encoding", "cp932", path});
  std::string crlf;
  for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(result.out, crlf);
}

TEST(InfoCommandTest, StartingValuesWithoutMessages) {
  TemporaryFolder dir;
  const std::string path = dir.Write("empty.log", "");
  CliResult result = RunCli({"info", path});
  EXPECT_EQ(result.exit_status, 0);
  // Searched for rather than compared whole, since the output opens with the temporary path.
  EXPECT_NE(result.out.find("  LOG File Size : 0 Byte\n           0 Lines       0 Articles\n"
                            "    #65001 - #00000 \n    85/12/31 00:00:00 -     85/04/01 00:00:00\n"),
            std::string::npos)
      << result.out;
}

TEST(InfoCommandTest, Failures) {
  TemporaryFolder dir;
  const std::string bad_date = dir.Write("bad.log", "00001/00002 AAA00001  h                tt\r\n(12)   98/02/30 12:34\r\n");
  const std::string binary = dir.Write("binary.log", std::string("\0\0\x81\xff\r\r\n\x1a", 8) + std::string(100000, '\0'));
  // Status 1 for a missing file, an impossible date and a directory; status 2 for no operand, an
  // unknown option and month 13 in --now.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // the beginning of stderr
  } cases[] = {
      {{"info", dir.path() + "/missing.log"}, 1, Cp932ToUtf8("ﾌｧｲﾙが見つかりません") + "\n"},
      {{"info", bad_date}, 1, Cp932ToUtf8("'1998/02/30 12:34:00' は日付または時刻ではありません") + "\n"},
      {{"info", dir.path()}, 1, Cp932ToUtf8("ﾌｧｲﾙ " + dir.path() + " は開けません") + "\n"},
      {{"info", binary}, 0, ""},
      {{"info"}, 2, "fenrik-cli info:"},
      {{"info", "--bogus", binary}, 2, "fenrik-cli info:"},
      {{"info", "--now", "1998/13/01 00:00", binary}, 2, "fenrik-cli info:"},
  };
  for (const Case& c : cases) {
    CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_status, c.status) << c.args.back();
    // Only the start of stderr is compared; an empty expectation, as for the binary file, checks
    // nothing but the status.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.args.back();
  }
}

}  // namespace
}  // namespace fenrik::cli
