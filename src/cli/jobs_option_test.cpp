// fenrik-cli --jobs: the number of worker threads for the files of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace fenrik::cli {
namespace {

std::vector<std::string> WithSamples(std::vector<std::string> args, bool missing_in_the_middle) {
  const std::string dir = std::string(FENRIK_SOURCE_DIR) + "/samples/";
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
      one.insert(one.begin() + 1, {"--jobs", "1"});
      const CliResult expected = RunCli(one);
      EXPECT_EQ(expected.exit_status, missing ? 1 : 0) << command[0] << ": " << expected.err;
      for (const char* jobs : {"2", "5"}) {
        std::vector<std::string> many = WithSamples(command, missing);
        many.insert(many.end(), {"--jobs", jobs});
        const CliResult result = RunCli(many);
        EXPECT_EQ(result.exit_status, expected.exit_status) << command[0] << " --jobs " << jobs;
        EXPECT_EQ(result.out, expected.out) << command[0] << " --jobs " << jobs;
        EXPECT_EQ(result.err, expected.err) << command[0] << " --jobs " << jobs;
      }
    }
  }
}

TEST(JobsOptionTest, AJobCountThatIsNotAPositiveNumberIsWrongUsage) {
  for (const char* jobs : {"0", "-1", "two", "", "99999"}) {
    const CliResult result = RunCli(WithSamples({"titles", "--jobs", jobs}, false));
    EXPECT_EQ(result.exit_status, 2) << "--jobs '" << jobs << "'";
    EXPECT_NE(result.err.find("--jobs"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace fenrik::cli
