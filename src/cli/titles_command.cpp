// fenrik-cli titles.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace fenrik::cli {

int RunTitles(const Args&) { throw UsageError("titles: not built yet"); }

}  // namespace fenrik::cli
