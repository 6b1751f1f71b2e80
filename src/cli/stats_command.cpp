// fenrik-cli stats: the post statistics report.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "reports/post_stats.h"

namespace fenrik::cli {

int RunStats(const Args& args) {
  const std::vector<OptionSpec> specs =
      WithOptions(CommonOptionSpecs(), {{"--order", "", true}, {"--graphs", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  StatsOptions options;
  if (const std::string* order = line.Last("--order")) {
    if (*order == "posts")
      options.by_posts = true;
    else if (*order != "chars")
      throw UsageError("--order must be chars or posts");
  }
  if (const std::string* graphs = line.Last("--graphs")) {
    for (char letter : *graphs) {
      switch (letter) {
        case 'd': options.day = true; break;
        case 'm': options.month = true; break;
        case 'h': options.hour = true; break;
        case 'w': options.week = true; break;
        default: throw UsageError("--graphs takes any of the letters d m h w");
      }
    }
  }
  const RunContext run = ReadRunContext(line, output);
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeMesCount(run, options, sink); });
}

}  // namespace fenrik::cli
