// Every report reads its logs and the known-ID file through the run's file
// system: a read that fails, at the opening or in the middle of a file,
// ends the run with the message naming that file, whatever the report and
// its jobs, and the files the run writes stay as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "reports/digest.h"
#include "reports/known_id_list.h"
#include "reports/log_info.h"
#include "reports/log_rewrite.h"
#include "reports/post_stats.h"
#include "reports/title_list.h"
#include "reports/title_tree.h"
#include "testing/faulty_file_system.h"
#include "testing/temporary_folder_fixture.h"
#include "testing/title_fixtures.h"

namespace fenrik {
namespace {

using testing_support::FaultyFileSystem;
using Call = FaultyFileSystem::Call;
using title_testing::LogMessage;

// A failure of the reading of one file.
struct ReadFault {
  const char* what;
  Call call;
  int error;
  int after;  // calls of that kind on the file that succeed first
};

// Opening the file, its first read, and a read in its middle (a log of
// about a megabyte is read in four pieces).
const ReadFault kFaults[] = {
    {"open", Call::kOpenForReading, EACCES, 0},
    {"first read", Call::kRead, EIO, 0},
    {"read in the middle", Call::kRead, EIO, 2},
};

constexpr std::string_view kIds = "ABC00001\r\n";

class FailedReadTest : public testing_support::TemporaryFolderTest {
 protected:
  void SetUp() override {
    std::vector<LogMessage> small, large;
    for (int n = 1; n <= 5; ++n) small.push_back({.number = n, .comment_to = n > 1 ? n - 1 : 0});
    for (int n = 1; n <= 8000; ++n) large.push_back({.number = n, .title = "題名" + std::to_string(n)});
    first_ = Write("a.log", title_testing::LogText(small));
    second_ = Write("b.log", title_testing::LogText(large));
    ids_ = Write("ids.txt", std::string(kIds));
    known_ids_.path = ids_;
    known_ids_.text = "ids.txt";
    known_ids_.enabled = true;
  }

  RunContext Run(int jobs, FileSystem& fs) const {
    RunContext run = title_testing::RunOver({title_testing::Entry(first_), title_testing::Entry(second_)});
    run.jobs = jobs;
    run.file_system = &fs;
    return run;
  }

  // Runs `report` with `fault` on the reading of `path`; the message of the
  // error it ends with.
  std::string MessageOf(const std::function<void(const RunContext&, ReportSink&)>& report, int jobs,
                        const ReadFault& fault, const std::string& path) const {
    FaultyFileSystem fs(fault.call, fault.error, fault.after);
    fs.OnlyReadingOf(path);
    testing_support::RecordingSink sink;
    try {
      report(Run(jobs, fs), sink);
    } catch (const FenrikError& error) {
      EXPECT_EQ(fs.failures(), 1);
      return error.message();
    }
    return "no error";
  }

