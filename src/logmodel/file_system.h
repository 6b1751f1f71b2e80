#pragma once
// The file-system calls the core makes, behind one interface: the program
// uses the plain POSIX calls (PosixFileSystem), and a test passes a double
// that fails a chosen call the way a missing file, an unreadable disk, a full
// disk, a folder without write permission or a failed rename would, whoever
// runs it. The writers go through it (the atomic writer), and so do the
// readers of the logs: a file is opened once through it, and each read of a
// buffer's worth of bytes is one call, never one per line.
//
// Every call behaves as the POSIX call it is named after: it returns -1 and
// sets errno when it fails.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fenrik {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Stat(const char* path, struct stat* st) = 0;

  // ---- reading ----
  // open(path, O_RDONLY | O_CLOEXEC), then fstat of what it opened into
  // `st`: the descriptor, or -1 with nothing left open.
  virtual int OpenForReading(const char* path, struct stat* st) = 0;
  // read(fd, into, size).
  virtual ssize_t Read(int fd, void* into, size_t size) = 0;
  // pread(fd, into, size, at).
  virtual ssize_t ReadAt(int fd, void* into, size_t size, off_t at) = 0;

  // ---- writing ----
  // open(path, flags), for an existing file.
  virtual int Open(const char* path, int flags) = 0;
  // mkostemp(pattern, O_CLOEXEC): `pattern` ends with "XXXXXX", replaced by
  // the name of the file made.
  virtual int MakeTemporary(char* pattern) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Remove(const char* path) = 0;

  // Closes a descriptor opened for reading or writing.
  virtual int Close(int fd) = 0;
};

// The operating system's file system. The object lives as long as the
// program and holds no state, so any thread may use it.
FileSystem& PosixFileSystem();

// Reads bytes [at, at + size) of `fd` into `out` through `fs`, read after
// read until all are there; false when they are not all there (the file is
// shorter now, or a read failed).
bool ReadBytesAt(FileSystem& fs, int fd, uint64_t at, size_t size, char* out);
// The same into `out`, grown when smaller (its first `size` bytes are then
// the bytes read).
bool ReadBytesAt(FileSystem& fs, int fd, uint64_t at, size_t size, std::string& out);

}  // namespace fenrik
