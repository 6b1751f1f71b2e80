// fenrik-cli stats: the post statistics report.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "reports/post_stats.h"
#include "reports/report_options.h"

namespace fenrik::cli {

int RunStats(const Args& args) {
  const std::vector<OptionSpec> specs =
      WithOptions(CommonOptionSpecs(), {{"--order", "", true}, {"--graphs", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  // The reports' options as the window keeps them: order and graphs here,
  // the period and the delimiter switch in the run context.
  ReportOptions options;
  if (const std::string* order = line.Last("--order")) {
    if (*order == "posts")
      options.by_posts = true;
    else if (*order != "chars")
      throw UsageError("--order must be chars or posts");
  }
  if (const std::string* graphs = line.Last("--graphs")) {
    for (char letter : *graphs) {
      switch (letter) {
        case 'd': options.graph_day = true; break;
        case 'm': options.graph_month = true; break;
        case 'h': options.graph_hour = true; break;
        case 'w': options.graph_week = true; break;
        default: throw UsageError("--graphs takes any of the letters d m h w");
      }
    }
  }
  const RunContext run = ReadRunContext(line, output);
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeMesCount(run, StatsOptionsOf(options), sink); });
}

}  // namespace fenrik::cli
