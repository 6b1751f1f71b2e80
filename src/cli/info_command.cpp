// fenrik-cli info: the log information text of one file.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "reports/log_info.h"

namespace fenrik::cli {

int RunInfo(const Args& args) {
  CommandLine line(args, OutputOptionSpecs());
  OutputOptions output = ReadOutputOptions(line);
  if (line.operands().size() != 1) throw UsageError("info takes exactly one FILE");
  FileName file{line.operands()[0], EntryText(line.operands()[0])};
  return RunWithSink(output, [&](ConsoleSink& sink) {
    for (const std::string& text : LogInformation(file)) sink.AppendLine(text);
  });
}

}  // namespace fenrik::cli
