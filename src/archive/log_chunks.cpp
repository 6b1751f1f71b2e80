#include "archive/log_chunks.h"

#include <algorithm>
#include <tuple>

#include "logmodel/line_events.h"
#include "logmodel/log_lines.h"

namespace fenrik {
namespace {

bool IsHeaderLine(std::string_view line) { return IsMesHeader(KindOfLine(line)); }

}  // namespace

// A place to cut is the start of a header line that a date line follows and
// that no header line precedes. There the parser is between messages or in a
// body, and either way this header starts a message. (A two-digit-year forum
// header line in between counts for nothing.)
size_t SafeCut(std::string_view text, size_t from, size_t reach) {
  size_t current = LineAt(text, from).second;  // a whole line to look back at
  std::string_view previous_line;
  do {
    if (current >= text.size()) return SIZE_MAX;
    std::tie(previous_line, current) = LineAt(text, current);
  } while (KindOfLine(previous_line) == LineKind::kForumHeaderYY);
  while (current < text.size() && current - from < reach) {
    auto [line, next] = LineAt(text, current);
    const LineKind kind = KindOfLine(line);
    if (IsMesHeader(kind) && !IsHeaderLine(previous_line) &&
        KindOfLine(LineAt(text, next).first) == LineKind::kMesDateLine)
      return current;
    // The parser passes over these lines in every state, so the line before
    // one of them is what the next line follows.
    if (kind != LineKind::kForumHeaderYY) previous_line = line;
    current = next;
  }
  return SIZE_MAX;
}

void PlanTextChunks(uint32_t file, std::string_view text, size_t chunk_size, std::vector<Chunk>& chunks) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.size();
    if (text.size() - begin > chunk_size + chunk_size / 2) {
      const size_t at = SafeCut(text, begin + chunk_size, chunk_size);
      if (at != SIZE_MAX) end = at;
    }
    chunks.push_back(Chunk{file, begin, end});
    begin = end;
  }
}

bool PlanLogChunks(FileSystem& fs, uint32_t file, int fd, size_t size, size_t chunk_size, std::string& window,
                   std::vector<Chunk>& chunks) {
  auto is_line_end = [](char c) { return c == '\n' || c == '\r'; };
  const size_t planned = chunks.size();
  size_t begin = 0;
  while (begin < size) {
    size_t end = size;
    // A small window after the chunk's nominal end usually holds a place to
    // cut; a larger one is read when it does not.
    const size_t from = begin + chunk_size;
    for (size_t reach = size_t{64} << 10; size - begin > chunk_size + chunk_size / 2 && reach <= chunk_size;
         reach *= 4) {
      const size_t length = std::min(size - from, reach);
      if (!ReadBytesAt(fs, fd, from, length, window)) {
        chunks.resize(planned);
        return false;
      }
      const std::string_view text(window.data(), length);
      const size_t cut = SafeCut(text, 0, length);
      // The cut's header and date lines must lie whole in the window, as
      // they would in the whole log.
      size_t after = cut;
      for (int line = 0; line < 2 && after != SIZE_MAX; ++line) {
        while (after < length && !is_line_end(text[after])) ++after;
        after = after < length ? after + 1 : SIZE_MAX;
      }
      if (cut != SIZE_MAX && cut > 0 && (after != SIZE_MAX || from + length == size)) {
        end = from + cut;
        break;
      }
    }
    chunks.push_back(Chunk{file, begin, end});
    begin = end;
  }
  return true;
}

}  // namespace fenrik
