/*
 * Runs the fenrik-cli binary named by $FENRIK_CLI as a child process and waits for it. RunCli
 * builds the argument list and two capture files in a temporary folder, then Start launches the
 * child with stdin from /dev/null and stdout and stderr sent to those files or to the caller's
 * stdout file. Start takes one of two paths: posix_spawn with file actions, or, when a root caller
 * asks to be bound by permissions, fork and exec after dropping two capabilities. RunCli then
 * reads the captured text back.
 */
#include "testing/cli_runner.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "testing/temporary_folder.h"

extern char** environ;

namespace fenrik::testing_support {
namespace {

// Starts `binary` with `argv` and the standard streams RunCli describes, as
// `run` asks. The streams are opened before the child enters its working
// folder, so their paths are the caller's.
pid_t Start(const char* binary, char* const* argv, const CliRun& run, const std::string& out_path,
            const std::string& err_path) {
  // A caller who is not root has no DAC override to lose, so only root with bound_by_permissions
  // needs the fork path.
  if (!run.bound_by_permissions || ::geteuid() != 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (run.stdout_path.empty())
      posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
      posix_spawn_file_actions_addopen(&actions, 1, run.stdout_path.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!run.working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.working_folder.c_str());
    pid_t pid;
    int rc = posix_spawn(&pid, binary, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }
  // The capabilities leave the child's bounding set before it starts the
  // program, which as root then gets only what that set holds. Between fork
  // and exec only system calls.
  const char* out = run.stdout_path.empty() ? out_path.c_str() : run.stdout_path.c_str();
  const int out_flags = run.stdout_path.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY;
  const char* folder = run.working_folder.empty() ? nullptr : run.working_folder.c_str();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int in_fd = ::open("/dev/null", O_RDONLY);
  const int out_fd = ::open(out, out_flags, 0644);
  const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A failed open, dup2 or chdir exits with 127, so RunCli reports it the same way as a failed
  // execve.
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
      ::dup2(err_fd, 2) < 0 || (folder && ::chdir(folder) != 0))
    ::_exit(127);
  // Stderr already points at the err file here, so this message ends up in CliResult::err next to
  // exit status 126.
  if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
      ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
    static const char kMessage[] = "cannot drop CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH\n";
    [[maybe_unused]] ssize_t ignored = ::write(2, kMessage, sizeof kMessage - 1);
    ::_exit(126);
  }
  ::execve(binary, argv, environ);
  ::_exit(127);
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const CliRun& run) {
  const char* binary = std::getenv("FENRIK_CLI");
  if (!binary) throw std::runtime_error("FENRIK_CLI is not set");
  // The capture files live only as long as this folder, so they are read before RunCli returns.
  TemporaryFolder capture;
  const std::string out_path = capture.Path("out");
  const std::string err_path = capture.Path("err");
  std::vector<char*> argv;
  // argv[0] is the binary path itself, and every entry points into `args`, which outlives the
  // child.
  argv.push_back(const_cast<char*>(binary));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = Start(binary, argv.data(), run, out_path, err_path);
  if (pid < 0) throw std::runtime_error("cannot start fenrik-cli");
  int status = 0;
  waitpid(pid, &status, 0);
  CliResult result;
  // A child killed by a signal reports 128 plus the signal number, as shells do; SIGKILL gives
  // 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (run.stdout_path.empty()) result.out = ReadWhole(out_path);
  result.err = ReadWhole(err_path);
  return result;
}

}  // namespace fenrik::testing_support
