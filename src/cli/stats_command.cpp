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
  // The reports' options as the window keeps them: order and graphs, then
  // the period and the delimiter switch of the common options.
  ReportOptions options;
  ReadOrderOption(line, options);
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
  ReadCommonReportOptions(line, output.now, options);
  const RunContext run = ReadRunContext(line, output, options);
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeMesCount(run, StatsOptionsOf(options), sink); });
}

}  // namespace fenrik::cli
