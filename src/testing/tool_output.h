#pragma once
// Runs a command of the system's tools (iconv, nkf, gzip, zip, tar, 7z, ...)
// in a shell for a test, the way a user converts or packs a log. The tools
// come with scripts/install-deps. A command holds no single quote.
#include <stdlib.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "testing/temporary_folder.h"

namespace fenrik::testing_support {

// Runs `command` in `folder` (in the C locale, so that file names are bytes
// as they stand); throws with the command when it fails.
inline void RunIn(const std::string& folder, const std::string& command) {
  const std::string line = "cd '" + folder + "' && LC_ALL=C sh -c '" + command + "' > /dev/null 2>&1";
  const int status = ::system(line.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("tool command failed: " + command);
}

// The standard output of `command` run over `input` on its standard input.
inline std::string ToolOutput(const std::string& command, std::string_view input = {}) {
  TemporaryFolder folder;
  folder.Write("in", input);
  RunIn(folder.path(), command + " < in > out");
  return folder.Read("out");
}

}  // namespace fenrik::testing_support
