// Fuzz target: arbitrary bytes as one or two logs merged into an archive and
// written in every export format to a scratch file. Every JSON Lines and CSV
// record must be one message and valid UTF-8, every mbox message must start
// with its "From " line; anything else (or a crash) is a fault.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "export/export_writer.h"
#include "testing/fuzz_support.h"
#include "logmodel/cp932.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string ReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Export(const fenrik::Archive& archive, fenrik::ExportFormat format, const std::string& path) {
  const std::vector<bool> selected(archive.messages().size(), true);
  auto writer = fenrik::NewExportWriter(format, {path, "out", format == fenrik::ExportFormat::kSqlite});
  writer->Begin(archive);
  const fenrik::ExportSource source(archive, selected);
  const fenrik::CaptureBytes bytes(archive);
  fenrik::ExportRecordReader reader(source, bytes);
  fenrik::ExportRecord record;
  for (uint32_t k = 0; k < archive.messages().size(); ++k) {
    reader.Read(k, record);
    Check(fenrik::IsValidUtf8(record.body) && fenrik::IsValidUtf8(record.title));
    writer->Write(record);
  }
  writer->Commit();
}

size_t CountLines(const std::string& text, std::string_view start) {
  size_t count = 0;
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, start.size(), start) == 0) ++count;
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return count;
}

}  // namespace

// The first byte chooses where the input is cut into two logs (0: one log).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned control = data[0];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = (control >> 2) == 0 ? text.size() : text.size() * (control >> 2) / 64;
  std::vector<std::pair<std::string, std::string>> logs{{"a.log", std::string(text.substr(0, cut))}};
  if (cut < text.size()) logs.push_back({"b.log", std::string(text.substr(cut))});
  fenrik::ArchiveOptions options;
  options.delimiter_switch = (control & 1) != 0;
  const fenrik::Archive archive = fenrik::OpenArchiveFromTexts(logs, options);
  const size_t messages = archive.messages().size();
  const std::string base = fenrik::fuzz::ScratchFolder() + "/out.";

  Export(archive, fenrik::ExportFormat::kJsonl, base + "jsonl");
  const std::string jsonl = ReadBack(base + "jsonl");
  Check(fenrik::IsValidUtf8(jsonl));
  Check(CountLines(jsonl, "{\"forum\":") == messages);
  Check(static_cast<size_t>(std::count(jsonl.begin(), jsonl.end(), '\n')) == messages);

  Export(archive, fenrik::ExportFormat::kCsv, base + "csv");
  const std::string csv = ReadBack(base + "csv");
  Check(fenrik::IsValidUtf8(csv));
  // Outside quotes, a record ends at each CR LF: the header and one per message.
  size_t records = 0;
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    if (csv[i] == '"') quoted = !quoted;
    if (!quoted && csv[i] == '\r') {
      Check(i + 1 < csv.size() && csv[i + 1] == '\n');
      ++records;
    }
  }
  Check(!quoted && records == messages + 1);

  Export(archive, fenrik::ExportFormat::kMbox, base + "mbox");
  const std::string mbox = ReadBack(base + "mbox");
  Check(fenrik::IsValidUtf8(mbox));
  Check(CountLines(mbox, "From ") == messages);

  Export(archive, fenrik::ExportFormat::kSqlite, base + "sqlite");
  struct stat st;
  Check(::stat((base + "sqlite").c_str(), &st) == 0 && st.st_size > 0);
  return 0;
}
