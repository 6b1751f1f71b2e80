#include "reports/known_id_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "testing/title_fixtures.h"

namespace fenrik {
namespace {

using title_testing::Entry;
using title_testing::LogText;
using title_testing::ReadWhole;
using title_testing::RecordingSink;
using title_testing::RunOver;
using title_testing::ScratchFolder;
using Lines = std::vector<std::string>;

KnownIdFile IdFile(const std::string& path) {
  KnownIdFile file;
  file.path = path;
  file.text = "ids.txt";
  file.enabled = true;
  return file;
}

std::string ThreeMessages() {
  return LogText({
      {12, "DEF00002", "たま", "二", "98/04/02 08:00", 0},
      {11, "ABC00001", "ぽち", "一", "98/04/01 12:34", 0},
      {13, "ABC00001", "ぽち", "三", "98/04/03 09:00", 11},
  });
}

TEST(KnownIdList, AddsUnseenIdsAndRunningTwiceAddsOnlyAMarker) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", ThreeMessages());
  const std::string empty = folder.Write("e.log", "nothing\n");
  const std::string ids = folder.Write("ids.txt", "; my list\nDEF00002 00001 1990/01/01 00:00 old");
  RunContext run = RunOver({Entry(log), Entry(empty)});
  run.period.Mode = 2;  // no effect on this command
  run.period.NumFrom = "00012";
  run.period.NumTo = "00012";
  RecordingSink sink;
  MakeKnownIdList(run, IdFile(ids), sink);
  EXPECT_TRUE(sink.lines.empty());
  const std::string once =
      "; my list\r\n"
      "DEF00002 00001 1990/01/01 00:00 old\r\n"
      "; - a.log- 1998/05/01 09:30\r\n"
      "ABC00001 00011 1998/04/01 12:34 ぽち\r\n";
  EXPECT_EQ(ReadWhole(ids), once);
  EXPECT_EQ(sink.statuses, (Lines{
                               "ids.txt にログファイルを読み込んで既出IDを追加します",
                               "a.log を読み込み...",
                               "a.log のIDを確認中...",
                               "a.log のIDを確認中...  0%",
                               "a.log のIDを確認中... 50%",
                               "a.log のIDを確認中... 100%",
                               "e.log を読み込み...",
                               "e.log のIDを確認中...",
                               "",
                           }));

  RecordingSink again;
  run.now = *DateTime::FromParts(1998, 5, 2, 23, 59);
  MakeKnownIdList(run, IdFile(ids), again);
  EXPECT_EQ(ReadWhole(ids), once + "; - a.log- 1998/05/02 23:59\r\n");
}

TEST(KnownIdList, WithNothingTickedTheFileIsRewrittenWithCrLf) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", ThreeMessages());
  const std::string ids = folder.Write("ids.txt", "a\nb\rc");
  RunContext run = RunOver({Entry(log)});
  run.files[0].ticked = false;
  RecordingSink sink;
  MakeKnownIdList(run, IdFile(ids), sink);
  EXPECT_EQ(ReadWhole(ids), "a\r\nb\r\nc\r\n");

  // Without a file name nothing happens at all.
  RecordingSink none;
  MakeKnownIdList(run, KnownIdFile{}, none);
  EXPECT_TRUE(none.statuses.empty());
}

TEST(KnownIdList, FailuresEndTheCommandWithoutTouchingTheFile) {
  ScratchFolder folder;
  const std::string log = folder.Write("a.log", ThreeMessages());
  {
    // A folder in place of the file: it cannot be read.
    ::mkdir((folder.path() + "/dir").c_str(), 0755);
    RecordingSink sink;
    try {
      MakeKnownIdList(RunOver({Entry(log)}), IdFile(folder.path() + "/dir"), sink);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), "ﾌｧｲﾙ ids.txt は開けません");
    }
  }
  {
    // A log that cannot be read ends the command before the file is written.
    const std::string ids = folder.Write("ids.txt", "x\n");
    RecordingSink sink;
    EXPECT_THROW(MakeKnownIdList(RunOver({Entry(log), Entry(folder.path() + "/gone.log")}), IdFile(ids), sink),
                 FenrikError);
    EXPECT_EQ(ReadWhole(ids), "x\n");
  }
  {
    // The file cannot be replaced (no temporary file fits beside a name
    // this long): the old content stays.
    const std::string ids = folder.Write(std::string(250, 'i'), "x\n");
    RecordingSink sink;
    try {
      MakeKnownIdList(RunOver({Entry(log)}), IdFile(ids), sink);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), "ﾌｧｲﾙ ids.txt を作成できません");
    }
    EXPECT_EQ(ReadWhole(ids), "x\n");
  }
}

