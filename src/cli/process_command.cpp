// fenrik-cli process.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace fenrik::cli {

int RunProcess(const Args&) { throw UsageError("process: not built yet"); }

}  // namespace fenrik::cli
