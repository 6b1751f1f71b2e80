// fenrik-cli known-ids: adds the IDs of the files not yet listed to the
// known-ID file ("既出ＩＤリスト作成"); prints nothing.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/known_id_option.h"
#include "reports/known_id_list.h"

namespace fenrik::cli {

int RunKnownIds(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--known-ids", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  RunContext run = ReadRunContext(line, output);
  const KnownIdFile known_ids = ReadKnownIdOption(line);
  if (!known_ids.enabled) throw UsageError("--known-ids IDFILE is required");
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeKnownIdList(run, known_ids, sink); });
}

}  // namespace fenrik::cli
