#include "logmodel/log_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

// From this size on, the buffer is an anonymous mapping whose pages are all
// made present at once (and in huge pages where the system allows it), so
// reading a large log does not take one page fault per 4 kB of it.
constexpr size_t kMappedFrom = 1 << 20;

// A buffer of `capacity` bytes; `mapped` tells how to release it.
char* Allocate(size_t capacity, bool& mapped) {
  mapped = false;
  if (capacity >= kMappedFrom) {
    void* p = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      // Huge pages first, then all pages at once (where the kernel knows how).
#ifdef MADV_HUGEPAGE
      ::madvise(p, capacity, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
      ::madvise(p, capacity, MADV_POPULATE_WRITE);
#endif
      mapped = true;
      return static_cast<char*>(p);
    }
  }
  return new char[capacity];
}

void Free(char* data, size_t capacity, bool mapped) {
  if (data == nullptr) return;
  if (mapped)
    ::munmap(data, capacity);
  else
    delete[] data;
}

}  // namespace

LogFile::LogFile(LogFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

LogFile::~LogFile() { Release(); }

void LogFile::Release() {
  Free(data_, capacity_, mapped_);
  data_ = nullptr;
  size_ = capacity_ = 0;
  mapped_ = false;
}

bool LogFile::TryRead(const std::string& path, LogFile& out, FileSystem& fs) {
  // The bytes are copied into memory of our own rather than mapping the file
  // itself: a mapped file that another program shortens while it is read
  // would kill the process with SIGBUS, a copy cannot.
  struct stat st;
  const int fd = fs.OpenForReading(path.c_str(), &st);
  if (fd < 0) return false;
  if (S_ISDIR(st.st_mode)) {
    fs.Close(fd);
    return false;
  }
  // Regular files are read at their size (one byte more, so that the end is
  // seen without growing the buffer); pipes and the like until their end.
  size_t capacity = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) + 1 : 0;
  if (capacity <= 1) capacity = 1 << 16;
  bool mapped = false;
  char* data = Allocate(capacity, mapped);
  size_t size = 0;
  for (;;) {
    if (size == capacity) {
      const size_t grown = capacity * 2;
      bool grown_mapped = false;
      char* bigger = Allocate(grown, grown_mapped);
      std::memcpy(bigger, data, size);
      Free(data, capacity, mapped);
      data = bigger;
      capacity = grown;
      mapped = grown_mapped;
    }
    ssize_t n = fs.Read(fd, data + size, capacity - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      fs.Close(fd);
      Free(data, capacity, mapped);
      return false;
    }
    if (n == 0) break;
    size += static_cast<size_t>(n);
  }
  fs.Close(fd);
  out.Release();
  out.data_ = data;
  out.size_ = size;
  out.capacity_ = capacity;
  out.mapped_ = mapped;
  return true;
}

LogFile LogFile::Read(const std::string& path, std::string_view name, FileSystem& fs) {
  LogFile file;
  if (!TryRead(path, file, fs)) throw FenrikError(CannotOpenMessage(name));
  return file;
}

}  // namespace fenrik
