#include "logmodel/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fenrik {
namespace {

class PosixCalls final : public FileSystem {
 public:
  int Stat(const char* path, struct stat* st) override { return ::stat(path, st); }
  int Open(const char* path, int flags) override { return ::open(path, flags); }
  int MakeTemporary(char* pattern) override { return ::mkostemp(pattern, O_CLOEXEC); }
  int ChangeMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const char* from, const char* to) override { return ::rename(from, to); }
  int Remove(const char* path) override { return ::unlink(path); }
};

}  // namespace

FileSystem& PosixFileSystem() {
  static PosixCalls calls;
  return calls;
}

}  // namespace fenrik
