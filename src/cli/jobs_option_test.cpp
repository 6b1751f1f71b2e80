// fenrik-cli --jobs: the number of worker threads for the files of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/cli_runner.h"
#include "testing/temporary_folder.h"
#include "testing/test_paths.h"

namespace fenrik::cli {
namespace {

using testing_support::CliResult;
using testing_support::RunCli;
using testing_support::TemporaryFolder;

// Appends three sample logs to the command, optionally a missing one before the last, and a fixed
// --now so that no output depends on the clock.
std::vector<std::string> WithSamples(std::vector<std::string> args, bool missing_in_the_middle) {
  const std::string dir = fenrik::testing_support::SourceDir() + "/samples/";
  args.insert(args.end(), {dir + "fsample1.log", dir + "froom3.log"});
  if (missing_in_the_middle) args.push_back(dir + "no-such.log");
  args.push_back(dir + "foldpc.log");
  args.insert(args.end(), {"--now", "2026/01/01 00:00"});
  return args;
}

TEST(JobsOptionTest, EveryJobCountPrintsTheSameAsOne) {
  for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
           {"titles"}, {"tree", "--layout", "browse"}, {"digest", "--dates", "1999/01/01..2000/12/31"},
           {"stats", "--graphs", "dmhw"}}) {
    for (bool missing : {false, true}) {
      std::vector<std::string> one = WithSamples(command, missing);
      // Here --jobs goes right after the command name, while the runs below append it at the end,
      // so its position varies too.
      one.insert(one.begin() + 1, {"--jobs", "1"});
      const CliResult expected = RunCli(one);
      // A missing file ends the run with status 1, yet its output is still compared across the job
      // counts.
      EXPECT_EQ(expected.exit_status, missing ? 1 : 0) << command[0] << ": " << expected.err;
      for (const char* jobs : {"2", "5"}) {
        std::vector<std::string> many = WithSamples(command, missing);
        many.insert(many.end(), {"--jobs", jobs});
        const CliResult result = RunCli(many);
        EXPECT_EQ(result.exit_status, expected.exit_status) << command[0] << " --jobs " << jobs;
        EXPECT_EQ(result.out, expected.out) << command[0] << " --jobs " << jobs;
        // stderr must match too, so the messages from several threads must come out in the same
        // order as with one thread.
        EXPECT_EQ(result.err, expected.err) << command[0] << " --jobs " << jobs;
      }
    }
  }
}

// The threaded paths beside the pool: a log large enough to be read ahead on
// a second thread (alone and among others), and the known-ID file loaded and
// saved beside the logs. Every job count must print and write what one does.
TEST(JobsOptionTest, ReadAheadAndKnownIdRunsMatchOneJob) {
  const std::string dir = fenrik::testing_support::SourceDir() + "/samples/";
  TemporaryFolder folder;
  std::string big;
  {
    const std::string one = [&] {
      std::string bytes;
      FILE* f = std::fopen((dir + "fsample1.log").c_str(), "rb");
      char buffer[65536];
      // If the sample cannot be opened, bytes stays empty and the assertion below stops the test.
      for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
      if (f) std::fclose(f);
      return bytes;
    }();
    ASSERT_FALSE(one.empty());
    while (big.size() < (size_t{5} << 20)) big += one;  // past the read-ahead threshold
  }
  const std::string large = folder.Write("large.log", big);
  const std::vector<std::vector<std::string>> file_sets = {
      {large}, {dir + "froom3.log", large, dir + "foldpc.log"}};
  for (const std::vector<std::string>& files : file_sets) {
    for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
             {"stats", "--graphs", "dmhw"}, {"titles"}, {"tree"}, {"digest"}}) {
      command.insert(command.end(), files.begin(), files.end());
      command.insert(command.end(), {"--now", "2026/01/01 00:00", "--jobs", "1"});
      const CliResult expected = RunCli(command);
      EXPECT_EQ(expected.exit_status, 0) << command[0] << ": " << expected.err;
      // The last argument is the "1" of --jobs; the same command runs again with two jobs.
      command.back() = "2";
      const CliResult result = RunCli(command);
      EXPECT_EQ(result.exit_status, 0) << command[0];
      // EXPECT_TRUE on == keeps a failure from printing the multi-megabyte outputs.
      EXPECT_TRUE(result.out == expected.out) << command[0] << " over " << files.size() << " files";
    }
    for (const char* command : {"digest", "known-ids"}) {
      std::string written[2];
      std::string printed[2];
      for (int run = 0; run < 2; ++run) {
        // Rewritten before each run, so both job counts start from the same two IDs.
        const std::string ids = folder.Write("ids.txt", "OLD00001\r\nOLD00002\r\n");
        std::vector<std::string> args = {command, "--known-ids", ids, "--now", "2026/01/01 00:00",
                                         "--jobs", run == 0 ? "1" : "2"};
        args.insert(args.end(), files.begin(), files.end());
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exit_status, 0) << command << ": " << result.err;
        printed[run] = result.out;
        // What the run left in the ID file, compared between the two job counts.
        written[run] = folder.Read("ids.txt");
      }
      EXPECT_TRUE(printed[0] == printed[1]) << command;
      EXPECT_TRUE(written[0] == written[1]) << command;
      // The starting file is 20 bytes (two 8-character IDs, each with CR LF), so anything larger
      // means the run wrote to it.
      EXPECT_GT(written[0].size(), 20u) << command;
    }
  }
}

TEST(JobsOptionTest, AJobCountThatIsNotAPositiveNumberIsWrongUsage) {
  // Zero, negative, non-numeric, empty and over-large counts must each give status 2, a message
  // naming --jobs and nothing on stdout.
  for (const char* jobs : {"0", "-1", "two", "", "99999"}) {
    const CliResult result = RunCli(WithSamples({"titles", "--jobs", jobs}, false));
    EXPECT_EQ(result.exit_status, 2) << "--jobs '" << jobs << "'";
    EXPECT_NE(result.err.find("--jobs"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace fenrik::cli
