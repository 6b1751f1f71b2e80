#pragma once
// How the archive reads a log in parts: where a log can be cut, and the
// messages of one part with their rooms, capture ranges and errors.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "logmodel/date_time.h"
#include "logmodel/line_scan.h"

namespace fenrik {

inline constexpr uint32_t kInheritedRoom = UINT32_MAX;  // the room the chunk before ends in

struct Chunk {
  uint32_t file;
  size_t begin, end;
};

struct ChunkRoom {
  std::string forum, number_text, name;
  std::optional<DateTime> captured_at;
};

struct ChunkResult {
  ArchiveMessageList messages;  // room: an index into rooms, or kInheritedRoom
  std::vector<ChunkRoom> rooms;
  std::string error;
};

// A place at or after `from` where a log can be cut so that reading the two
// parts apart gives the messages of reading it whole; SIZE_MAX when none is
// found within `reach` bytes.
size_t SafeCut(std::string_view text, size_t from, size_t reach);

// Reads the messages of chunk.begin..chunk.end of `text` (file chunk.file)
// into `out`; offsets are those of `text`. A `scanner` kept from part to
// part saves growing its lines anew.
void ReadChunk(std::string_view text, const Chunk& chunk, bool delimiter_switch, bool count_chars, ChunkResult& out,
               LineScanner* scanner = nullptr);

}  // namespace fenrik
