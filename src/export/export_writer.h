#pragma once
// A writer of one export format: takes the records in archive order and
// puts the output in place of OUT only when Commit() succeeds; a writer
// destroyed before leaves OUT as it was. Every failure ends the run with a
// FenrikError ("ﾌｧｲﾙ %s を作成できません").
#include <memory>
#include <string>

#include "archive/archive.h"
#include "export/export_record.h"

namespace fenrik {

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // Called once before the first record.
  virtual void Begin(const Archive& archive) { (void)archive; }
  // A text format appends the bytes of `record` to `out` and returns true;
  // any number of threads may do so at once (after Begin). A format that
  // converts the record's CP932 texts itself adds the characters it wrote
  // as U+FFFD to `replaced`. A format that takes the records themselves
  // (SQLite) returns false.
  virtual bool Format(const ExportRecord& record, std::string& out, uint64_t& replaced) const {
    (void)record;
    (void)out;
    (void)replaced;
    return false;
  }
  // Whether Format converts the id, handle, title and bodies from their
  // CP932 texts (the records need no UTF-8 copies of them).
  virtual bool ConvertsTexts() const { return false; }
  // Writes bytes made by Format, in record order.
  virtual void WriteFormatted(std::string_view bytes) { (void)bytes; }
  // Takes one record: Format and WriteFormatted for a text format. Returns
  // the characters Format wrote as U+FFFD.
  virtual uint64_t Write(const ExportRecord& record);
  virtual void Commit() = 0;

 private:
  std::string text_;
};

enum class ExportFormat { kJsonl, kCsv, kMbox, kSqlite };

struct ExportTarget {
  std::string path;  // OUT
  std::string name;  // its text in the system's messages (CP932)
  bool fts = false;  // sqlite: the full-text index over title and body
};

std::unique_ptr<ExportWriter> NewJsonlWriter(const ExportTarget& target);
std::unique_ptr<ExportWriter> NewCsvWriter(const ExportTarget& target);
std::unique_ptr<ExportWriter> NewMboxWriter(const ExportTarget& target);
std::unique_ptr<ExportWriter> NewSqliteWriter(const ExportTarget& target);
std::unique_ptr<ExportWriter> NewExportWriter(ExportFormat format, const ExportTarget& target);

}  // namespace fenrik
