#pragma once
// The --known-ids IDFILE option of digest and known-ids.
#include "cli/command_line.h"
#include "reports/run_context.h"

namespace fenrik::cli {

// The known-ID file named by --known-ids, in use; not in use when the option
// is absent. UsageError when the named file does not exist.
KnownIdFile ReadKnownIdOption(const CommandLine& line);

}  // namespace fenrik::cli
