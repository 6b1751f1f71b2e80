#pragma once
// One message of the merged archive as every export format writes it: the
// fields with their exported names, texts in UTF-8 (or left in CP932 for a
// format that converts them as it writes). A reader fills one record at a
// time (the records are never all held), converting through the table made
// from the one CP932 helper and counting the characters CP932 cannot map.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/capture_bytes.h"
#include "export/utf8_escaper.h"

namespace fenrik {

// The fields in the order every format writes them (JSON keys, CSV header,
// SQLite columns).
inline constexpr std::array<std::string_view, 18> kExportFieldNames = {
    "forum",       "room",  "room_name", "number",      "id",            "handle",
    "title",       "posted_at", "comment_to", "comment_count", "char_count", "deleted",
    "thread_root", "depth", "body",      "source_file", "source_offset", "variants"};

// Another capture of the message whose body differs.
struct ExportVariant {
  std::string source_file;
  uint64_t source_offset = 0;
  std::string body;
  std::string_view body_cp932;  // as captured, its trailing noise removed
};

struct ExportRecord {
  uint32_t index = 0;             // the message in Archive::messages()
  uint32_t room_index = 0;        // its room in Archive::rooms()
  std::string forum;              // empty when the log has no forum header line
  int32_t room = kUnknownRoomNumber;  // -1: unknown (null)
  std::string room_name;
  int32_t number = 0;
  std::string id, handle, title;  // title: trailing blanks removed
  DateTime posted_at;
  std::string posted_at_iso;      // "1998-04-01T12:34:00+09:00"
  int32_t comment_to = 0;         // 0: none (null)
  int32_t comment_count = 0;
  int32_t char_count = 0;
  Deletion deleted = Deletion::kNone;
  int32_t thread_root = 0;        // the number of its thread's first message
  int32_t depth = 0;
  uint32_t thread_position = 0;   // its place in the room's title tree, from 0
  std::string body;               // "\n" line ends, trailing capture noise removed
  std::string source_file;
  uint64_t source_offset = 0;
  std::vector<ExportVariant> variants;
  // The message's own texts as the log holds them (CP932; the body as
  // captured, its trailing noise removed), for a format that converts them
  // as it writes. The UTF-8 texts above are left empty when the source is
  // made without them.
  std::string_view id_cp932, handle_cp932, title_cp932, body_cp932;
  // Filled only for mail (ExportRecordReader's `mail_fields`):
  std::string header_line, date_line;  // the original lines of the latest capture
  // Keys unique in the room: the number, with "-2", "-3"... for further
  // messages of the same number; and those of the thread's path (its first
  // message down to the one it answers), for mail threading.
  std::string key;
  std::vector<std::string> path_keys;
  // The messages it answers and starts its thread with, when they are
  // exported too (kNoMessage otherwise).
  uint32_t parent = kNoMessage;
  uint32_t root = kNoMessage;
};

// "null", "poster" or "sysop" as the formats write a deletion (empty for none).
std::string_view DeletionName(Deletion deletion);

// The body of a capture as exported: CR LF and CR become "\n", and the
// trailing capture noise (end-of-file marks 0x1A, NUL bytes) is removed;
// nothing else changes. Still CP932.
std::string_view TrimCaptureNoise(std::string_view body);
void AppendBodyLines(std::string& out, std::string_view cp932_body);

// What every reader of one export shares: the archive, the messages chosen,
// and the tables made once (the places in the title trees, the names in UTF-8).
class ExportSource {
 public:
  // `selected` marks the messages being exported (one flag per message);
  // `mail_fields` fills the fields only mail needs too; without `utf8_texts`
  // the id, handle, title and bodies are given in CP932 only.
  ExportSource(const Archive& archive, const std::vector<bool>& selected, bool mail_fields = true,
               bool utf8_texts = true);
  // Appends the captures whose bytes the record of message `index` is made
  // from (for CaptureBytes::Load).
  void AppendCaptures(uint32_t index, std::vector<const Capture*>& out) const;

 private:
  friend class ExportRecordReader;
  const Archive& archive_;
  const std::vector<bool>& selected_;
  bool mail_fields_;
  bool utf8_texts_;
  std::vector<uint32_t> positions_;       // each message's place in its room's thread order
  std::vector<std::string> file_names_;   // UTF-8
  std::vector<std::string> room_names_;   // UTF-8
  std::vector<std::string> forums_;       // UTF-8, by room
  Utf8Escaper utf8_;
};

// Reads records of an ExportSource; one reader per thread. The record's
// CP932 views point into `bytes`, which must hold the message's captures.
class ExportRecordReader {
 public:
  ExportRecordReader(const ExportSource& source, const CaptureBytes& bytes) : source_(source), bytes_(bytes) {}
  // Fills `record` (reusing its buffers) with message `index`.
  void Read(uint32_t index, ExportRecord& record);
  // Characters CP932 could not map, written as U+FFFD so far.
  uint64_t replaced() const { return replaced_; }

 private:
  // Appends `cp932` in UTF-8; `count` adds its U+FFFD to replaced() (the
  // message's own fields; names and the original lines are not counted).
  void ToUtf8(std::string& out, std::string_view cp932, bool count = true);
  std::string Key(uint32_t index) const;

  const ExportSource& source_;
  const CaptureBytes& bytes_;
  uint64_t replaced_ = 0;
};

}  // namespace fenrik
