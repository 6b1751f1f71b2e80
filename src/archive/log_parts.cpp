#include "archive/log_parts.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "archive/chunk_reading.h"

namespace fenrik {

bool ReadLogBytes(int fd, size_t at, size_t size, std::string& out) {
  if (out.size() < size) out.resize(size);
  return ReadLogBytes(fd, at, size, out.data());
}

bool ReadLogBytes(int fd, size_t at, size_t size, char* out) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PlanLogParts(uint32_t file, int fd, size_t size, size_t part_size, std::string& window,
                  std::vector<LogPart>& parts) {
  auto is_line_end = [](char c) { return c == '\n' || c == '\r'; };
  size_t begin = 0;
  while (begin < size) {
    size_t end = size;
    // A small window after the part's nominal end usually holds a place to
    // cut; a larger one is read when it does not.
    const size_t from = begin + part_size;
    for (size_t reach = size_t{64} << 10; size - begin > part_size + part_size / 2 && reach <= part_size;
         reach *= 4) {
      const size_t length = std::min(size - from, reach);
      if (!ReadLogBytes(fd, from, length, window)) return false;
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
    parts.push_back(LogPart{file, begin, end});
    begin = end;
  }
  return true;
}

}  // namespace fenrik
