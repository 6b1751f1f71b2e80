// fenrik-cli digest: the digest, with the known-ID list in use when
// --known-ids names one.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/known_id_option.h"
#include "reports/digest.h"

namespace fenrik::cli {

int RunDigest(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--known-ids", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  RunContext run = ReadRunContext(line, output);
  const KnownIdFile known_ids = ReadKnownIdOption(line);
  return RunWithSink(output, [&](ConsoleSink& sink) { MakeDigest(run, known_ids, sink); });
}

}  // namespace fenrik::cli
