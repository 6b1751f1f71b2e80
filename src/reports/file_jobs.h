#pragma once
// Runs a per-file report over the ticked files of a run, on worker threads
// when the run allows more than one job, with the output of one thread.
#include <cstddef>
#include <functional>

#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

// The number of ticked entries of `run.files`.
size_t TickedFileCount(const RunContext& run);

// Whether a report may read a large file ahead on a second thread: when the
// run may use more than one thread and does not spread its files over
// threads already (a single ticked file). With jobs 1 a run uses one thread.
bool ReadAheadFor(const RunContext& run);

// Calls report_file(entry, sink) for every ticked entry of `run.files`, in
// list order. With run.jobs > 1 and at least two ticked entries the files are
// reported on up to run.jobs worker threads, each into a sink of its own that
// is passed on to `sink` in list order: the lines and status texts come out
// exactly as one thread writes them. An error in file k ends the run after
// the output of the files before k and what file k wrote before the error.
// `report_file` must use no state shared between files.
void ForEachTickedFile(const RunContext& run, ReportSink& sink,
                       const std::function<void(const LogFileEntry&, ReportSink&)>& report_file);

}  // namespace fenrik
