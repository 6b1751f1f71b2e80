#pragma once
// A file system for tests that fails one chosen call the way the disk would:
// every other call goes to the operating system's, so the files a test makes
// are real and it can look at what a failure left behind. A failure binds
// whoever runs the test, root too. Any thread may call it (the readers of an
// archive read on several).
#include <cerrno>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "logmodel/file_system.h"

namespace fenrik::testing_support {

class FaultyFileSystem final : public FileSystem {
 public:
  enum class Call {
    kStat,
    kOpenForReading,
    kRead,
    kReadAt,
    kOpen,
    kMakeTemporary,
    kChangeMode,
    kWrite,
    kSync,
    kClose,
    kRename,
    kRemove
  };

  // Fails `call` with `error` from its (`after` + 1)th use on; `failing` as
  // many times (-1: every time).
  FaultyFileSystem(Call call, int error, int after = 0, int failing = -1)
      : call_(call), error_(error), after_(after), failing_(failing) {}

  FaultyFileSystem(const FaultyFileSystem& other)
      : call_(other.call_), error_(other.error_), after_(other.after_), failing_(other.failing_),
        failures_(other.failures()), only_(other.only_) {}

  // Fails only the reading of the file at `path`: opening it and reading
  // what was opened of it. Other files are read as usual.
  FaultyFileSystem& OnlyReadingOf(std::string path) {
    only_ = std::move(path);
    return *this;
  }

  // The common faults of a writer.
  static FaultyFileSystem DiskFull() { return FaultyFileSystem(Call::kWrite, ENOSPC); }
  static FaultyFileSystem PermissionDenied() { return FaultyFileSystem(Call::kMakeTemporary, EACCES); }
  static FaultyFileSystem RenameFailed() { return FaultyFileSystem(Call::kRename, EIO); }

  // How many calls failed (also while a writer's thread syncs).
  int failures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
  }
  // How many calls of the chosen kind were made (on the chosen file), failed
  // or not.
  int calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  int Stat(const char* path, struct stat* st) override {
    return Fails(Call::kStat) ? -1 : real_.Stat(path, st);
  }
  int OpenForReading(const char* path, struct stat* st) override {
    const bool chosen = only_.empty() || only_ == path;
    if (chosen && Fails(Call::kOpenForReading)) return -1;
    const int fd = real_.OpenForReading(path, st);
    if (fd >= 0 && chosen && !only_.empty()) {
      std::lock_guard<std::mutex> lock(mutex_);
      chosen_fds_.insert(fd);
    }
    return fd;
  }
  ssize_t Read(int fd, void* into, size_t size) override {
    return Chosen(fd) && Fails(Call::kRead) ? -1 : real_.Read(fd, into, size);
  }
  ssize_t ReadAt(int fd, void* into, size_t size, off_t at) override {
    return Chosen(fd) && Fails(Call::kReadAt) ? -1 : real_.ReadAt(fd, into, size, at);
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
    {
      std::lock_guard<std::mutex> lock(mutex_);
      chosen_fds_.erase(fd);
    }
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
  // Whether a read of `fd` is one the faults apply to.
  bool Chosen(int fd) {
    if (only_.empty()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return chosen_fds_.count(fd) > 0;
  }

  bool Fails(Call call) {
    if (call != call_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    ++calls_;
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
  int failures_ = 0;
  int calls_ = 0;
  std::string only_;          // the one file whose reading fails, if any
  std::set<int> chosen_fds_;  // its open descriptors
  mutable std::mutex mutex_;
};

}  // namespace fenrik::testing_support
