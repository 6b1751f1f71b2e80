#pragma once
// The commands of fenrik-cli; each takes the arguments after its name and
// returns the exit status.
#include <string>
#include <vector>

namespace fenrik::cli {

using Args = std::vector<std::string>;

int RunStats(const Args& args);     // stats
int RunTitles(const Args& args);    // titles
int RunTree(const Args& args);      // tree
int RunDigest(const Args& args);    // digest
int RunKnownIds(const Args& args);  // known-ids
int RunProcess(const Args& args);   // process
int RunInfo(const Args& args);      // info
int RunSearch(const Args& args);    // search
int RunShow(const Args& args);      // show
int RunExport(const Args& args);    // export
int RunHtml(const Args& args);      // html

}  // namespace fenrik::cli
