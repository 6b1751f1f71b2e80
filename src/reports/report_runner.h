#pragma once
// The one place that decides how a report's work is spread over threads: how
// many files are read at once, which file is read ahead on a second thread,
// and when the known-ID file is loaded and written beside the logs. A report
// hands it plain functions of one file; whatever the jobs of the run, the
// lines, status texts and errors come out exactly as one thread writes them,
// file after file in list order.
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "logmodel/atomic_file.h"
#include "logmodel/background_job.h"
#include "logmodel/make_mes_list.h"
#include "reports/known_id_lines.h"
#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

// A ticked log file as the runner hands it to a report: its entry, and its
// messages read the way the runner chose for it.
class TickedFile {
 public:
  TickedFile(const LogFileEntry& entry, bool delimiter_switch, bool read_ahead, FileSystem& fs)
      : entry_(entry), delimiter_switch_(delimiter_switch), read_ahead_(read_ahead), fs_(fs) {}

  const LogFileEntry& entry() const { return entry_; }
  // The file as it stands in report lines and messages.
  const std::string& text() const { return entry_.text; }
  // MakeMesList over the file.
  void ReadMessages(MessageList& list) const;
  // ForEachMessage over the file.
  void ForEachMessage(const std::function<void(const MessageRecord&)>& on_message) const;

 private:
  const LogFileEntry& entry_;
  bool delimiter_switch_;
  bool read_ahead_;
  FileSystem& fs_;  // the run's
};

using FileReport = std::function<void(const TickedFile&, ReportSink&)>;

// The number of ticked entries of `run.files`.
size_t TickedFileCount(const RunContext& run);

// Calls report_file(file, sink) for every ticked entry of `run.files`, in
// list order. With run.jobs > 1 and at least two ticked files, the files are
// reported on up to run.jobs worker threads, each into a sink of its own that
// is passed on to `sink` in list order; a single file is read ahead instead.
// An error in file k ends the run after the output of the files before k and
// what file k wrote before the error. `report_file` must use no state shared
// between files.
void ForEachTickedFile(const RunContext& run, ReportSink& sink, const FileReport& report_file);

// The same, one file after the other on the calling thread: for a report whose
// files build on each other. With run.jobs > 1 a large file is read ahead.
void ForEachTickedFileInTurn(const RunContext& run, ReportSink& sink, const FileReport& report_file);

// A report in two steps per file: read(file, sink) gives the file's result
// (on a worker thread with more than one job, with its own sink as above),
// then use(file, result, sink) takes it on the calling thread, in list order,
// before the next file's output. `beside`, when given, is the run's own work
// (loading its own input): with more than one job it is done on a worker
// beside the reading of the files, the first work a worker takes; with one,
// on the calling thread before the first file is read. It has ended before
// the first file is used, and its error ends the run before anything of the
// files comes out. The output is that of one thread doing beside, then read
// and use of each file in turn.
template <typename Read, typename Use>
void ForEachTickedFile(const RunContext& run, ReportSink& sink, Read&& read, Use&& use,
                       std::function<void()> beside = {});

// The known-ID file of a report: loaded beside the reading of the logs and,
// when the run allows more than one job, written right after to a temporary
// file beside the file (synced on a thread of the writer's own), so that
// only the lines the report adds are left to write at the end. With one job
// the file is loaded where the report first needs it and written at the end.
// The report loads the file with Load (as the runner's work beside the
// files) or StartLoad (on a thread of its own, beside a log it reads itself),
// then calls FinishLoad and FinishSave; it may leave after any of them (on an
// error, or a log without messages), and then the work started is waited for
// and dropped, leaving the file as it was.
class KnownIdFileWork {
 public:
  // `file` and `lines` must outlive this object.
  KnownIdFileWork(const RunContext& run, const KnownIdFile& file, KnownIdLines& lines);

  // Loads the file into `lines` and, with more than one job, begins the
  // save. On any one thread, at most once, before FinishLoad.
  void Load();
  // With more than one job, does the same on a thread of its own.
  void StartLoad();
  // Puts the lines of the file into `lines` unless Load did, or ends the run
  // with the load's error. Later calls do nothing.
  void FinishLoad();
  // Writes the lines appended and puts the file in place. An error of the
  // save begun beside is met again here, where a save on one thread meets it.
  void FinishSave();

 private:
  // The save begun with the lines loaded; none with one job, or when
  // beginning it failed.
  std::unique_ptr<AtomicFileWriter> BeginSaveBeside();

  const KnownIdFile& file_;
  KnownIdLines& lines_;
  FileSystem& fs_;  // the run's
  bool beside_;  // the save is begun once the lines are loaded
  bool loaded_ = false;
  std::unique_ptr<AtomicFileWriter> writer_;  // the save begun by Load
  std::promise<void> load_done_;  // set by StartLoad's thread once `lines` holds the file
  std::future<void> load_result_;
  // Loads into `lines`, then begins the save.
  BackgroundJob<std::unique_ptr<AtomicFileWriter>> loading_;
};

// What the two-step ForEachTickedFile runs, by the file's place among the
// ticked files.
struct FileSteps {
  std::function<void(size_t, const TickedFile&, ReportSink&)> read;
  std::function<void(size_t, const TickedFile&, ReportSink&)> use;  // may be empty
  std::function<void()> beside;                                      // may be empty
};
void RunFileSteps(const RunContext& run, ReportSink& sink, const FileSteps& steps);

template <typename Read, typename Use>
void ForEachTickedFile(const RunContext& run, ReportSink& sink, Read&& read, Use&& use,
                       std::function<void()> beside) {
  using Result = std::invoke_result_t<Read&, const TickedFile&, ReportSink&>;
  std::vector<std::optional<Result>> results(TickedFileCount(run));
  RunFileSteps(run, sink,
               {[&](size_t i, const TickedFile& file, ReportSink& file_sink) {
                  results[i].emplace(read(file, file_sink));
                },
                [&](size_t i, const TickedFile& file, ReportSink& use_sink) {
                  Result result = std::move(*results[i]);
                  results[i].reset();
                  use(file, std::move(result), use_sink);
                },
                std::move(beside)});
}

}  // namespace fenrik
