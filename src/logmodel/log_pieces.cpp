#include "logmodel/log_pieces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "logmodel/log_lines.h"

namespace fenrik {
namespace {

// Large enough that reading costs few calls, small enough that a piece is
// still in the processor's cache when its lines are worked on.
constexpr size_t kPieceSize = size_t{1} << 18;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Where a piece of the first `size` bytes can end, 0 if nowhere: after their
// last line end, but not after a CR in the last byte, whose LF may follow.
size_t PieceEnd(const char* data, size_t size) {
  size_t i = size;
  while (i > 0) {
    const char c = data[i - 1];
    if (c == '\n' || (c == '\r' && i < size)) return i;
    --i;
  }
  return 0;
}

}  // namespace

bool ForEachLogPiece(const std::string& path, const std::function<void(std::string_view)>& on_piece) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  size_t capacity = kPieceSize;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t filled = 0;
  for (;;) {
    if (filled == capacity) {
      // A line longer than the buffer: room for more of it.
      std::unique_ptr<char[]> bigger(new char[capacity * 2]);
      std::memcpy(bigger.get(), buffer.get(), filled);
      buffer = std::move(bigger);
      capacity *= 2;
    }
    const ssize_t n = ::read(fd.get(), buffer.get() + filled, capacity - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      if (filled > 0) on_piece(std::string_view(buffer.get(), filled));
      return true;
    }
    filled += static_cast<size_t>(n);
    const size_t end = PieceEnd(buffer.get(), filled);
    if (end == 0) continue;
    on_piece(std::string_view(buffer.get(), end));
    std::memmove(buffer.get(), buffer.get() + end, filled - end);
    filled -= end;
  }
}

void ForEachTextPiece(std::string_view text, const std::function<void(std::string_view)>& on_piece,
                      size_t piece_size) {
  size_t begin = 0;
  const size_t size = text.size();
  while (begin < size) {
    size_t end = size;
    if (size - begin > piece_size) {
      const size_t at = FindLineBreak(text, begin + piece_size);
      if (at < size) end = at + (text[at] == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1);
    }
    on_piece(text.substr(begin, end - begin));
    begin = end;
  }
}

}  // namespace fenrik
