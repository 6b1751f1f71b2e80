#pragma once
// The reports' options as one plain value: what the settings file keeps, the
// options window and the menus edit, and both front ends hand to the
// reports. The run itself (files, clock, jobs) is the RunContext.
#include "reports/aggregation_period.h"
#include "reports/post_stats.h"
#include "reports/run_context.h"
#include "reports/title_list.h"

namespace fenrik {

struct ReportOptions {
  bool by_posts = false;      // the post statistics' ranking: posts ("発言数順"), else characters ("文字数順")
  bool graph_day = false;     // the post statistics' per-date graph
  bool graph_month = false;   // per-month graph
  bool graph_hour = false;    // per-hour graph
  bool graph_week = false;    // per-weekday graph
  TitleLayout title_layout = TitleLayout::kNifty;  // the title list's layout
  TitleLayout tree_layout = TitleLayout::kNifty;   // the title tree's layout
  AggregationPeriod period;   // the messages a run counts
  bool delimiter_switch = false;  // a line beginning with blank and backspace ends a message
};

// The post statistics' options (without figures).
StatsOptions StatsOptionsOf(const ReportOptions& options);

// Puts the period and the delimiter switch into `run`.
void ApplyToRun(const ReportOptions& options, RunContext& run);

}  // namespace fenrik
