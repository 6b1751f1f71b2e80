#include "reports/file_jobs.h"

#include <exception>
#include <memory>
#include <vector>

#include "logmodel/ordered_jobs.h"

namespace fenrik {

size_t TickedFileCount(const RunContext& run) {
  size_t count = 0;
  for (const LogFileEntry& entry : run.files) count += entry.ticked ? 1 : 0;
  return count;
}

bool ReadAheadFor(const RunContext& run) { return run.jobs > 1 && TickedFileCount(run) < 2; }

void ForEachTickedFile(const RunContext& run, ReportSink& sink,
                       const std::function<void(const LogFileEntry&, ReportSink&)>& report_file) {
  std::vector<const LogFileEntry*> ticked;
  for (const LogFileEntry& entry : run.files)
    if (entry.ticked) ticked.push_back(&entry);
  if (run.jobs <= 1 || ticked.size() < 2) {
    for (const LogFileEntry* entry : ticked) report_file(*entry, sink);
    return;
  }
  std::vector<std::unique_ptr<ReportPart>> parts(ticked.size());
  std::vector<char> failed(ticked.size(), 0);
  // The parts are made here, on the sink's own thread.
  for (auto& part : parts) part = sink.NewPart();
  size_t finished = 0;
  try {
    RunOrderedJobs(
        ticked.size(), run.jobs,
        [&](size_t i) {
          try {
            report_file(*ticked[i], *parts[i]);
          } catch (...) {
            failed[i] = 1;
            throw;
          }
        },
        [&](size_t i) {
          parts[i]->HandTo(sink);
          parts[i].reset();
          finished = i + 1;
        });
  } catch (...) {
    // The workers have ended: what the failing file wrote before its error
    // goes out as it would have on one thread.
    if (finished < ticked.size() && failed[finished]) parts[finished]->HandTo(sink);
    throw;
  }
}

}  // namespace fenrik
