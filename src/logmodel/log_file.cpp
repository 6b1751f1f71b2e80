#include "logmodel/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"

namespace fenrik {

bool LogFile::TryRead(const std::string& path, LogFile& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Regular files are read at their size (one byte more, so that the end is
  // seen without growing the buffer); pipes and the like until their end.
  size_t capacity = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) + 1 : 0;
  if (capacity <= 1) capacity = 1 << 16;
  std::unique_ptr<char[]> data(new char[capacity]);
  size_t size = 0;
  for (;;) {
    if (size == capacity) {
      size_t grown = capacity * 2;
      std::unique_ptr<char[]> bigger(new char[grown]);
      std::memcpy(bigger.get(), data.get(), size);
      data = std::move(bigger);
      capacity = grown;
    }
    ssize_t n = ::read(fd, data.get() + size, capacity - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    size += static_cast<size_t>(n);
  }
  ::close(fd);
  out.data_ = std::move(data);
  out.size_ = size;
  return true;
}

LogFile LogFile::Read(const std::string& path, std::string_view name) {
  LogFile file;
  if (!TryRead(path, file)) throw FenrikError(CannotOpenMessage(name));
  return file;
}

}  // namespace fenrik
