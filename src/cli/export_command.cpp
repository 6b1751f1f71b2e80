// fenrik-cli export: the messages of the logs, merged, in a format of
// today's tools (JSON Lines, CSV, mbox, SQLite), written to OUT only when
// complete.
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "archive/archive_search.h"
#include "archive/capture_bytes.h"
#include "cli/archive_operands.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "export/export_writer.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "logmodel/ordered_jobs.h"
#include "reports/aggregation_period.h"

namespace fenrik::cli {
namespace {

ExportFormat ReadFormat(const CommandLine& line) {
  const std::string* format = line.Last("--format");
  if (format == nullptr) throw UsageError("export needs --format jsonl|csv|mbox|sqlite");
  if (*format == "jsonl") return ExportFormat::kJsonl;
  if (*format == "csv") return ExportFormat::kCsv;
  if (*format == "mbox") return ExportFormat::kMbox;
  if (*format == "sqlite") return ExportFormat::kSqlite;
  throw UsageError("--format takes jsonl, csv, mbox or sqlite");
}

// The progress line on a terminal's stderr, once the run has taken a second.
class Progress {
 public:
  Progress(size_t files, size_t total) : files_(files), total_(total), on_terminal_(::isatty(2) == 1) {}
  ~Progress() { Clear(); }
  void Clear() {
    if (shown_) std::fputs("\r\x1b[K", stderr);
    shown_ = false;
  }
  void Update(size_t messages, uint64_t bytes) {
    if (!on_terminal_) return;
    const double elapsed = Seconds(start_);
    if (elapsed < 1.0 || (shown_ && Seconds(last_) < 0.2)) return;
    last_ = Now();
    shown_ = true;
    std::fprintf(stderr, "\rexport: %zu files, %zu/%zu messages, %.1f MB/s\x1b[K", files_, messages, total_,
                 static_cast<double>(bytes) / 1e6 / elapsed);
  }

 private:
  static double Now() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  }
  static double Seconds(double since) { return Now() - since; }
  size_t files_, total_;
  bool on_terminal_;
  bool shown_ = false;
  double start_ = Now(), last_ = start_;
};

}  // namespace

