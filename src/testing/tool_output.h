#pragma once
// Runs a command of the system's tools (iconv, nkf, gzip, zip, tar, 7z, ...)
// in a shell for a test, the way a user converts or packs a log: the input
// goes in as a file the command names as $IN (or on its standard input), the
// output is the file $OUT (or its standard output). The tools come with
// scripts/install-deps.
#include <stdlib.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "testing/temporary_folder.h"

namespace fenrik::testing_support {

// Runs `command` with $IN naming a file of `input` and $OUT a file it may
// write, in a folder of its own; returns $OUT when it wrote one, else its
// standard output. Throws with the command when it fails.
inline std::string ToolOutput(const std::string& command, std::string_view input = {}) {
  TemporaryFolder folder;
  const std::string in = folder.Write("in", input);
  const std::string out = folder.Path("out");
  const std::string stdout_file = folder.Path("stdout");
  const std::string line = "cd '" + folder.path() + "' && IN='" + in + "' OUT='" + out + "' LC_ALL=C " +
                           "sh -c '" + command + "' < '" + in + "' > '" + stdout_file + "' 2>/dev/null";
  const int status = ::system(line.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("tool command failed: " + command);
  std::string written = ReadWhole(out);
  if (!written.empty() || std::filesystem::exists(out)) return written;
  return ReadWhole(stdout_file);
}

}  // namespace fenrik::testing_support