// With more than one job the known-ID file and the logs are read on worker
// threads: the file, the statuses and the first error must be those of one
// thread, whichever reading ends first.
TEST(KnownIdList, WorkerThreadsGiveTheResultStatusesAndErrorsOfOneThread) {
  ScratchFolder folder;
  const std::string a = folder.Write("a.log", ThreeMessages());
  const std::string b = folder.Write("b.log", LogText({{5, "GHI00003", "みけ", "五", "98/04/05 10:00", 0},
                                                      {6, "ABC00001", "ぽち", "六", "98/04/06 10:00", 0}}));
  const std::string empty = folder.Write("e.log", "nothing\n");
  const std::string gone = folder.path() + "/gone.log";
  const std::string old_ids = "DEF00002 00001 1990/01/01 00:00 old\n";
  struct Outcome {
    std::string file;
    Lines statuses;
    std::string error;
  };
  auto run_with = [&](int jobs, std::vector<LogFileEntry> files, const std::string& ids_path) {
    RunContext run = RunOver(std::move(files));
    run.jobs = jobs;
    RecordingSink sink;
    Outcome outcome;
    try {
      MakeKnownIdList(run, IdFile(ids_path), sink);
    } catch (const FenrikError& error) {
      outcome.error = error.message();
    }
    struct stat st;
    if (::stat(ids_path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) outcome.file = ReadWhole(ids_path);
    outcome.statuses = sink.statuses;
    return outcome;
  };
  for (int jobs : {2, 3}) {
    SCOPED_TRACE(jobs);
    const std::string ids = folder.Write("ids.txt", old_ids);
    const Outcome one = run_with(1, {Entry(a), Entry(empty), Entry(b)}, ids);
    folder.Write("ids.txt", old_ids);
    const Outcome many = run_with(jobs, {Entry(a), Entry(empty), Entry(b)}, ids);
    EXPECT_EQ(many.file, one.file);
    EXPECT_EQ(many.statuses, one.statuses);
    EXPECT_EQ(many.error, "");
    EXPECT_EQ(one.file, old_ids.substr(0, old_ids.size() - 1) + "\r\n"
                        "; - a.log- 1998/05/01 09:30\r\n"
                        "ABC00001 00011 1998/04/01 12:34 ぽち\r\n"
                        "; - b.log- 1998/05/01 09:30\r\n"
                        "GHI00003 00005 1998/04/05 10:00 みけ\r\n");

    // A log that cannot be read: the logs before it are checked, its reading
    // status is the last, and the file stays as it was.
    folder.Write("ids.txt", old_ids);
    const Outcome failed = run_with(jobs, {Entry(a), Entry(gone), Entry(b)}, ids);
    EXPECT_EQ(failed.error, "ﾌｧｲﾙ gone.log は開けません");
    EXPECT_EQ(failed.file, old_ids);
    EXPECT_EQ(failed.statuses, (Lines{
                                   "ids.txt にログファイルを読み込んで既出IDを追加します",
                                   "a.log を読み込み...",
                                   "a.log のIDを確認中...",
                                   "a.log のIDを確認中...  0%",
                                   "a.log のIDを確認中... 50%",
                                   "a.log のIDを確認中... 100%",
                                   "gone.log を読み込み...",
                               }));
    EXPECT_EQ(run_with(1, {Entry(a), Entry(gone), Entry(b)}, ids).statuses, failed.statuses);

    // A file that cannot be replaced (no temporary file fits beside a name
    // this long): the error comes after every log is checked.
    const std::string long_name = folder.Write(std::string(250, 'i'), old_ids);
    const Outcome unwritable = run_with(jobs, {Entry(a), Entry(b)}, long_name);
    EXPECT_EQ(unwritable.error, "ﾌｧｲﾙ ids.txt を作成できません");
    EXPECT_EQ(unwritable.file, old_ids);
    EXPECT_EQ(unwritable.statuses, run_with(1, {Entry(a), Entry(b)}, long_name).statuses);
    EXPECT_EQ(unwritable.statuses.back(), "b.log のIDを確認中... 100%");
    ::unlink(long_name.c_str());

    // A known-ID file that cannot be read comes first, even when the first
    // log cannot be read either.
    ::mkdir((folder.path() + "/dir").c_str(), 0755);
    const Outcome unreadable = run_with(jobs, {Entry(gone), Entry(a)}, folder.path() + "/dir");
    EXPECT_EQ(unreadable.error, "ﾌｧｲﾙ ids.txt は開けません");
    EXPECT_EQ(unreadable.statuses, Lines{"ids.txt にログファイルを読み込んで既出IDを追加します"});

    // No temporary file is left beside the known-ID file.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 5u);  // a.log, b.log, e.log, ids.txt and the folder
  }
}

TEST(KnownIdList, AMillionKnownLinesAreCheckedQuickly) {
  ScratchFolder folder;
  std::string known;
  known.reserve(42u * 1000000u);
  for (int i = 0; i < 1000000; ++i) {
    known += static_cast<char>('A' + i / 100000 % 26);
    known += "BC";
    known += Format("%.5d 00001 1990/01/01 00:00 someone\r\n", {i % 100000});
  }
  const std::string ids = folder.Write("ids.txt", known);
  // 3,000 messages: every third ID is new.
  std::vector<title_testing::LogMessage> messages;
  for (int i = 0; i < 3000; ++i) {
    title_testing::LogMessage m;
    m.number = i + 1;
    m.id = i % 3 == 0 ? Format("ZZZ%.5d", {i}) : Format("CBC%.5d", {i});
    messages.push_back(m);
  }
  const std::string log = folder.Write("a.log", LogText(messages));
  const double start = title_testing::MonotonicSeconds();
  RecordingSink sink;
  MakeKnownIdList(RunOver({Entry(log)}), IdFile(ids), sink);
  const double seconds = title_testing::MonotonicSeconds() - start;
  const std::string after = ReadWhole(ids);
  ASSERT_EQ(after.size(), known.size() + 29 + 1000 * 38);
  EXPECT_EQ(after.compare(0, known.size(), known), 0);
  EXPECT_EQ(after.substr(known.size(), 29 + 38),
            "; - a.log- 1998/05/01 09:30\r\nZZZ00000 00001 1998/04/01 12:34 ぽち\r\n");
  EXPECT_LT(seconds, 10.0);
}

}  // namespace
}  // namespace fenrik
