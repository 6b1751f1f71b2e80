// CSV (RFC 4180): UTF-8 with a byte order mark so that spreadsheet programs
// detect the encoding, CR LF between records, a header row of the field
// names, every message one record with its body in one cell. The variants
// cell holds a JSON array of {source_file, source_offset, body}; empty when
// there are none.
#include <charconv>

#include "export/export_writer.h"
#include "export/json_escape.h"
#include "export/utf8_escaper.h"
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

  bool ConvertsTexts() const override { return true; }

  bool Format(const ExportRecord& r, std::string& row, uint64_t& replaced) const override {
    auto Cell = [&row](std::string_view text) { AppendCell(row, text); };
    // The texts of the log go from CP932 straight into their cells.
    auto Text = [&](std::string_view cp932, bool body) {
      replaced += utf8_.AppendCsvCell(row, cp932, body);
      row += ',';
    };
    auto Number = [&row](int64_t value) {
      char digits[24];
      row.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
      row += ',';
    };
    Cell(r.forum);
    if (r.room >= 0)
      Number(r.room);
    else
      row += ',';
    Cell(r.room_name);
    Number(r.number);
    Text(r.id_cp932, false);
    Text(r.handle_cp932, false);
    Text(r.title_cp932, false);
    Cell(r.posted_at_iso);
    if (r.comment_to != 0)
      Number(r.comment_to);
    else
      row += ',';
    Number(r.comment_count);
    Number(r.char_count);
    Cell(DeletionName(r.deleted));
    Number(r.thread_root);
    Number(r.depth);
    Text(r.body_cp932, true);
    Cell(r.source_file);
    Number(static_cast<int64_t>(r.source_offset));
    if (r.variants.empty()) {
      row += ',';
    } else {
      // Their JSON array, in one cell.
      std::string variants = "[";
      for (size_t k = 0; k < r.variants.size(); ++k) {
        if (k > 0) variants += ',';
        variants += "{\"source_file\":";
        AppendJsonText(variants, r.variants[k].source_file);
        variants += ",\"source_offset\":" + std::to_string(r.variants[k].source_offset) + ",\"body\":\"";
        replaced += utf8_.AppendJson(variants, r.variants[k].body_cp932, true);
        variants += "\"}";
      }
      variants += ']';
      Cell(variants);
    }
    row[row.size() - 1] = '\r';  // the last cell's comma
    row += '\n';
    return true;
  }

  void WriteFormatted(std::string_view bytes) override { file_.Write(bytes); }
  void Commit() override { file_.Commit(); }

 private:
  // Appends a cell and its comma; quoted when it holds a comma, a quote or
  // a line break (or starts or ends with a blank, which some readers trim).
  static void AppendCell(std::string& row, std::string_view text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
      row += text;
    } else {
      row += '"';
      size_t start = 0;
      for (size_t q = text.find('"'); q != std::string_view::npos; q = text.find('"', q + 1)) {
        row.append(text.data() + start, q + 1 - start);
        row += '"';
        start = q + 1;
      }
      row.append(text.data() + start, text.size() - start);
      row += '"';
    }
    row += ',';
  }

  AtomicFileWriter file_;
  Utf8Escaper utf8_;
};

}  // namespace

std::unique_ptr<ExportWriter> NewCsvWriter(const ExportTarget& target) {
  return std::make_unique<CsvWriter>(target);
}

}  // namespace fenrik
