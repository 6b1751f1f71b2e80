#pragma once
// A file system for tests that fails one chosen call the way the disk would:
// every other call goes to the operating system's, so the files a test makes
// are real and it can look at what a failure left behind. A failure binds
// whoever runs the test, root too.
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "logmodel/file_system.h"

namespace fenrik::testing_support {

class FaultyFileSystem final : public FileSystem {
 public:
  enum class Call { kStat, kOpen, kMakeTemporary, kChangeMode, kWrite, kSync, kClose, kRename, kRemove };

  // Fails `call` with `error` from its (`after` + 1)th use on; `failing` as
  // many times (-1: every time).
  FaultyFileSystem(Call call, int error, int after = 0, int failing = -1)
      : call_(call), error_(error), after_(after), failing_(failing) {}

  FaultyFileSystem(const FaultyFileSystem& other)
      : call_(other.call_),
        error_(other.error_),
        after_(other.after_),
        failing_(other.failing_),
        failures_(other.failures_.load()) {}

  // The common faults of a writer.
  static FaultyFileSystem DiskFull() { return FaultyFileSystem(Call::kWrite, ENOSPC); }
  static FaultyFileSystem PermissionDenied() { return FaultyFileSystem(Call::kMakeTemporary, EACCES); }
  static FaultyFileSystem RenameFailed() { return FaultyFileSystem(Call::kRename, EIO); }

  // How many calls failed (also while a writer's thread syncs).
  int failures() const { return failures_; }

  int Stat(const char* path, struct stat* st) override {
    return Fails(Call::kStat) ? -1 : real_.Stat(path, st);
  }
  int Open(const char* path, int flags) override { return Fails(Call::kOpen) ? -1 : real_.Open(path, flags); }
  int MakeTemporary(char* pattern) override {
    return Fails(Call::kMakeTemporary) ? -1 : real_.MakeTemporary(pattern);
  }
  int ChangeMode(int fd, mode_t mode) override {
    return Fails(Call::kChangeMode) ? -1 : real_.ChangeMode(fd, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return Fails(Call::kWrite) ? -1 : real_.Write(fd, data, size);
  }
  int Sync(int fd) override { return Fails(Call::kSync) ? -1 : real_.Sync(fd); }
  int Close(int fd) override {
    // The descriptor is released even when the close reports a failure, as
    // the system does.
    if (!Fails(Call::kClose)) return real_.Close(fd);
    real_.Close(fd);
    return -1;
  }
  int Rename(const char* from, const char* to) override {
    return Fails(Call::kRename) ? -1 : real_.Rename(from, to);
  }
  int Remove(const char* path) override { return Fails(Call::kRemove) ? -1 : real_.Remove(path); }

 private:
  bool Fails(Call call) {
    if (call != call_) return false;
    if (after_ > 0) {
      --after_;
      return false;
    }
    if (failing_ == 0) return false;
    if (failing_ > 0) --failing_;
    ++failures_;
    errno = error_;
    return true;
  }

  FileSystem& real_ = PosixFileSystem();
  Call call_;
  int error_;
  int after_;
  int failing_;
  std::atomic<int> failures_ = 0;
};

}  // namespace fenrik::testing_support
