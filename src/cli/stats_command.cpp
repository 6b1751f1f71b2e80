// fenrik-cli stats.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace fenrik::cli {

int RunStats(const Args&) { throw UsageError("stats: not built yet"); }

}  // namespace fenrik::cli
