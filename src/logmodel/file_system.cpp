/*
 * Implements FileSystem by forwarding each call to the POSIX function it is named after, with one
 * static instance handed out by PosixFileSystem. ReadBytesAt builds a complete positioned read on
 * ReadAt, so any FileSystem, a test double included, goes through the same retry loop.
 */
#include "logmodel/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace fenrik {
namespace {

class PosixCalls final : public FileSystem {
 public:
  int OpenForReading(const char* path, struct stat* st) override {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, st) != 0) {
      // close may change errno, so fstat's error is kept and restored for the caller.
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    return fd;
  }
  ssize_t Read(int fd, void* into, size_t size) override { return ::read(fd, into, size); }
  ssize_t ReadAt(int fd, void* into, size_t size, off_t at) override { return ::pread(fd, into, size, at); }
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
  // Created on the first call and kept until the program ends.
  static PosixCalls calls;
  return calls;
}

bool ReadBytesAt(FileSystem& fs, int fd, uint64_t at, size_t size, char* out) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = fs.ReadAt(fd, out + done, size - done, static_cast<off_t>(at + done));
    // A read interrupted by a signal is retried at the same offset.
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before size bytes arrived; on this and on a failed read, the bytes
    // already read stay in out.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadBytesAt(FileSystem& fs, int fd, uint64_t at, size_t size, std::string& out) {
  // Never shrinks: a longer out keeps its bytes past size.
  if (out.size() < size) out.resize(size);
  return ReadBytesAt(fs, fd, at, size, out.data());
}

}  // namespace fenrik
