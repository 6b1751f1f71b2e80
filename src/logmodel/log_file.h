#pragma once
// Reads a whole file into one buffer, the way every report reads a log: one
// read of the bytes, then views into them.
#include <cstddef>
#include <string>
#include <string_view>

#include "logmodel/file_system.h"

namespace fenrik {

class LogFile {
 public:
  LogFile() = default;
  LogFile(LogFile&& other) noexcept;
  LogFile& operator=(LogFile&& other) noexcept;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  // Reads `path` through `fs`. A file that cannot be opened or read
  // (missing, a folder, no permission, a failed read) ends the run with
  // "ﾌｧｲﾙ %s は開けません", `name` in place of %s.
  static LogFile Read(const std::string& path, std::string_view name, FileSystem& fs = PosixFileSystem());
  // The same, but returns false instead of throwing.
  static bool TryRead(const std::string& path, LogFile& out, FileSystem& fs = PosixFileSystem());

  std::string_view bytes() const { return std::string_view(data_, size_); }
  size_t size() const { return size_; }

 private:
  void Release();

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;  // data_ is an anonymous mapping of capacity_ bytes, not new[]
};

}  // namespace fenrik
