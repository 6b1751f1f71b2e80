#pragma once
// How the archive reads one chunk of a log (see log_chunks.h): its messages
// with their rooms, capture ranges and errors, by the message list's parser
// and the reader's rules for forum header lines.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/log_chunks.h"
#include "logmodel/date_time.h"
#include "logmodel/line_scan.h"

namespace fenrik {

inline constexpr uint32_t kInheritedRoom = UINT32_MAX;  // the room the chunk before ends in

// A room named by a forum header line of the chunk.
struct ChunkRoom {
  std::string forum, number_text, name;
  std::optional<DateTime> captured_at;
};

struct ChunkResult {
  ArchiveMessageList messages;  // room: an index into rooms, or kInheritedRoom
  std::vector<ChunkRoom> rooms;
  std::string error;
};

// Reads the messages of chunk.begin..chunk.end of `text` (file chunk.file)
// into `out`; offsets are those of `text`. A `scanner` kept from chunk to
// chunk saves growing its lines anew.
void ReadChunk(std::string_view text, const Chunk& chunk, bool delimiter_switch, bool count_chars, ChunkResult& out,
               LineScanner* scanner = nullptr);

// A body as the captures of one message are compared for variants: the same
// text, whatever capture noise (blank lines, EOF marks, trailing blanks)
// follows it.
std::string_view WithoutTrailingNoise(std::string_view body);

}  // namespace fenrik