int RunExport(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--format", "", true},
                                                       {"--output", "-o", true},
                                                       {"--room", "", true},
                                                       {"--fts", "", false}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  const ExportFormat format = ReadFormat(line);
  const std::string* out = line.Last("--output");
  if (out == nullptr || out->empty()) throw UsageError("export needs --output OUT");
  ExportTarget target{*out, EntryText(*out), line.Has("--fts")};
  if (target.fts && format != ExportFormat::kSqlite) throw UsageError("--fts is for --format sqlite");
  RunContext run = ReadRunContext(line, output);
  InPeriod period(run.period);
  bool failed = false;
  const int status = RunWithSink(output, [&](ConsoleSink& sink) {
    if (period.active() && !period.Converts()) period.ConvertAll();  // ends the run with the value's message
    // The logs stay on disk: each batch of records reads its messages'
    // bytes again, so the run never holds the logs whole.
    OpenedArchive opened = OpenRunArchive(run, sink, true, std::string(), false);
    const Archive& archive = opened.archive;
    // A log that could not be read whole would leave messages out: nothing
    // is written (its message is on stderr already).
    for (const ArchiveFile& file : archive.files())
      if (!file.error.empty()) failed = true;
    if (failed) return;
    uint32_t only_room = kAnyRoom;
    if (const std::string* room = line.Last("--room")) {
      only_room = FindRoom(archive, *room);
      if (only_room == kAnyRoom) {
        std::fprintf(stderr, "fenrik-cli export: the files hold no room %s\n", room->c_str());
        failed = true;
        return;
      }
    }
    const auto& messages = archive.messages();
    std::vector<bool> selected(messages.size(), false);
    size_t total = 0;
    for (uint32_t k = 0; k < messages.size(); ++k) {
      selected[k] = (only_room == kAnyRoom || messages[k].room == only_room) &&
                    (!period.active() || period(messages[k].record));
      total += selected[k];
    }
    std::unique_ptr<ExportWriter> writer = NewExportWriter(format, target);
    writer->Begin(archive);
    // The records are read (and a text format's bytes made) in batches on
    // the workers, and written on this thread in order while the workers
    // make the next ones. The runner keeps at most 16 batches a worker ahead
    // of the writing, and they wait there whenever the disk holds the
    // writing up, so the batches' size bounds the memory they take: with
    // 64 kB of log a batch, a few MB.
    const uint64_t batch_size = 64 << 10;
    // Batch i: the selected ones of messages[batch_starts[i], batch_starts[i + 1]).
    std::vector<uint32_t> batch_starts;
    uint64_t batch_bytes = batch_size;
    for (uint32_t k = 0; k < messages.size(); ++k) {
      if (!selected[k]) continue;
      if (batch_bytes >= batch_size) {
        batch_starts.push_back(k);
        batch_bytes = 0;
      }
      batch_bytes += messages[k].source.end - messages[k].source.begin;
    }
    batch_starts.push_back(static_cast<uint32_t>(messages.size()));
    struct Batch {
      std::unique_ptr<CaptureBytes> log;  // the bytes of its messages' captures
      std::string text;                  // a text format's bytes
      std::vector<ExportRecord> records;  // or the records themselves
      uint64_t replaced = 0;
      uint64_t bytes = 0;
      size_t count = 0;  // messages
    };
    std::vector<Batch> batches(batch_starts.size() - 1);
    const ExportSource source(archive, selected, format == ExportFormat::kMbox, !writer->ConvertsTexts());
    const bool takes_records = format == ExportFormat::kSqlite;
    Progress progress(archive.files().size(), total);
    size_t done = 0;
    uint64_t bytes = 0, replaced = 0;
    RunOrderedJobs(
        batches.size(), run.jobs,
        [&](size_t i) {
          Batch& batch = batches[i];
          std::vector<const Capture*> captures;
          for (uint32_t k = batch_starts[i]; k < batch_starts[i + 1]; ++k) {
            if (!selected[k]) continue;
            batch.bytes += messages[k].source.end - messages[k].source.begin;
            ++batch.count;
            source.AppendCaptures(k, captures);
          }
          batch.log = std::make_unique<CaptureBytes>(archive);
          if (!batch.log->Load(captures))
            throw FenrikError(CannotOpenMessage(archive.files()[batch.log->failed_file()].name.text));
          ExportRecordReader reader(source, *batch.log);
          ExportRecord record;
          if (takes_records)
            batch.records.resize(batch.count);
          else
            batch.text.reserve(batch.bytes * 2 + 4096);  // what JSON Lines and CSV usually take
          size_t n = 0;
          for (uint32_t k = batch_starts[i]; k < batch_starts[i + 1]; ++k) {
            if (!selected[k]) continue;
            if (takes_records) {
              reader.Read(k, batch.records[n++]);
            } else {
              reader.Read(k, record);
              writer->Format(record, batch.text, batch.replaced);
            }
          }
          batch.replaced += reader.replaced();
          if (!takes_records) batch.log.reset();  // the records' views into the bytes are done with
        },
        [&](size_t i) {
          Batch batch = std::move(batches[i]);
          if (!takes_records)
            writer->WriteFormatted(batch.text);
          else
            for (const ExportRecord& record : batch.records) batch.replaced += writer->Write(record);
          replaced += batch.replaced;
          bytes += batch.bytes;
          done += batch.count;
          progress.Update(done, bytes);
        });
    writer->Commit();
    progress.Clear();
    if (replaced > 0)
      std::fprintf(stderr, "fenrik-cli export: %llu characters that Shift-JIS (CP932) cannot map were written as U+FFFD\n",
                   static_cast<unsigned long long>(replaced));
  });
  if (status != kExitDone || failed) return kExitError;
  return kExitDone;
}

}  // namespace fenrik::cli
