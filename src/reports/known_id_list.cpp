#include "reports/known_id_list.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/ordered_jobs.h"
#include "logmodel/text_format.h"
#include "reports/known_id_lines.h"
#include "reports/message_order.h"

namespace fenrik {
namespace {

// The messages of one log, and pointers to them by number.
struct ReadLog {
  MessageList messages;
  std::vector<MessageRecord*> sorted;
};

}  // namespace

void MakeKnownIdList(const RunContext& run, const KnownIdFile& known_ids, ReportSink& sink) {
  if (known_ids.path.empty()) return;
  sink.SetStatus(known_ids.text + " にログファイルを読み込んで既出IDを追加します");
  std::vector<const LogFileEntry*> ticked;
  for (const LogFileEntry& entry : run.files)
    if (entry.ticked) ticked.push_back(&entry);

  // Item 0 loads the known-ID file, item k reads ticked log k-1; with more
  // than one job these run on worker threads side by side, while the IDs are
  // checked here in list order. The statuses and the first error come out as
  // when everything runs in turn on this thread.
  KnownIdLines lines;
  std::vector<ReadLog> logs(ticked.size());
  auto check = [&](const LogFileEntry& entry, ReadLog log) {  // the log is freed when it is done
    sink.SetStatus(entry.text + " を読み込み...");
    const std::string checking = entry.text + " のIDを確認中...";
    sink.SetStatus(checking);
    if (log.sorted.empty()) return;
    const size_t n = log.sorted.size();
    int last_percent = -1;
    AddUnseenIds(lines, entry.text, run.now, log.sorted, [&](size_t k) {
      if (n < 2) return;
      const int percent = static_cast<int>(static_cast<uint64_t>(k) * 100 / (n - 1));
      if (percent == last_percent) return;
      last_percent = percent;
      sink.SetStatus(checking + Format(" %2d%%", {percent}));
    });
  };
  // With more than one job the lines loaded are written out and synced on a
  // thread of their own while the logs are read and checked; only the new
  // lines are left to write at the end.
  std::future<std::unique_ptr<AtomicFileWriter>> saving;
  std::vector<char> failed(ticked.size() + 1, 0);
  size_t next = 0;  // the item to be finished next
  try {
    RunOrderedJobs(
        ticked.size() + 1, run.jobs,
        [&](size_t item) {
          try {
            if (item == 0) {
              lines.Load(known_ids);
              if (run.jobs > 1 && !ticked.empty())
                saving = std::async(std::launch::async, [&lines, &known_ids] { return lines.BeginSave(known_ids); });
              return;
            }
            const LogFileEntry& entry = *ticked[item - 1];
            ReadLog& log = logs[item - 1];
            // The pool already spreads the ID file and the logs over the
            // run's threads.
            MakeMesList(log.messages, entry.path, entry.text, run.delimiter_switch, false);
            log.sorted = PointersOf(log.messages);
            SortByNumber(log.sorted);
          } catch (...) {
            failed[item] = 1;
            throw;
          }
        },
        [&](size_t item) {
          if (item > 0) check(*ticked[item - 1], std::move(logs[item - 1]));
          next = item + 1;
        });
  } catch (...) {
    // The workers have ended. A log that could not be read: its reading
    // status goes out before the error, as it does on one thread.
    if (next >= 1 && next <= ticked.size() && failed[next]) sink.SetStatus(ticked[next - 1]->text + " を読み込み...");
    throw;
  }
  std::unique_ptr<AtomicFileWriter> writer;
  if (saving.valid()) {
    try {
      writer = saving.get();
    } catch (const FenrikError&) {
      // Met again by the plain save below, where it belongs: after every log.
    }
  }
  if (writer)
    lines.FinishSave(std::move(writer));
  else
    lines.Save(known_ids);
  sink.SetStatus("");
}

}  // namespace fenrik
