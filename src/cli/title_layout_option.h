#pragma once
// The --layout option of titles and tree.
#include "cli/command_line.h"
#include "reports/title_list.h"

namespace fenrik::cli {

// "nifty" (the default) or "browse"; UsageError otherwise.
TitleLayout ReadLayoutOption(const CommandLine& line);

}  // namespace fenrik::cli
