#pragma once
// The one reading of a log's lines: cuts a piece of a log into lines and
// tells each line's kind by the line grammar (forum_log_line.h). The message
// list, the rewrite, the archive's reader and the log information all read
// these events; each keeps only its own rules for what may follow what.
//
// Two scans give the events. The counted one takes the lines of a
// LineScanner, with every line's characters, for the readers that total
// them; the other finds the lines by their bytes at or below 0x1A and tells
// which lines hold such a byte besides their line end (a TAB, EOF or
// backspace), for the readers that clean lines up or only look at kinds.
// Each gives what the other does not compute, as computing it costs time.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "logmodel/forum_log_line.h"
#include "logmodel/line_scan.h"

namespace fenrik {

enum class LineKind : uint8_t {
  kBody,             // none of the others
  kMesHeader5,       // message header, five-digit layout
  kMesHeader3,       // message header, three-digit layout
  kMesDateLine,      // "(nn)   yy/mm/dd hh:nn ..."
  kForumHeaderYY,    // forum header line with a two-digit year
  kForumHeaderYYYY,  // the same with a four-digit year
  kDelimiter,        // begins with a blank and a backspace
};

inline bool IsMesHeader(LineKind kind) { return kind == LineKind::kMesHeader5 || kind == LineKind::kMesHeader3; }

namespace line_events_internal {
// Which recogniser a line's first byte calls for: 0 none (a body line),
// 1 the headers, 2 the forum headers, 3 the date line, 4 the delimiter.
constexpr std::array<uint8_t, 256> MakeFirstBytes() {
  std::array<uint8_t, 256> first{};
  for (int c = '0'; c <= '9'; ++c) first[static_cast<size_t>(c)] = 1;
  first['-'] = 2;
  first['('] = 3;
  first[' '] = 4;
  return first;
}
inline constexpr std::array<uint8_t, 256> kFirstBytes = MakeFirstBytes();
}  // namespace line_events_internal

// The kind of a line whose first byte is marked `first` (not 0).
LineKind KindOfMarkedLine(std::string_view line, uint8_t first);

// The kind of one line (without its line end). The first byte tells which
// recogniser can match, so most body lines cost one look at it.
inline LineKind KindOfLine(std::string_view line) {
  if (line.empty()) return LineKind::kBody;
  const uint8_t first = line_events_internal::kFirstBytes[static_cast<unsigned char>(line[0])];
  if (first == 0) return LineKind::kBody;
  return KindOfMarkedLine(line, first);
}

// One line of a piece of a log. Valid while the piece is.
struct LineEvent {
  std::string_view text;  // the line without its line end
  size_t begin = 0;       // where it starts in the piece
  size_t next = 0;        // where the next line starts: past its line end
  int32_t chars = 0;      // CountMesChars of the line (counted scan only, else 0)
  LineKind kind = LineKind::kBody;
  bool crlf = false;      // its line end is CR LF
  bool low = false;       // it holds a byte <= 0x1A besides its line end (low-byte scan only)

  size_t end() const { return begin + text.size(); }
};

// The counted scan: calls `on_line(const LineEvent&)` for the `lines` a
// LineScanner (or ForEachScannedLogPiece) found in `piece`, in order.
template <typename OnLine>
inline void ForEachCountedLineEvent(std::string_view piece, std::span<const ScannedLine> lines, OnLine&& on_line) {
  const size_t count = lines.size();
  for (size_t k = 0; k < count; ++k) {
    const ScannedLine& line = lines[k];
    const std::string_view text(piece.data() + line.begin, line.end - line.begin);
    const size_t next = k + 1 < count ? lines[k + 1].begin : piece.size();
    // Only CR LF takes two bytes.
    const LineEvent event{text, line.begin, next, line.chars, KindOfLine(text), next == line.end + 2, false};
    on_line(event);
  }
}

// The low-byte scan: calls `on_line(const LineEvent&)` for every line of
// `piece` (the lines of ForEachLine), with `low` and without counts. The
// line ends are among the bytes at or below 0x1A, so the lines are found a
// block of 64 bytes at a time from LowByteMasks.
template <typename OnLine>
inline void ForEachLineEvent(std::string_view piece, OnLine&& on_line) {
  const char* p = piece.data();
  const size_t size = piece.size();
  size_t begin = 0;
  bool low = false;
  const auto emit = [&](size_t end, size_t next) {
    const std::string_view text(p + begin, end - begin);
    const LineEvent event{text, begin, next, 0, KindOfLine(text), next == end + 2, low};
    on_line(event);
    begin = next;
    low = false;
  };
  // The byte at `at`, one of the low ones; returns true when it was a CR
  // followed by an LF, whose bit the caller may skip.
  const auto at_low = [&](size_t at) {
    const char c = p[at];
    if (c == '\r') {
      const bool lf = at + 1 < size && p[at + 1] == '\n';
      emit(at, at + (lf ? 2 : 1));
      return lf;
    }
    if (c == '\n') {
      if (at >= begin) emit(at, at + 1);  // else the LF of a CR LF
    } else {
      low = true;
    }
    return false;
  };
  constexpr size_t kMaskBlocks = 64;  // blocks of 64 bytes whose masks are made at a time
  uint64_t masks[kMaskBlocks];
  size_t i = 0;
  while (i + 64 <= size) {
    const size_t blocks = std::min(kMaskBlocks, (size - i) / 64);
    LowByteMasks(p + i, blocks, masks);
    for (size_t k = 0; k < blocks; ++k, i += 64) {
      uint64_t bits = masks[k];
      while (bits != 0) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(bits));
        bits &= bits - 1;
        if (at_low(i + bit)) bits &= ~(uint64_t{2} << bit);  // the LF is done (none past bit 63)
      }
    }
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(p[i]) <= 0x1A && at_low(i)) ++i;
  if (begin < size) emit(size, size);
}

}  // namespace fenrik
