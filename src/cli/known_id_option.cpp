/*
 * Turns --known-ids into a KnownIdFile: an absent option leaves it disabled, and an empty path or
 * one that stat cannot find throws UsageError.
 */
#include "cli/known_id_option.h"

#include <sys/stat.h>

#include "cli/cli_common.h"

namespace fenrik::cli {

KnownIdFile ReadKnownIdOption(const CommandLine& line) {
  KnownIdFile file;
  const std::string* path = line.Last("--known-ids");
  if (path == nullptr) return file;
  struct stat st;
  if (path->empty() || ::stat(path->c_str(), &st) != 0)
    throw UsageError("--known-ids: '" + *path + "' does not exist");
  file.path = *path;
  file.text = EntryText(*path);
  file.enabled = true;
  return file;
}

}  // namespace fenrik::cli
