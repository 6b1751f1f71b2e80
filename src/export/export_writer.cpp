#include "export/export_writer.h"

namespace fenrik {

void ExportWriter::Write(const ExportRecord& record) {
  text_.clear();
  if (Format(record, text_)) WriteFormatted(text_);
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
