// JSON Lines: one object per message, UTF-8, every line a message.
#include <charconv>

#include "export/export_writer.h"
#include "export/json_escape.h"
#include "export/utf8_escaper.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {

// 24 chars hold any int64 (at most 19 digits and a sign), so to_chars has room and its end pointer
// bounds the append.
void AppendNumber(std::string& out, int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

class JsonlWriter : public ExportWriter {
 public:
  explicit JsonlWriter(const ExportTarget& target) : file_(target.path, target.name) {}

  // True because Format reads only the CP932 views of id, handle, title and bodies and converts
  // them itself.
  bool ConvertsTexts() const override { return true; }

  bool Format(const ExportRecord& r, std::string& line, uint64_t& replaced) const override {
    // The texts of the log go from CP932 straight into their JSON strings.
    auto Text = [&](std::string_view cp932, bool body) {
      // AppendJson converts and escapes the CP932 bytes between the quotes written here, adding
      // its replacement count to `replaced`. Only bodies pass true as its flag.
      line += '"';
      replaced += utf8_.AppendJson(line, cp932, body);
      line += '"';
    };
    line += "{\"forum\":";
    AppendJsonText(line, r.forum);
    line += ",\"room\":";
    // A negative room (kUnknownRoomNumber) is written as null.
    if (r.room >= 0)
      AppendNumber(line, r.room);
    else
      line += "null";
    line += ",\"room_name\":";
    AppendJsonText(line, r.room_name);
    line += ",\"number\":";
    AppendNumber(line, r.number);
    line += ",\"id\":";
    Text(r.id_cp932, false);
    line += ",\"handle\":";
    Text(r.handle_cp932, false);
    line += ",\"title\":";
    Text(r.title_cp932, false);
    // posted_at_iso goes between quotes without escaping, as Read builds it from a fixed date
    // pattern.
    line += ",\"posted_at\":\"";
    line += r.posted_at_iso;
    line += "\",\"comment_to\":";
    // 0 means no comment target and is written as null.
    if (r.comment_to != 0)
      AppendNumber(line, r.comment_to);
    else
      line += "null";
    line += ",\"comment_count\":";
    AppendNumber(line, r.comment_count);
    line += ",\"char_count\":";
    AppendNumber(line, r.char_count);
    line += ",\"deleted\":";
    if (r.deleted == Deletion::kNone) {
      line += "null";
    } else {
      line += '"';
      line += DeletionName(r.deleted);
      line += '"';
    }
    line += ",\"thread_root\":";
    AppendNumber(line, r.thread_root);
    line += ",\"depth\":";
    AppendNumber(line, r.depth);
    line += ",\"body\":";
    Text(r.body_cp932, true);
    line += ",\"source_file\":";
    AppendJsonText(line, r.source_file);
    line += ",\"source_offset\":";
    AppendNumber(line, static_cast<int64_t>(r.source_offset));
    // Variants form an array, [] when there are none, each object holding its file, offset and
    // converted body.
    line += ",\"variants\":[";
    for (size_t k = 0; k < r.variants.size(); ++k) {
      if (k > 0) line += ',';
      line += "{\"source_file\":";
      AppendJsonText(line, r.variants[k].source_file);
      line += ",\"source_offset\":";
      AppendNumber(line, static_cast<int64_t>(r.variants[k].source_offset));
      line += ",\"body\":";
      Text(r.variants[k].body_cp932, true);
      line += '}';
    }
    // Each record ends with one newline, giving one line per message.
    line += "]}\n";
    return true;
  }

  void WriteFormatted(std::string_view bytes) override { file_.Write(bytes); }
  void Commit() override { file_.Commit(); }

 private:
  AtomicFileWriter file_;
  Utf8Escaper utf8_;
};

}  // namespace

std::unique_ptr<ExportWriter> NewJsonlWriter(const ExportTarget& target) {
  return std::make_unique<JsonlWriter>(target);
}

}  // namespace fenrik
