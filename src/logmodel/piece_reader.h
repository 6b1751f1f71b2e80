#pragma once
// The reading behind ForEachLogPiece, shared with the reader that scans on a
// second thread: a file read into buffers so that each holds a piece of whole
// lines, the start of the next line carried over to the next buffer.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "logmodel/file_system.h"

namespace fenrik {

// Large enough that reading costs few calls, small enough that a piece is
// still in the processor's cache when its lines are worked on.
inline constexpr size_t kPieceSize = size_t{1} << 18;

// A log opened for reading through a file system, closed with this object.
class LogInput {
 public:
  explicit LogInput(FileSystem& fs) : fs_(fs) {}
  LogInput(const LogInput&) = delete;
  LogInput& operator=(const LogInput&) = delete;
  ~LogInput() {
    if (fd_ >= 0) fs_.Close(fd_);
  }

  // False for a missing file, a folder, no permission.
  bool Open(const std::string& path);
  int fd() const { return fd_; }
  FileSystem& fs() const { return fs_; }
  // The size of a regular file; 0 for a pipe and the like.
  size_t regular_size() const { return regular_size_; }
  bool regular() const { return regular_; }

 private:
  FileSystem& fs_;
  int fd_ = -1;
  bool regular_ = false;
  size_t regular_size_ = 0;
};

struct PieceBuffer {
  std::unique_ptr<char[]> data;
  size_t capacity = 0;
  size_t piece = 0;   // bytes of the piece, from the start
  size_t filled = 0;  // bytes read, the piece and the start of the next line

  void Reserve(size_t size);  // a new empty buffer of `size` bytes
  std::string_view view() const { return std::string_view(data.get(), piece); }
};

class PieceReader {
 public:
  explicit PieceReader(const LogInput& input) : fs_(input.fs()), fd_(input.fd()) {}
  enum class Result { kPiece, kEnd, kError };
  // Reads the next piece into `into`, after the bytes `from` holds beyond its
  // piece (`from` may be `into`). kEnd when the file has no more bytes.
  Result Next(PieceBuffer& from, PieceBuffer& into);

 private:
  FileSystem& fs_;  // one read of it per piece
  int fd_;
};

}  // namespace fenrik
