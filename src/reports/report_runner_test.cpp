#include "reports/report_runner.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "reports/digest.h"
#include "reports/post_stats.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"
#include "reports/title_list.h"
#include "reports/title_tree.h"
#include "testing/test_paths.h"

namespace fenrik {
namespace {

using testing_support::TemporaryFolder;

// Lines and status texts in the one order they came.
class SequenceSink : public ReportSink {
 public:
  void AppendLine(std::string_view line) override { events.push_back("L " + std::string(line)); }
  void SetStatus(std::string_view text) override { events.push_back("S " + std::string(text)); }
  std::vector<std::string> events;
};

struct Outcome {
  std::vector<std::string> events;
  std::string error;  // the message of the error that ended the run, if any
};

using Report = void (*)(const RunContext&, ReportSink&);

Outcome RunReport(Report report, RunContext run, int jobs) {
  run.jobs = jobs;
  SequenceSink sink;
  Outcome outcome;
  try {
    report(run, sink);
  } catch (const FenrikError& error) {
    outcome.error = error.message();
  }
  outcome.events = std::move(sink.events);
  return outcome;
}

const Report kReports[] = {
    [](const RunContext& run, ReportSink& sink) { MakeTitleList(run, TitleLayout::kNifty, sink); },
    [](const RunContext& run, ReportSink& sink) { MakeTitleTree(run, TitleLayout::kBrowse, sink); },
    [](const RunContext& run, ReportSink& sink) { MakeDigest(run, KnownIdFile{}, sink); },
    [](const RunContext& run, ReportSink& sink) {
      StatsOptions options;
      options.day = options.week = true;
      MakeMesCount(run, options, sink);
    },
};

RunContext SampleRun(const std::vector<std::string>& paths) {
  RunContext run;
  run.now = *DateTime::FromParts(2026, 1, 1);
  run.period = AggregationPeriod::Defaults(run.now);
  for (const std::string& path : paths) {
    LogFileEntry entry;
    entry.path = path;
    entry.text = path.substr(path.rfind('/') + 1);
    run.files.push_back(entry);
  }
  return run;
}

std::vector<std::string> Samples() {
  const std::string dir = fenrik::testing_support::SourceDir() + "/samples/";
  return {dir + "fsample1.log", dir + "froom3.log", dir + "foldpc.log", dir + "fsample1.log",
          dir + "froom3.log"};
}

TEST(ForEachTickedFile, ManyJobsWriteExactlyWhatOneWrites) {
  RunContext run = SampleRun(Samples());
  run.files[1].ticked = false;
  for (size_t r = 0; r < std::size(kReports); ++r) {
    const Outcome one = RunReport(kReports[r], run, 1);
    ASSERT_TRUE(one.error.empty()) << one.error;
    ASSERT_GT(one.events.size(), 20u);
    for (int jobs : {2, 3, 8}) {
      const Outcome many = RunReport(kReports[r], run, jobs);
      EXPECT_EQ(many.error, "");
      EXPECT_EQ(many.events, one.events) << "report " << r << " with " << jobs << " jobs";
    }
  }
}

TEST(ForEachTickedFile, AnErrorInOneFileEndsTheRunAsOnOneThread) {
  TemporaryFolder folder;
  // A file that cannot be read, and one with an impossible date, each
  // between readable files.
  const std::string bad_date = folder.Write(
      "baddate.log", testing_support::LogText({{.number = 1}, {.number = 2, .when = "97/13/01 10:00"}}));
  std::vector<std::string> with_missing = Samples();
  with_missing.insert(with_missing.begin() + 2, folder.Path("missing.log"));
  std::vector<std::string> with_bad_date = Samples();
  with_bad_date.insert(with_bad_date.begin() + 3, bad_date);
  for (const auto& paths : {with_missing, with_bad_date}) {
    const RunContext run = SampleRun(paths);
    for (size_t r = 0; r < std::size(kReports); ++r) {
      const Outcome one = RunReport(kReports[r], run, 1);
      ASSERT_FALSE(one.error.empty());
      for (int jobs : {2, 4}) {
        const Outcome many = RunReport(kReports[r], run, jobs);
        EXPECT_EQ(many.error, one.error) << "report " << r;
        EXPECT_EQ(many.events, one.events) << "report " << r << " with " << jobs << " jobs";
      }
    }
  }
}

// The two steps of a report, with the work of its own input beside the
// files: whatever the jobs, the events of one thread running read and use of
// each file in turn, and the first error of that order, the work beside
// first. Files named "fail-read" fail in their read step after writing a
// line; the work beside fails when `beside_fails`. The work beside has ended
// before a file is used ("use before beside" otherwise), and with more than
// one job it runs while the first file is read ("beside alone" when it saw
// no file read begin).
Outcome RunSteps(const std::vector<std::string>& names, int jobs, bool beside_fails) {
  RunContext run = SampleRun(names);
  run.jobs = jobs;
  SequenceSink sink;
  Outcome outcome;
  std::mutex mutex;
  std::condition_variable changed;
  bool reading = false;
  bool beside_done = false;
  bool beside_alone = false;
  try {
    ForEachTickedFile(
        run, sink,
        [&](const TickedFile& file, ReportSink& file_sink) {
          {
            std::lock_guard lock(mutex);
            reading = true;
          }
          changed.notify_all();
          file_sink.SetStatus("read " + file.text());
          file_sink.AppendLine(file.text());
          if (file.text() == "fail-read") throw FenrikError("cannot read");
          return file.text().size();
        },
        [&](const TickedFile& file, size_t size, ReportSink& use_sink) {
          std::lock_guard lock(mutex);
          use_sink.AppendLine((beside_done ? "use " : "use before beside ") + file.text() + " " +
                              std::to_string(size));
        },
        [&] {
          std::unique_lock lock(mutex);
          if (jobs > 1 && !names.empty())
            beside_alone = !changed.wait_for(lock, std::chrono::seconds(10), [&] { return reading; });
          if (beside_fails) throw FenrikError("cannot load");
          beside_done = true;
        });
  } catch (const FenrikError& error) {
    outcome.error = error.message();
  }
  outcome.events = std::move(sink.events);
  if (beside_alone) outcome.events.push_back("beside alone");
  return outcome;
}

TEST(ForEachTickedFile, ReadAndUseStepsComeOutAsOnOneThread) {
  using Events = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<std::string> files;
    bool beside_fails;
    Events events;
    const char* error;
  } cases[] = {
      {"three files", {"a", "bb", "c"}, false,
       {"S read a", "L a", "L use a 1", "S read bb", "L bb", "L use bb 2", "S read c", "L c", "L use c 1"}, ""},
      {"one file", {"abc"}, false, {"S read abc", "L abc", "L use abc 3"}, ""},
      {"no file", {}, false, {}, ""},
      {"a read fails", {"a", "fail-read", "c"}, false,
       {"S read a", "L a", "L use a 1", "S read fail-read", "L fail-read"}, "cannot read"},
      {"the work beside fails", {"a", "b"}, true, {}, "cannot load"},
      {"the work beside and the first read fail", {"fail-read", "b"}, true, {}, "cannot load"},
      {"the work beside fails beside one file", {"fail-read"}, true, {}, "cannot load"},
  };
  for (const Case& c : cases) {
    for (int jobs : {1, 2, 4}) {
      const Outcome outcome = RunSteps(c.files, jobs, c.beside_fails);
      EXPECT_EQ(outcome.events, c.events) << c.name << " with " << jobs << " jobs";
      EXPECT_EQ(outcome.error, c.error) << c.name << " with " << jobs << " jobs";
    }
  }
}

TEST(ForEachTickedFile, CountsTheTickedFiles) {
  RunContext run = SampleRun({"a", "b", "c"});
  EXPECT_EQ(TickedFileCount(run), 3u);
  run.files[0].ticked = run.files[2].ticked = false;
  EXPECT_EQ(TickedFileCount(run), 1u);
}

}  // namespace
}  // namespace fenrik
