#pragma once
// A site is built in a new temporary folder beside its destination and put
// in place by renaming only when complete: a failed run leaves the previous
// site (or nothing) where the destination was.
#include <functional>
#include <string>

namespace fenrik::web {

// Runs `write` with the temporary folder, then renames it to `folder`. An
// existing `folder` is replaced only with `replace`; otherwise, or on any
// failure, a FenrikError (CP932 text) is thrown and the temporary folder is
// removed.
void PublishSite(const std::string& folder, bool replace, const std::function<void(const std::string&)>& write);

// True when something exists at `folder`.
bool SiteFolderExists(const std::string& folder);

}  // namespace fenrik::web
