#pragma once
// Runs the fenrik-cli binary in tests and captures what it prints. Compiled
// into a library of its own that only test programs link.
#include <string>
#include <vector>

namespace fenrik::testing_support {

struct CliResult {
  int exit_status = -1;
  std::string out;  // stdout
  std::string err;  // stderr
};

// How RunCli starts fenrik-cli besides its arguments.
struct CliRun {
  // With a path, stdout goes to that file (opened for writing, not
  // truncated: /dev/full, say) and `out` stays empty.
  std::string stdout_path;
  // With a folder, fenrik-cli runs in it (relative paths are taken from it).
  std::string working_folder;
  // Run by root, fenrik-cli goes without the capabilities that let root read
  // and write any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that the
  // permissions bind it as they bind a user.
  bool bound_by_permissions = false;
};

// Runs build/bin/fenrik-cli (the path in $FENRIK_CLI) with `args` and stdin
// from /dev/null, no shell involved, and waits for it.
CliResult RunCli(const std::vector<std::string>& args, const CliRun& run = {});

// RunCli with stdout to `stdout_path`.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& stdout_path) {
  CliRun run;
  run.stdout_path = stdout_path;
  return RunCli(args, run);
}

// RunCli for a test of file permissions (CliRun::bound_by_permissions).
inline CliResult RunCliBoundByPermissions(const std::vector<std::string>& args, const std::string& stdout_path = "") {
  CliRun run;
  run.stdout_path = stdout_path;
  run.bound_by_permissions = true;
  return RunCli(args, run);
}

}  // namespace fenrik::testing_support
