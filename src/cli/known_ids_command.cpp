// fenrik-cli known-ids.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace fenrik::cli {

int RunKnownIds(const Args&) { throw UsageError("known-ids: not built yet"); }

}  // namespace fenrik::cli
