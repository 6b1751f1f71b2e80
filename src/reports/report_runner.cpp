#include "reports/report_runner.h"

#include <exception>
#include <memory>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/ordered_jobs.h"

namespace fenrik {
namespace {

std::vector<const LogFileEntry*> TickedEntries(const RunContext& run) {
  std::vector<const LogFileEntry*> ticked;
  for (const LogFileEntry& entry : run.files)
    if (entry.ticked) ticked.push_back(&entry);
  return ticked;
}

}  // namespace

void TickedFile::ReadMessages(MessageList& list) const {
  MakeMesList(list, entry_.path, entry_.text, delimiter_switch_, read_ahead_, fs_);
}

void TickedFile::ForEachMessage(const std::function<void(const MessageRecord&)>& on_message) const {
  fenrik::ForEachMessage(entry_.path, entry_.text, delimiter_switch_, on_message, read_ahead_, fs_);
}

size_t TickedFileCount(const RunContext& run) {
  size_t count = 0;
  for (const LogFileEntry& entry : run.files) count += entry.ticked ? 1 : 0;
  return count;
}

void RunFileSteps(const RunContext& run, ReportSink& sink, const FileSteps& steps) {
  const std::vector<const LogFileEntry*> ticked = TickedEntries(run);
  const size_t count = ticked.size();
  // A second thread reads a large file ahead when the run may use more than
  // one thread and does not spread its files over threads already.
  const bool read_ahead = run.jobs > 1 && count < 2;
  auto file = [&](size_t i) { return TickedFile(*ticked[i], run.delimiter_switch, read_ahead, *run.file_system); };
  auto use = [&](size_t i, ReportSink& to) {
    if (steps.use) steps.use(i, file(i), to);
  };
  // Each file's output is kept apart and passed on in list order when files
  // are read side by side, or when a single file is read beside the run's
  // own work.
  const bool apart = run.jobs > 1 && (count >= 2 || (count == 1 && steps.beside));
  if (!apart) {
    for (size_t i = 0; i < count; ++i) {
      if (i == 0 && steps.beside) steps.beside();
      steps.read(i, file(i), sink);
      use(i, sink);
    }
    return;
  }
  // The work beside the files is the first item of the workers: the first
  // free worker takes it while the other reads the first file. Its error
  // comes out where it is finished, before the first file's output.
  const size_t first_file = steps.beside ? 1 : 0;
  std::vector<std::unique_ptr<ReportPart>> parts(count);
  std::vector<char> failed(count, 0);
  // The parts are made here, on the sink's own thread.
  for (auto& part : parts) part = sink.NewPart();
  size_t finished = 0;  // items finished, the work beside included
  auto hand_on = [&](size_t i) {
    parts[i]->HandTo(sink);
    parts[i].reset();
  };
  try {
    RunOrderedJobs(
        first_file + count, run.jobs,
        [&](size_t item) {
          if (item < first_file) {
            steps.beside();
            return;
          }
          const size_t i = item - first_file;
          try {
            steps.read(i, file(i), *parts[i]);
          } catch (...) {
            failed[i] = 1;
            throw;
          }
        },
        [&](size_t item) {
          if (item >= first_file) {
            hand_on(item - first_file);
            use(item - first_file, sink);
          }
          finished = item + 1;
        });
  } catch (...) {
    // The workers have ended: what the failing file wrote before its error
    // goes out as it would have on one thread (nothing when the error is
    // that of the work beside).
    const size_t failing = finished - first_file;
    if (finished >= first_file && failing < count && failed[failing]) hand_on(failing);
    throw;
  }
}

void ForEachTickedFile(const RunContext& run, ReportSink& sink, const FileReport& report_file) {
  RunFileSteps(run, sink, {[&](size_t, const TickedFile& file, ReportSink& to) { report_file(file, to); }, {}, {}});
}

void ForEachTickedFileInTurn(const RunContext& run, ReportSink& sink, const FileReport& report_file) {
  const bool read_ahead = run.jobs > 1;
  for (const LogFileEntry* entry : TickedEntries(run))
    report_file(TickedFile(*entry, run.delimiter_switch, read_ahead, *run.file_system), sink);
}

KnownIdFileWork::KnownIdFileWork(const RunContext& run, const KnownIdFile& file, KnownIdLines& lines)
    : file_(file), lines_(lines), fs_(*run.file_system), beside_(run.jobs > 1) {}

std::unique_ptr<AtomicFileWriter> KnownIdFileWork::BeginSaveBeside() {
  if (!beside_) return nullptr;
  // The save reads only the lines loaded, so the report may add lines
  // meanwhile.
  try {
    return lines_.BeginSave(file_, fs_);
  } catch (const FenrikError&) {
    return nullptr;  // met again by the plain save of FinishSave
  }
}

void KnownIdFileWork::Load() {
  lines_.Load(file_, fs_);
  loaded_ = true;
  writer_ = BeginSaveBeside();
}

void KnownIdFileWork::StartLoad() {
  if (!beside_) return;
  load_result_ = load_done_.get_future();
  loading_.Start([this]() -> std::unique_ptr<AtomicFileWriter> {
    try {
      lines_.Load(file_, fs_);
    } catch (...) {
      load_done_.set_exception(std::current_exception());
      return nullptr;
    }
    load_done_.set_value();
    return BeginSaveBeside();
  });
}

void KnownIdFileWork::FinishLoad() {
  if (loaded_) return;
  loaded_ = true;
  if (loading_.started())
    load_result_.get();
  else
    lines_.Load(file_, fs_);
}

void KnownIdFileWork::FinishSave() {
  if (loading_.started()) writer_ = loading_.Take();
  if (writer_)
    lines_.FinishSave(std::move(writer_));
  else
    lines_.Save(file_, fs_);
}

}  // namespace fenrik
