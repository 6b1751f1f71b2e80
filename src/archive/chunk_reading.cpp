#include "archive/chunk_reading.h"

#include <algorithm>

#include "archive/forum_header_fields.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/line_events.h"
#include "logmodel/log_pieces.h"
#include "logmodel/make_mes_list.h"

namespace fenrik {

// Notes for each message its room, its capture date and its byte range. The
// chunk is scanned in pieces, so that the lines of a piece stay in the cache.
void ReadChunk(std::string_view text, const Chunk& chunk, bool delimiter_switch, bool count_chars, ChunkResult& out,
               LineScanner* scanner) {
  const std::string_view chunk_text = text.substr(chunk.begin, chunk.end - chunk.begin);
  uint32_t room = kInheritedRoom;
  size_t line_index = 0;
  size_t header = SIZE_MAX;      // the index of the last header line
  size_t header_begin = 0;
  size_t body_begin = SIZE_MAX;  // the start of the line after its date line, once seen
  uint32_t header_room = kInheritedRoom;
  size_t cut = SIZE_MAX;         // a forum header line after that header's date line
  size_t ending = 0;             // where the line that ends a message starts
  // About one message in 500 bytes; the room is taken in huge pages, so a
  // close guess keeps the rounding small.
  out.messages.reserve(chunk_text.size() / 512 + 4);
  MessageParser parser(
      delimiter_switch,
      [&](const MessageRecord& record) {
    ArchiveMessage& message = out.messages.emplace_back();
    message.record = record;
    message.room = header_room;
    Capture& capture = message.source;
    capture.file = chunk.file;
    capture.begin = chunk.begin + header_begin;
    capture.end = chunk.begin + std::min(ending, cut);
    capture.body_begin = std::min(capture.end, body_begin == SIZE_MAX ? chunk.end : chunk.begin + body_begin);
      },
      count_chars);
  // The reader's rules over the message list's: a forum header line of
  // either width names the room of the messages whose headers follow it, and
  // one after a message's date line ends that message's capture.
  auto on_line = [&](const LineEvent& line, size_t begin) {
    ending = begin;
    if (line_index == header + 2) body_begin = begin;
    if (line.kind == LineKind::kForumHeaderYY || line.kind == LineKind::kForumHeaderYYYY) {
      if (auto fields = ReadForumHeader(line.text)) {
        if (header != SIZE_MAX && line_index > header + 1 && cut == SIZE_MAX) cut = begin;
        out.rooms.push_back(ChunkRoom{std::string(fields->forum), std::string(fields->room_number),
                                      std::string(fields->room_name), fields->captured_at});
        room = static_cast<uint32_t>(out.rooms.size() - 1);
      }
    }
    try {
      parser.Line(line);
    } catch (const FenrikError& error) {
      // The message with the impossible date is left out and the log is read on.
      if (out.error.empty()) out.error = error.message();
    }
    if (IsMesHeader(line.kind)) {
      header = line_index;
      header_begin = begin;
      header_room = room;
      body_begin = SIZE_MAX;
      cut = SIZE_MAX;
    }
    ++line_index;
  };
  // The line scan counts the characters as it goes; it is faster than
  // finding the line ends alone, so it serves a reading without counts too,
  // whose events then carry none.
  LineScanner own_scanner;
  LineScanner& scan = scanner != nullptr ? *scanner : own_scanner;
  ForEachTextPiece(chunk_text, [&](std::string_view piece) {
    const size_t base = static_cast<size_t>(piece.data() - chunk_text.data());
    ForEachCountedLineEvent(piece, scan.Scan(piece), [&](const LineEvent& line) {
      if (count_chars) {
        on_line(line, base + line.begin);
      } else {
        LineEvent uncounted = line;
        uncounted.chars = 0;
        on_line(uncounted, base + line.begin);
      }
    });
  });
  ending = chunk_text.size();
  parser.Finish();
}

std::string_view WithoutTrailingNoise(std::string_view body) {
  while (!body.empty()) {
    const char c = body.back();
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != '\x1a') break;
    body.remove_suffix(1);
  }
  return body;
}

}  // namespace fenrik