  std::string first_, second_, ids_;
  KnownIdFile known_ids_;
};

struct NamedReport {
  const char* name;
  std::function<void(const RunContext&, const KnownIdFile&, ReportSink&)> run;
};

const NamedReport kReports[] = {
    {"stats", [](const RunContext& run, const KnownIdFile&, ReportSink& sink) { MakeMesCount(run, {}, sink); }},
    {"titles",
     [](const RunContext& run, const KnownIdFile&, ReportSink& sink) {
       MakeTitleList(run, TitleLayout::kNifty, sink);
     }},
    {"tree",
     [](const RunContext& run, const KnownIdFile&, ReportSink& sink) {
       MakeTitleTree(run, TitleLayout::kBrowse, sink);
     }},
    {"digest", [](const RunContext& run, const KnownIdFile& ids, ReportSink& sink) { MakeDigest(run, ids, sink); }},
    {"known-ids",
     [](const RunContext& run, const KnownIdFile& ids, ReportSink& sink) { MakeKnownIdList(run, ids, sink); }},
};

TEST_F(FailedReadTest, AFailedReadOfALogEndsEveryReportNamingTheLog) {
  for (const NamedReport& report : kReports) {
    for (const ReadFault& fault : kFaults) {
      for (const int jobs : {1, 3}) {
        SCOPED_TRACE(std::string(report.name) + ", " + fault.what + ", jobs " + std::to_string(jobs));
        auto run = [&](const RunContext& context, ReportSink& sink) { report.run(context, known_ids_, sink); };
        Write("ids.txt", std::string(kIds));
        EXPECT_EQ(MessageOf(run, jobs, fault, second_), CannotOpenMessage("b.log"));
        // The known-ID file keeps its lines (the digest adds those of the
        // logs before the one that failed), and no temporary file is left.
        const std::string ids = testing_support::ReadWhole(ids_);
        EXPECT_EQ(ids.substr(0, kIds.size()), kIds);
        EXPECT_EQ(ids.find("b.log"), std::string::npos);
        EXPECT_EQ(folder_.Names().size(), 3u);
      }
    }
  }
}

TEST_F(FailedReadTest, AFailedReadOfTheKnownIdFileEndsTheRunNamingIt) {
  for (const NamedReport& report : kReports) {
    if (std::string(report.name) != "digest" && std::string(report.name) != "known-ids") continue;
    for (const ReadFault& fault : kFaults) {
      if (fault.after > 0) continue;  // the file is read at once
      for (const int jobs : {1, 3}) {
        SCOPED_TRACE(std::string(report.name) + ", " + fault.what + ", jobs " + std::to_string(jobs));
        auto run = [&](const RunContext& context, ReportSink& sink) { report.run(context, known_ids_, sink); };
        EXPECT_EQ(MessageOf(run, jobs, fault, ids_), CannotOpenMessage("ids.txt"));
        EXPECT_EQ(testing_support::ReadWhole(ids_), kIds);
        EXPECT_EQ(folder_.Names().size(), 3u);  // no temporary file left beside it
      }
    }
  }
}

TEST_F(FailedReadTest, AFailedReadEndsTheLogInformationNamingTheLog) {
  for (const ReadFault& fault : kFaults) {
    SCOPED_TRACE(fault.what);
    FaultyFileSystem fs(fault.call, fault.error, fault.after);
    try {
      LogInformation(FileName{second_, "b.log"}, fs);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), CannotOpenMessage("b.log"));
    }
  }
}

// The processing reads its input twice; a failure in either reading ends
// it naming the input, and the output that was there keeps its bytes.
TEST_F(FailedReadTest, AFailedReadEndsTheProcessingAndKeepsTheOutput) {
  ProcessingSettings settings;
  settings.InputFile = FileName{second_, "b.log"};
  auto process = [&](FileSystem& fs) {
    testing_support::RecordingSink sink;
    LogOut(settings, *DateTime::FromParts(1998, 5, 1), false, sink, fs);
  };
  const std::string output = Write("out.log", "earlier output\r\n");
  for (const ReadFault& fault : kFaults) {
    // The calls of one reading, counted over a run into another file.
    settings.OutputFile = FileName{folder_.Path("counted.log"), "counted.log"};
    FaultyFileSystem counting(fault.call, fault.error, 1 << 30);
    process(counting);
    const int per_reading = counting.calls() / 2;
    ASSERT_GT(per_reading, fault.after);
    settings.OutputFile = FileName{output, "out.log"};
    for (const int reading : {0, 1}) {
      SCOPED_TRACE(std::string(fault.what) + (reading == 0 ? ", first reading" : ", second reading"));
      FaultyFileSystem fs(fault.call, fault.error, fault.after + reading * per_reading);
      try {
        process(fs);
        ADD_FAILURE() << "no error";
      } catch (const FenrikError& error) {
        EXPECT_EQ(error.message(), CannotOpenMessage("b.log"));
      }
      EXPECT_EQ(fs.failures(), 1);
      EXPECT_EQ(testing_support::ReadWhole(output), "earlier output\r\n");
      EXPECT_EQ(folder_.Names().size(), 5u);  // no temporary file left beside it
    }
  }
}

}  // namespace
}  // namespace fenrik
