/*
 * Reads only the last --layout given, so a later one overrides an earlier; none means kNifty, and
 * an unknown name throws UsageError.
 */
#include "cli/title_layout_option.h"

namespace fenrik::cli {

TitleLayout ReadLayoutOption(const CommandLine& line) {
  const std::string* layout = line.Last("--layout");
  if (layout == nullptr || *layout == "nifty") return TitleLayout::kNifty;
  if (*layout == "browse") return TitleLayout::kBrowse;
  throw UsageError("--layout must be nifty or browse");
}

}  // namespace fenrik::cli
