/*
 * Test helper that starts the fenrik-cli binary named by $FENRIK_CLI as a child process, with
 * stdin from /dev/null and stdout and stderr going to files in a fresh TempDir. It waits for the
 * child and returns its exit status and the captured text. TempDir makes a unique folder under
 * /tmp and removes it with its contents when destroyed; Write and Read work on names inside it.
 */
#include "cli/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fenrik::cli {
namespace {

// A file that cannot be opened yields an empty string, since the stream gives no bytes.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) {
  const char* binary = std::getenv("FENRIK_CLI");
  if (!binary) throw std::runtime_error("FENRIK_CLI is not set");
  TempDir capture;
  const std::string out_path = capture.path() + "/out";
  const std::string err_path = capture.path() + "/err";
  // posix_spawn takes char* const[], and the strings are not modified; `args` outlives the call,
  // and the array ends in nullptr as exec requires.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child before exec, replacing fds 0, 1 and 2 there only.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, binary, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start fenrik-cli");
  int status = 0;
  waitpid(pid, &status, 0);
  CliResult result;
  // A death by signal maps to 128 plus the signal number, as shells report it, e.g. SIGKILL (9)
  // gives 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadWhole(out_path);
  result.err = ReadWhole(err_path);
  return result;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/fenrik-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner rwx is added first so a test that took permissions from the folder does not stop
  // remove_all; errors are ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const std::string full = path_ + "/" + name;
  // The temporary ofstream closes at the end of the statement, so the file is complete before its
  // path is returned.
  std::ofstream(full, std::ios::binary) << content;
  return full;
}

std::string TempDir::Read(const std::string& name) const { return ReadWhole(path_ + "/" + name); }

}  // namespace fenrik::cli
