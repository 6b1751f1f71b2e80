#pragma once
// The file-system calls the writers make, behind one interface: the program
// uses the plain POSIX calls (PosixFileSystem), and a test passes a double
// that fails a chosen call the way a full disk, a folder without write
// permission or a failed rename would, whoever runs it.
//
// Every call behaves as the POSIX call it is named after: it returns -1 and
// sets errno when it fails.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace fenrik {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Stat(const char* path, struct stat* st) = 0;
  // open(path, flags), for an existing file.
  virtual int Open(const char* path, int flags) = 0;
  // mkostemp(pattern, O_CLOEXEC): `pattern` ends with "XXXXXX", replaced by
  // the name of the file made.
  virtual int MakeTemporary(char* pattern) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Remove(const char* path) = 0;
};

// The operating system's file system. The object lives as long as the
// program and holds no state, so any thread may use it.
FileSystem& PosixFileSystem();

}  // namespace fenrik
