/*
 * Write clears a reused buffer and has Format append the record's bytes. It passes them to
 * WriteFormatted only when Format returns true. NewExportWriter gives JSON Lines for any format
 * not named.
 */
#include "export/export_writer.h"

namespace fenrik {

uint64_t ExportWriter::Write(const ExportRecord& record) {
  text_.clear();
  uint64_t replaced = 0;
  if (Format(record, text_, replaced)) WriteFormatted(text_);
  return replaced;
}

std::unique_ptr<ExportWriter> NewExportWriter(ExportFormat format, const ExportTarget& target) {
  switch (format) {
    case ExportFormat::kCsv: return NewCsvWriter(target);
    case ExportFormat::kMbox: return NewMboxWriter(target);
    case ExportFormat::kSqlite: return NewSqliteWriter(target);
    default: return NewJsonlWriter(target);
  }
}

}  // namespace fenrik
