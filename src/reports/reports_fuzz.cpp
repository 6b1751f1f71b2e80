// Fuzz target: every report over an arbitrary small log, with all their
// options. The first byte picks the period, the delimiter switch and whether
// the log is ticked twice; the rest is the log. A run may end with the
// system's message (a FenrikError); anything else is a fault.
#include <cstddef>
#include <cstdint>

#include "testing/counting_sink.h"
#include "testing/fuzz_support.h"
#include "logmodel/fenrik_error.h"
#include "reports/digest.h"
#include "reports/known_id_list.h"
#include "reports/log_info.h"
#include "reports/post_stats.h"
#include "reports/title_list.h"
#include "reports/title_tree.h"

namespace {

template <typename Report>
void Run(Report&& report) {
  fenrik::fuzz::CountingSink sink;
  try {
    report(sink);
  } catch (const fenrik::FenrikError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string path = fenrik::fuzz::WriteScratch("log.txt", data + 1, size - 1);

  fenrik::RunContext run;
  run.now = *fenrik::DateTime::FromParts(2001, 2, 3, 4, 5, 0);
  run.period = fenrik::AggregationPeriod::Defaults(run.now);
  run.period.Mode = choice % 3;
  run.period.DateFrom = "1996/01/01";
  run.period.DateTo = "2000/12/31";
  run.period.NumFrom = "00010";
  run.period.NumTo = "00200";
  run.delimiter_switch = (choice & 0x04) != 0;
  fenrik::LogFileEntry entry;
  entry.path = path;
  entry.text = "log.txt";
  run.files.push_back(entry);
  if (choice & 0x08) run.files.push_back(entry);
  if (choice & 0x10) {
    entry.ticked = false;
    run.files.push_back(entry);
  }

  for (bool by_posts : {false, true}) {
    fenrik::StatsOptions options;
    options.by_posts = by_posts;
    options.day = options.month = options.hour = options.week = true;
    Run([&](fenrik::ReportSink& sink) { fenrik::MakeMesCount(run, options, sink); });
  }
  for (fenrik::TitleLayout layout : {fenrik::TitleLayout::kNifty, fenrik::TitleLayout::kBrowse}) {
    Run([&](fenrik::ReportSink& sink) { fenrik::MakeTitleList(run, layout, sink); });
    Run([&](fenrik::ReportSink& sink) { fenrik::MakeTitleTree(run, layout, sink); });
  }
  const fenrik::KnownIdFile no_known_ids;
  Run([&](fenrik::ReportSink& sink) { fenrik::MakeDigest(run, no_known_ids, sink); });
  fenrik::RunContext without_period = run;
  without_period.period.Mode = 0;
  Run([&](fenrik::ReportSink& sink) { fenrik::MakeDigest(without_period, no_known_ids, sink); });
  // The known-ID list in use: a small file, rewritten by the digest and the
  // known-ID command.
  static const uint8_t kIds[] = "; - old.log- 2000/01/01 00:00\r\nXYZ12345 00001 1998/04/01 12:34 x\r\n";
  fenrik::KnownIdFile known_ids;
  known_ids.path = fenrik::fuzz::WriteScratch("ids.txt", kIds, sizeof kIds - 1);
  known_ids.text = "ids.txt";
  known_ids.enabled = true;
  Run([&](fenrik::ReportSink& sink) { fenrik::MakeDigest(run, known_ids, sink); });
  Run([&](fenrik::ReportSink& sink) { fenrik::MakeKnownIdList(run, known_ids, sink); });
  Run([&](fenrik::ReportSink& sink) {
    for (const std::string& line : fenrik::LogInformation(entry)) sink.AppendLine(line);
  });
  return 0;
}
