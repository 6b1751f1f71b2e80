/*
 * Turns one archive message at a time into an ExportRecord. ExportSource builds the shared tables
 * once per export: each message's place in its room's thread order, and the file, room and forum
 * names in UTF-8. ExportRecordReader::Read then copies a message's fields, takes views of its
 * capture bytes through CaptureBytes, and converts texts through the source's Utf8Escaper. Bodies
 * lose their trailing capture noise before conversion. The mail-only fields (original lines, keys,
 * thread path) are filled only when the source was made with mail_fields.
 */
#include "export/export_record.h"

#include <cstring>

#include "logmodel/cp932.h"

namespace fenrik {

std::string_view DeletionName(Deletion deletion) {
  switch (deletion) {
    case Deletion::kPoster: return "poster";
    case Deletion::kSysop: return "sysop";
    default: return "";
  }
}

// Removes only trailing bytes, in any mix of 0x1A and NUL: "a\r\n\x1a\x1a\0\0" becomes "a\r\n",
// while a 0x1A followed by more text stays.
std::string_view TrimCaptureNoise(std::string_view body) {
  while (!body.empty() && (body.back() == '\x1A' || body.back() == '\0')) body.remove_suffix(1);
  return body;
}

// Copies the text between CRs in whole runs found with memchr. Each CR becomes "\n" and an LF
// right after it is skipped, so CR LF and a lone CR both end a line, while a lone LF is copied as
// it is.
void AppendBodyLines(std::string& out, std::string_view cp932_body) {
  const std::string_view body = TrimCaptureNoise(cp932_body);
  size_t start = 0;
  while (start < body.size()) {
    const void* found = std::memchr(body.data() + start, '\r', body.size() - start);
    const size_t cr = found ? static_cast<const char*>(found) - body.data() : body.size();
    out.append(body.data() + start, cr - start);
    // With no CR left, the last run is already copied and no "\n" is added. Trace "a\r\n\r\n": "a"
    // then "\n", LF skipped, then an empty run then "\n", giving "a\n\n".
    if (cr == body.size()) break;
    out += '\n';
    start = cr + 1;
    if (start < body.size() && body[start] == '\n') ++start;
  }
}

ExportSource::ExportSource(const Archive& archive, const std::vector<bool>& selected, bool mail_fields,
                           bool utf8_texts)
    : archive_(archive),
      selected_(selected),
      mail_fields_(mail_fields),
      utf8_texts_(utf8_texts),
      positions_(archive.messages().size(), 0) {
  // thread_order lists message indices in tree order; inverting it gives each message its
  // position, e.g. thread_order {7, 2} sets positions_[7] = 0 and positions_[2] = 1.
  for (const ArchiveRoom& room : archive.rooms())
    for (uint32_t k = 0; k < room.thread_order.size(); ++k) positions_[room.thread_order[k]] = k;
  for (const ArchiveFile& file : archive.files()) file_names_.push_back(Cp932ToUtf8(file.name.text));
  for (const ArchiveRoom& room : archive.rooms()) {
    room_names_.push_back(Cp932ToUtf8(room.name));
    forums_.push_back(Cp932ToUtf8(room.forum));
  }
}

void ExportSource::AppendCaptures(uint32_t index, std::vector<const Capture*>& out) const {
  const ArchiveMessage& message = archive_.messages()[index];
  out.push_back(&message.source);
  for (const Capture& variant : archive_.Variants(message)) out.push_back(&variant);
}

void ExportRecordReader::ToUtf8(std::string& out, std::string_view cp932, bool count) {
  const uint64_t replaced = source_.utf8_.AppendUtf8(out, cp932, false);
  if (count) replaced_ += replaced;
}

// Counts the messages directly before `index` in archive order that share its room and number,
// stopping at the first that differs. Three adjacent messages numbered 5 in one room get "5",
// "5-2" and "5-3".
std::string ExportRecordReader::Key(uint32_t index) const {
  const auto& messages = source_.archive_.messages();
  const ArchiveMessage& message = messages[index];
  uint32_t same = 1;
  for (uint32_t k = index; k > 0; --k) {
    const ArchiveMessage& before = messages[k - 1];
    if (before.room != message.room || before.record.Number != message.record.Number) break;
    ++same;
  }
  std::string key = std::to_string(message.record.Number);
  if (same > 1) key += "-" + std::to_string(same);
  return key;
}

void ExportRecordReader::Read(uint32_t index, ExportRecord& record) {
  const Archive& archive = source_.archive_;
  const std::vector<bool>& selected = source_.selected_;
  const ArchiveMessage& message = archive.messages()[index];
  const ArchiveRoom& room = archive.rooms()[message.room];
  const MessageRecord& fields = message.record;
  record.index = index;
  record.room_index = message.room;
  record.forum = source_.forums_[message.room];
  record.room = room.unknown ? kUnknownRoomNumber : room.number;
  record.room_name = source_.room_names_[message.room];
  record.number = fields.Number;
  record.id_cp932 = fields.Id.view();
  record.handle_cp932 = fields.Handle.view();
  record.title_cp932 = bytes_.Title(message);
  record.id.clear();
  record.handle.clear();
  record.title.clear();
  // Without utf8_texts the UTF-8 id, handle, title and bodies stay empty; only the CP932 views are
  // set.
  const bool utf8 = source_.utf8_texts_;
  if (utf8) {
    ToUtf8(record.id, record.id_cp932);
    ToUtf8(record.handle, record.handle_cp932);
    ToUtf8(record.title, record.title_cp932);
  }
  record.posted_at = fields.PostedAt;
  record.posted_at_iso.clear();
  AppendDateTime(record.posted_at_iso, "yyyy-mm-ddThh:nn:ss+09:00", fields.PostedAt);
  record.comment_to = fields.CommentTo;
  record.comment_count = fields.CommentCount;
  record.char_count = fields.CharCount;
  record.deleted = Archive::DeletionOf(message);
  record.thread_root = archive.messages()[message.thread_root].record.Number;
  record.depth = fields.TreeLevel;
  record.thread_position = source_.positions_[index];
  record.body_cp932 = TrimCaptureNoise(bytes_.Body(message.source));
  record.body.clear();
  if (utf8) replaced_ += source_.utf8_.AppendUtf8(record.body, record.body_cp932, true);
  record.source_file = source_.file_names_[message.source.file];
  record.source_offset = message.source.begin;
  const auto variants = archive.Variants(message);
  record.variants.resize(variants.size());
  for (size_t k = 0; k < variants.size(); ++k) {
    ExportVariant& variant = record.variants[k];
    variant.source_file = source_.file_names_[variants[k].file];
    variant.source_offset = variants[k].begin;
    variant.body_cp932 = TrimCaptureNoise(bytes_.Body(variants[k]));
    variant.body.clear();
    if (utf8) replaced_ += source_.utf8_.AppendUtf8(variant.body, variant.body_cp932, true);
  }
  // Parent and root links are kept only when those messages are selected too, so no format points
  // at a message it does not write.
  record.parent = message.parent != kNoMessage && selected[message.parent] ? message.parent : kNoMessage;
  record.root = selected[message.thread_root] ? message.thread_root : kNoMessage;
  record.header_line.clear();
  record.date_line.clear();
  record.path_keys.clear();
  if (!source_.mail_fields_) return;
  ToUtf8(record.header_line, bytes_.HeaderLine(message.source), false);
  ToUtf8(record.date_line, bytes_.DateLine(message.source), false);
  record.key = Key(index);
  std::vector<uint32_t> path;
  // Collects ancestors nearest first, stopping after 4096. Reversed, path_keys run from the
  // thread's first message down to the direct parent.
  for (uint32_t up = message.parent; up != kNoMessage && path.size() < 4096; up = archive.messages()[up].parent)
    path.push_back(up);
  for (auto it = path.rbegin(); it != path.rend(); ++it) record.path_keys.push_back(Key(*it));
}

}  // namespace fenrik
