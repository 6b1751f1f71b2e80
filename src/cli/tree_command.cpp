// fenrik-cli tree.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace fenrik::cli {

int RunTree(const Args&) { throw UsageError("tree: not built yet"); }

}  // namespace fenrik::cli
