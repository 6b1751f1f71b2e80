#pragma once
// The post statistics report: the ranking of participants and the
// distribution graphs.
#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

struct StatsOptions {
  bool by_posts = false;  // ranking order: posts ("発言数順") instead of characters ("文字数順")
  bool day = false;       // per-date graph
  bool month = false;     // per-month graph
  bool hour = false;      // per-hour graph
  bool week = false;      // per-weekday graph
};

// Runs the whole report over the ticked files of `run`.
void MakeMesCount(const RunContext& run, const StatsOptions& options, ReportSink& sink);

}  // namespace fenrik
