// JSON Lines: one object per message, UTF-8, every line a message.
#include "export/export_writer.h"
#include "export/json_escape.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {

class JsonlWriter : public ExportWriter {
 public:
  explicit JsonlWriter(const ExportTarget& target) : file_(target.path, target.name) {}

  void Write(const ExportRecord& r) override {
    line_.clear();
    line_ += "{\"forum\":";
    AppendJsonText(line_, r.forum);
    line_ += ",\"room\":";
    line_ += r.room >= 0 ? std::to_string(r.room) : "null";
    line_ += ",\"room_name\":";
    AppendJsonText(line_, r.room_name);
    line_ += ",\"number\":";
    line_ += std::to_string(r.number);
    line_ += ",\"id\":";
    AppendJsonText(line_, r.id);
    line_ += ",\"handle\":";
    AppendJsonText(line_, r.handle);
    line_ += ",\"title\":";
    AppendJsonText(line_, r.title);
    line_ += ",\"posted_at\":\"";
    line_ += r.posted_at_iso;
    line_ += "\",\"comment_to\":";
    line_ += r.comment_to != 0 ? std::to_string(r.comment_to) : "null";
    line_ += ",\"comment_count\":";
    line_ += std::to_string(r.comment_count);
    line_ += ",\"char_count\":";
    line_ += std::to_string(r.char_count);
    line_ += ",\"deleted\":";
    if (r.deleted == Deletion::kNone) {
      line_ += "null";
    } else {
      line_ += '"';
      line_ += DeletionName(r.deleted);
      line_ += '"';
    }
    line_ += ",\"thread_root\":";
    line_ += std::to_string(r.thread_root);
    line_ += ",\"depth\":";
    line_ += std::to_string(r.depth);
    line_ += ",\"body\":";
    AppendJsonText(line_, r.body);
    line_ += ",\"source_file\":";
    AppendJsonText(line_, r.source_file);
    line_ += ",\"source_offset\":";
    line_ += std::to_string(r.source_offset);
    line_ += ",\"variants\":[";
    for (size_t k = 0; k < r.variants.size(); ++k) {
      if (k > 0) line_ += ',';
      line_ += "{\"source_file\":";
      AppendJsonText(line_, r.variants[k].source_file);
      line_ += ",\"source_offset\":";
      line_ += std::to_string(r.variants[k].source_offset);
      line_ += ",\"body\":";
      AppendJsonText(line_, r.variants[k].body);
      line_ += '}';
    }
    line_ += "]}\n";
    file_.Write(line_);
  }

  void Commit() override { file_.Commit(); }

 private:
  AtomicFileWriter file_;
  std::string line_;
};

}  // namespace

std::unique_ptr<ExportWriter> NewJsonlWriter(const ExportTarget& target) {
  return std::make_unique<JsonlWriter>(target);
}

}  // namespace fenrik
