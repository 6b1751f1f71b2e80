/*
 * Reads a file in pieces ending after a line end: PieceReader::Next moves the unfinished last line
 * to the buffer's front, then reads until PieceEnd finds a cut; ForEachLogPiece reuses one buffer,
 * ForEachTextPiece cuts in-memory text.
 */
#include "logmodel/log_pieces.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <memory>

#include "logmodel/log_lines.h"
#include "logmodel/piece_reader.h"

namespace fenrik {
namespace {

// Where a piece of the first `size` bytes can end, 0 if nowhere: after their
// last line end, but not after a CR in the last byte, whose LF may follow.
size_t PieceEnd(const char* data, size_t size) {
  size_t i = size;
  while (i > 0) {
    const char c = data[i - 1];
    // A CR as the last byte is no cut, since its LF may come with the next read. E.g. a, CR, b
    // gives 2; a, b, CR gives 0.
    if (c == '\n' || (c == '\r' && i < size)) return i;
    --i;
  }
  return 0;
}

}  // namespace

bool LogInput::Open(const std::string& path) {
  struct stat st;
  fd_ = fs_.OpenForReading(path.c_str(), &st);
  if (fd_ < 0) return false;
  // A folder opens but cannot be read as a log.
  if (S_ISDIR(st.st_mode)) return false;
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  regular_ = S_ISREG(st.st_mode);
  regular_size_ = regular_ ? static_cast<size_t>(st.st_size) : 0;
  return true;
}

PieceReader::Result PieceReader::Next(PieceBuffer& from, PieceBuffer& into) {
  // The carry is the unfinished line after the last cut.
  const size_t carry = from.filled - from.piece;
  if (&from == &into) {
    if (into.capacity == 0) into.Reserve(kPieceSize);
    // The carry and its target may overlap here, hence memmove.
    if (carry > 0) std::memmove(into.data.get(), into.data.get() + into.piece, carry);
  } else {
    // Room for the carry plus at least one byte to read.
    if (into.capacity < std::max(kPieceSize, carry + 1)) into.Reserve(std::max(kPieceSize, 2 * carry));
    if (carry > 0) std::memcpy(into.data.get(), from.data.get() + from.piece, carry);
  }
  into.filled = carry;
  into.piece = 0;
  for (;;) {
    if (into.filled == into.capacity) {
      // A line longer than the buffer: room for more of it.
      PieceBuffer bigger;
      bigger.Reserve(2 * into.capacity);
      std::memcpy(bigger.data.get(), into.data.get(), into.filled);
      bigger.filled = into.filled;
      into = std::move(bigger);
    }
    const ssize_t n = fs_.Read(fd_, into.data.get() + into.filled, into.capacity - into.filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Result::kError;
    }
    if (n == 0) {
      // At the end of input the rest is the last piece, line end or not; kEnd only when nothing is
      // left.
      into.piece = into.filled;
      return into.filled > 0 ? Result::kPiece : Result::kEnd;
    }
    into.filled += static_cast<size_t>(n);
    // The search covers the carry too, so a held-back CR is cut once its LF arrives.
    into.piece = PieceEnd(into.data.get(), into.filled);
    if (into.piece > 0) return Result::kPiece;
  }
}

// Replaces the storage and empties the buffer; the old bytes are lost.
void PieceBuffer::Reserve(size_t size) {
  data.reset(new char[size]);
  capacity = size;
  filled = piece = 0;
}

bool ForEachLogPiece(const std::string& path, const std::function<void(std::string_view)>& on_piece,
                     FileSystem& fs) {
  LogInput input(fs);
  if (!input.Open(path)) return false;
  PieceReader reader(input);
  PieceBuffer buffer;
  for (;;) {
    switch (reader.Next(buffer, buffer)) {
      case PieceReader::Result::kPiece:
        on_piece(buffer.view());
        break;
      case PieceReader::Result::kEnd:
        return true;
      case PieceReader::Result::kError:
        return false;
    }
  }
}

void ForEachTextPiece(std::string_view text, const std::function<void(std::string_view)>& on_piece,
                      size_t piece_size) {
  size_t begin = 0;
  const size_t size = text.size();
  while (begin < size) {
    size_t end = size;
    if (size - begin > piece_size) {
      // Cut at the first break at or after piece_size bytes, past a whole CR LF: piece_size 4 over
      // abcdef, CR, LF, gh gives abcdef CR LF, then gh.
      const size_t at = FindLineBreak(text, begin + piece_size);
      if (at < size) end = at + (text[at] == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1);
    }
    on_piece(text.substr(begin, end - begin));
    begin = end;
  }
}

}  // namespace fenrik
