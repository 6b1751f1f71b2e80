// fenrik-cli digest.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace fenrik::cli {

int RunDigest(const Args&) { throw UsageError("digest: not built yet"); }

}  // namespace fenrik::cli
