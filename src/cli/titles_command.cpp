// fenrik-cli titles: the title list.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/title_layout_option.h"
#include "reports/title_list.h"

namespace fenrik::cli {

// The layout is read before the common report options, so a bad --layout is reported first. The
// report is written inside RunWithSink, and its status is returned as the exit status.
int RunTitles(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--layout", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  ReportOptions options;
  options.title_layout = ReadLayoutOption(line);
  ReadCommonReportOptions(line, output.now, options);
  const RunContext run = ReadRunContext(line, output, options);
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeTitleList(run, options.title_layout, sink); });
}

}  // namespace fenrik::cli
