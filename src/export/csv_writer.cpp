// CSV (RFC 4180): UTF-8 with a byte order mark so that spreadsheet programs
// detect the encoding, CR LF between records, a header row of the field
// names, every message one record with its body in one cell. The variants
// cell holds a JSON array of {source_file, source_offset, body}; empty when
// there are none.
#include "export/export_writer.h"
#include "export/json_escape.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {

class CsvWriter : public ExportWriter {
 public:
  explicit CsvWriter(const ExportTarget& target) : file_(target.path, target.name) {
    std::string header = "\xEF\xBB\xBF";
    for (size_t k = 0; k < kExportFieldNames.size(); ++k) {
      if (k > 0) header += ',';
      header += kExportFieldNames[k];
    }
    header += "\r\n";
    file_.Write(header);
  }

  void Write(const ExportRecord& r) override {
    row_.clear();
    Cell(r.forum);
    Cell(r.room >= 0 ? std::to_string(r.room) : "");
    Cell(r.room_name);
    Cell(std::to_string(r.number));
    Cell(r.id);
    Cell(r.handle);
    Cell(r.title);
    Cell(r.posted_at_iso);
    Cell(r.comment_to != 0 ? std::to_string(r.comment_to) : "");
    Cell(std::to_string(r.comment_count));
    Cell(std::to_string(r.char_count));
    Cell(DeletionName(r.deleted));
    Cell(std::to_string(r.thread_root));
    Cell(std::to_string(r.depth));
    Cell(r.body);
    Cell(r.source_file);
    Cell(std::to_string(r.source_offset));
    variants_.clear();
    if (!r.variants.empty()) {
      variants_ += '[';
      for (size_t k = 0; k < r.variants.size(); ++k) {
        if (k > 0) variants_ += ',';
        variants_ += "{\"source_file\":";
        AppendJsonText(variants_, r.variants[k].source_file);
        variants_ += ",\"source_offset\":" + std::to_string(r.variants[k].source_offset) + ",\"body\":";
        AppendJsonText(variants_, r.variants[k].body);
        variants_ += '}';
      }
      variants_ += ']';
    }
    Cell(variants_);
    row_.back() = '\r';
    row_ += '\n';
    file_.Write(row_);
  }

  void Commit() override { file_.Commit(); }

 private:
  // Appends a cell and its comma; quoted when it holds a comma, a quote or
  // a line break (or starts or ends with a blank, which some readers trim).
  void Cell(std::string_view text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
      row_ += text;
    } else {
      row_ += '"';
      size_t start = 0;
      for (size_t q = text.find('"'); q != std::string_view::npos; q = text.find('"', q + 1)) {
        row_.append(text.data() + start, q + 1 - start);
        row_ += '"';
        start = q + 1;
      }
      row_.append(text.data() + start, text.size() - start);
      row_ += '"';
    }
    row_ += ',';
  }

  AtomicFileWriter file_;
  std::string row_, variants_;
};

}  // namespace

std::unique_ptr<ExportWriter> NewCsvWriter(const ExportTarget& target) {
  return std::make_unique<CsvWriter>(target);
}

}  // namespace fenrik
