#pragma once
// Runs the fenrik-cli binary in tests and captures what it prints.
#include <string>
#include <vector>

namespace fenrik::cli {

struct CliResult {
  int exit_status = -1;
  std::string out;  // stdout
  std::string err;  // stderr
};

// Runs build/bin/fenrik-cli (the path in $FENRIK_CLI) with `args`, no shell
// involved, and waits for it. With `stdout_path` its stdout goes to that file
// (opened for writing, not truncated: /dev/full, say) and `out` stays empty.
CliResult RunCli(const std::vector<std::string>& args, const std::string& stdout_path = "");

// RunCli for a test of file permissions: run by root, fenrik-cli goes without
// the capabilities that let root read and write any file (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH), so that the permissions bind it as they bind a user.
CliResult RunCliBoundByPermissions(const std::vector<std::string>& args, const std::string& stdout_path = "");

// A fresh temporary folder, removed with everything in it when destroyed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `content` to path()/name and returns the full path.
  std::string Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace fenrik::cli
