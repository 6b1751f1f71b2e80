// fenrik-cli titles: the title list.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/title_layout_option.h"
#include "reports/title_list.h"

namespace fenrik::cli {

int RunTitles(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--layout", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  const TitleLayout layout = ReadLayoutOption(line);
  RunContext run = ReadRunContext(line, output);
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeTitleList(run, layout, sink); });
}

}  // namespace fenrik::cli
