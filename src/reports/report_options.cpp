/*
 * Copies the ranking and graph flags into StatsOptions, and the period and delimiter switch into a
 * RunContext, leaving its other fields untouched.
 */
#include "reports/report_options.h"

namespace fenrik {

StatsOptions StatsOptionsOf(const ReportOptions& options) {
  StatsOptions stats;
  stats.by_posts = options.by_posts;
  stats.day = options.graph_day;
  stats.month = options.graph_month;
  stats.hour = options.graph_hour;
  stats.week = options.graph_week;
  return stats;
}

void ApplyToRun(const ReportOptions& options, RunContext& run) {
  run.period = options.period;
  run.delimiter_switch = options.delimiter_switch;
}

}  // namespace fenrik
