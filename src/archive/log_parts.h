#pragma once
// Reading a log in parts without holding it whole: the parts are planned at
// places where the archive's reader can start anew, and each is read into a
// buffer that serves part after part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fenrik {

struct LogPart {
  uint32_t file;
  size_t begin, end;
};

// Reads bytes [at, at + size) of `fd` into `out` (grown when smaller; its
// first `size` bytes are then the part); false when they are not all there.
bool ReadLogBytes(int fd, size_t at, size_t size, std::string& out);
// The same into `out`, which has room for `size` bytes.
bool ReadLogBytes(int fd, size_t at, size_t size, char* out);

// Cuts log `file` (open as `fd`, `size` bytes long) into parts of about
// `part_size` bytes that the reader reads apart as it reads the log whole,
// appending them to `parts`. `window` is a buffer to reuse. False when the
// log cannot be read.
bool PlanLogParts(uint32_t file, int fd, size_t size, size_t part_size, std::string& window,
                  std::vector<LogPart>& parts);

}  // namespace fenrik
