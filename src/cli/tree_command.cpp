// fenrik-cli tree: the title tree.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/title_layout_option.h"
#include "reports/title_tree.h"

namespace fenrik::cli {

// The order of reading matches titles, layout before period. Here the result goes into
// tree_layout, which MakeTitleTree receives along with the run context.
int RunTree(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--layout", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  ReportOptions options;
  options.tree_layout = ReadLayoutOption(line);
  ReadCommonReportOptions(line, output.now, options);
  const RunContext run = ReadRunContext(line, output, options);
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeTitleTree(run, options.tree_layout, sink); });
}

}  // namespace fenrik::cli
