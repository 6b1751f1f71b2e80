// JSON Lines: one object per message, UTF-8, every line a message.
#include "export/export_writer.h"
#include "export/json_escape.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {

class JsonlWriter : public ExportWriter {
 public:
  explicit JsonlWriter(const ExportTarget& target) : file_(target.path, target.name) {}

  bool Format(const ExportRecord& r, std::string& line) const override {
    line += "{\"forum\":";
    AppendJsonText(line, r.forum);
    line += ",\"room\":";
    line += r.room >= 0 ? std::to_string(r.room) : "null";
    line += ",\"room_name\":";
    AppendJsonText(line, r.room_name);
    line += ",\"number\":";
    line += std::to_string(r.number);
    line += ",\"id\":";
    AppendJsonText(line, r.id);
    line += ",\"handle\":";
    AppendJsonText(line, r.handle);
    line += ",\"title\":";
    AppendJsonText(line, r.title);
    line += ",\"posted_at\":\"";
    line += r.posted_at_iso;
    line += "\",\"comment_to\":";
    line += r.comment_to != 0 ? std::to_string(r.comment_to) : "null";
    line += ",\"comment_count\":";
    line += std::to_string(r.comment_count);
    line += ",\"char_count\":";
    line += std::to_string(r.char_count);
    line += ",\"deleted\":";
    if (r.deleted == Deletion::kNone) {
      line += "null";
    } else {
      line += '"';
      line += DeletionName(r.deleted);
      line += '"';
    }
    line += ",\"thread_root\":";
    line += std::to_string(r.thread_root);
    line += ",\"depth\":";
    line += std::to_string(r.depth);
    line += ",\"body\":";
    AppendJsonText(line, r.body);
    line += ",\"source_file\":";
    AppendJsonText(line, r.source_file);
    line += ",\"source_offset\":";
    line += std::to_string(r.source_offset);
    line += ",\"variants\":[";
    for (size_t k = 0; k < r.variants.size(); ++k) {
      if (k > 0) line += ',';
      line += "{\"source_file\":";
      AppendJsonText(line, r.variants[k].source_file);
      line += ",\"source_offset\":";
      line += std::to_string(r.variants[k].source_offset);
      line += ",\"body\":";
      AppendJsonText(line, r.variants[k].body);
      line += '}';
    }
    line += "]}\n";
    return true;
  }

  void WriteFormatted(std::string_view bytes) override { file_.Write(bytes); }
  void Commit() override { file_.Commit(); }

 private:
  AtomicFileWriter file_;
};

}  // namespace

std::unique_ptr<ExportWriter> NewJsonlWriter(const ExportTarget& target) {
  return std::make_unique<JsonlWriter>(target);
}

}  // namespace fenrik
