/*
 * Runs MakeDigest end to end and checks its output. Each test writes log text into a
 * ScratchFolder, runs the report over ticked entries built by RunOver, and compares the lines and
 * status texts a RecordingSink captured. DigestLog is the shared fixture, with roots, a comment
 * chain, a duplicate capture, both kinds of deletion and a comment to a missing message. The
 * known-ID tests also read back the saved file across repeated runs. The failure tests check which
 * lines a thrown FenrikError leaves behind, and the last test checks that one job and two jobs
 * give the same result.
 */
#include "reports/digest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/text_format.h"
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

// 100 answered by 101 (answered by 102, captured twice) and by a message
// the SYSOP deleted; a message deleted by its poster; 106 answers a message
// that is not in the log; 107 was deleted by the SYSOP.
std::string DigestLog() {
  // Fields are number, ID, handle, title, posting time and parent number (0 for none). The tests
  // show that an "********" ID counts as a SYSOP deletion and the title "発言者削除" as a deletion by
  // the poster.
  return LogText({
      {100, "ABC00001", "ぽち", "話題A", "98/04/01 10:00", 0},
      {101, "DEF00002", "たま", "Re: A", "98/04/01 11:00", 100},
      {102, "GHI00003", "みけ", "Re: Re: A", "98/04/01 12:00", 101},
      {102, "GHI00003", "みけ", "Re: Re: A", "98/04/01 12:00", 101},
      {103, "********", "", "削除", "98/04/02 09:00", 100},
      {104, "JKL00004", "くろ", "発言者削除", "98/04/02 10:00", 0},
      {105, "DEF00002", "たま", "話題B", "98/04/03 10:00", 0},
      {106, "ABC00001", "ぽち", "Re: 90", "98/04/03 11:00", 90},
      {107, "********", "", "削除2", "98/04/03 12:00", 0},
  });
}

// Builds an enabled known-ID list at `path`. `text` is the name the error messages show, so a
// failing "dir" path still reports "ids.txt".
KnownIdFile IdFile(const std::string& path) {
  KnownIdFile file;
  file.path = path;
  file.text = "ids.txt";
  file.enabled = true;
  return file;
}

// Returns lines [from, to). An out-of-range request records a test failure and returns an empty
// list, so the following comparison fails instead of reading past the end.
Lines Slice(const Lines& lines, size_t from, size_t to) {
  if (to > lines.size() || from > to) {
    ADD_FAILURE() << "only " << lines.size() << " lines";
    return {};
  }
  return Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to));
}

// The empty e.log gives only its status line and no report lines. In d.log, 100's count of 3 is
// 101, 102 and the SYSOP-deleted 103. The participants are ABC, DEF and GHI, because JKL's and the
// "********" messages are deleted. The 8 messages are the 9 lines minus the second 102.
TEST(Digest, WithoutAPeriodCoversTheWholeFile) {
  ScratchFolder folder;
  const std::string empty = folder.Write("e.log", "");
  const std::string log = folder.Write("d.log", DigestLog());
  RecordingSink sink;
  MakeDigest(RunOver({Entry(empty), Entry(log)}), KnownIdFile{}, sink);
  // The SYSOP-deleted comment counts in its thread and in the totals, never
  // as an entry; the message captured twice counts once.
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "【d.log ダイジェスト】",
                            "【ルート発言一覧】",
                            "00100 ABC00001 ぽち             話題A",
                            "                        コメント数 :    3 件",
                            "00104 JKL00004 くろ             発言者削除",
                            "                        コメント数 :    0 件",
                            "00105 DEF00002 たま             話題B",
                            "                        コメント数 :    0 件",
                            "",
                            "【集計期間以前から引き続きの話題一覧】",
                            "00106 ABC00001 ぽち             Re: 90",
                            "                        コメント数 :    0 件",
                            "",
                            "【集計期間】",
                            "   #00100 ～ #00107 ",
                            "       1998/04/01 10:00 ～ 1998/04/03 12:00",
                            "      《期間内総発言者数》    3 人",
                            "      《期間内総発言数》      8 発言",
                            "      《削除発言数》 発言者削除:    1 件  SYSOP削除:    2 件",
                            "",
                        }));
  // The split percentages are k*100/7 rounded down for k from 0 to 7. The last empty status is
  // MakeDigest clearing the status once every file is done.
  EXPECT_EQ(sink.statuses, (Lines{
                               "e.logのダイジェストを出力...",
                               "d.logのダイジェストを出力...",
                               "d.log を分析、集計中:0％",
                               "d.log を分析、集計中:14％",
                               "d.log を分析、集計中:28％",
                               "d.log を分析、集計中:42％",
                               "d.log を分析、集計中:57％",
                               "d.log を分析、集計中:71％",
                               "d.log を分析、集計中:85％",
                               "d.log を分析、集計中:100％",
                               "d.logのダイジェストを出力 : 0％",
                               "d.logのダイジェストを出力 : 50％",
                               "d.logのダイジェストを出力 : 100％",
                               "d.logのダイジェストを表示中...",
                               "",
                           }));
}

// Mode 2 limits the period to numbers 101..106. DEF00002 is already in the known-ID file, so only
// GHI00003 (102) and JKL00004 (104) are new in the period. The participants are DEF, GHI and ABC
// (106); JKL's only message was deleted by its poster. The 6 messages are 101 to 106.
TEST(Digest, WithAPeriodAndTheKnownIdListNewPeopleAreListedOnce) {
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", DigestLog());
  const std::string ids = folder.Write("ids.txt", "DEF00002 00001 1990/01/01 00:00 old\n");
  RunContext run = RunOver({Entry(log)});
  run.period.Mode = 2;
  run.period.NumFrom = "00101";
  run.period.NumTo = "00106";
  RecordingSink sink;
  MakeDigest(run, IdFile(ids), sink);
  // 101's parent is outside the period: it continues a topic; 103 does too
  // but was deleted by the SYSOP. ABC00001 was first seen in 100, outside.
  const Lines tail = {
      "",
      "【集計期間】",
      "   #00101 ～ #00106 ",
      "       1998/04/01 11:00 ～ 1998/04/03 11:00",
      "      《期間内総発言者数》    3 人",
      "      《期間内総発言数》      6 発言",
      "      《削除発言数》 発言者削除:    1 件  SYSOP削除:    1 件",
      "",
  };
  // 101 continues a topic with one comment, 102. 103 also has a parent outside the period, but it
  // is SYSOP-deleted and so never appears as an entry.
  Lines expected = {
      "",
      "【d.log ダイジェスト】",
      "【ルート発言一覧】",
      "00104 JKL00004 くろ             発言者削除",
      "                        コメント数 :    0 件",
      "00105 DEF00002 たま             話題B",
      "                        コメント数 :    0 件",
      "",
      "【集計期間以前から引き続きの話題一覧】",
      "00101 DEF00002 たま             Re: A",
      "                        コメント数 :    1 件",
      "00106 ABC00001 ぽち             Re: 90",
      "                        コメント数 :    0 件",
      "",
      "【期間内に新たに参加された人一覧】",
      "#00102 1998/04/01 12:00 GHI00003 みけ",
      "#00104 1998/04/02 10:00 JKL00004 くろ",
  };
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(sink.lines, expected);
  // The file gains a marker line with the log name, then one line per ID not already in it, in
  // number order. ABC00001 is added even though 100 lies outside the period. GHI00003 appears once
  // despite the duplicate capture. The deleted 103 is saved with its empty handle. Every written
  // line ends in "\r\n", though the loaded line ended in "\n" only.
  const std::string saved =
      "DEF00002 00001 1990/01/01 00:00 old\r\n"
      "; - d.log- 1998/05/01 09:30\r\n"
      "ABC00001 00100 1998/04/01 10:00 ぽち\r\n"
      "GHI00003 00102 1998/04/01 12:00 みけ\r\n"
      "******** 00103 1998/04/02 09:00 \r\n"
      "JKL00004 00104 1998/04/02 10:00 くろ\r\n";
  EXPECT_EQ(ReadWhole(ids), saved);

  // The second time nobody is new; the file gains a marker line only.
  RecordingSink again;
  MakeDigest(run, IdFile(ids), again);
  EXPECT_EQ(Slice(again.lines, 14, again.lines.size()),
            (Lines{"【期間内に新たに参加された人一覧】", tail[0], tail[1], tail[2], tail[3], tail[4], tail[5],
                   tail[6], tail[7]}));
  EXPECT_EQ(ReadWhole(ids), saved + "; - d.log- 1998/05/01 09:30\r\n");
}

// March has no messages, so the totals keep their starting values. The number range is 65001 to 0,
// the earliest time is the run date plus 10 days (shown as 1998/05/11), and the latest is
// 1987/04/01. The new-participants heading still appears because a period is set.
TEST(Digest, AllOutsideThePeriodGivesTheStartingTotals) {
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", DigestLog());
  RunContext run = RunOver({Entry(log)});
  run.period.Mode = 1;
  run.period.DateFrom = "1998/03/01";
  run.period.DateTo = "1998/03/31";
  RecordingSink sink;
  MakeDigest(run, KnownIdFile{}, sink);
  EXPECT_EQ(sink.lines, (Lines{
                            "",
                            "【d.log ダイジェスト】",
                            "【ルート発言一覧】",
                            "",
                            "【集計期間以前から引き続きの話題一覧】",
                            "",
                            "【期間内に新たに参加された人一覧】",
                            "",
                            "【集計期間】",
                            "   #65001 ～ #00000 ",
                            "       1998/05/11 00:00 ～ 1987/04/01 00:00",
                            "      《期間内総発言者数》    0 人",
                            "      《期間内総発言数》      0 発言",
                            "      《削除発言数》 発言者削除:    0 件  SYSOP削除:    0 件",
                            "",
                        }));
}

// Many participants: every different ID of the messages not deleted counts
// once, however often it posts.
TEST(Digest, CountsEveryDifferentIdOnceAmongManyParticipants) {
  // IDs ABC00000..ABC01199 repeat every 1200 messages, and every 7th message is deleted by its
  // poster. Each residue r occurs at k = r, r+1200 and r+2400, which differ by 3 mod 7, so no
  // residue loses all its messages and all 1200 IDs count. That is more than half of 1024, so the
  // participant set must grow during the count.
  std::vector<title_testing::LogMessage> messages;
  std::set<int> counted;
  for (int k = 1; k <= 3000; ++k) {
    title_testing::LogMessage m{k};
    m.id = Format("ABC%.5d", {k % 1200});
    if (k % 7 == 0)
      m.title = "発言者削除";
    else
      counted.insert(k % 1200);
    messages.push_back(m);
  }
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", LogText(messages));
  RecordingSink sink;
  MakeDigest(RunOver({Entry(log)}), KnownIdFile{}, sink);
  const std::string expected =
      Format("      《期間内総発言者数》%5d 人", {static_cast<long long>(counted.size())});
  EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), expected), sink.lines.end()) << expected;
}

// The new-participant walk compares against 04/03 00:00 with a strict "after", so message 2 at
// exactly 00:00 is listed while 3 (00:01) and 4 (03/31 23:59) are not. The totals still count
// message 1 only.
TEST(Digest, NewPeopleByDateIncludeMidnightAfterTheLastDay) {
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", LogText({
                                                    {1, "AAA00001", "あ", "一", "98/04/01 00:00", 0},
                                                    {2, "BBB00002", "い", "二", "98/04/03 00:00", 0},
                                                    {3, "CCC00003", "う", "三", "98/04/03 00:01", 0},
                                                    {4, "DDD00004", "え", "四", "98/03/31 23:59", 0},
                                                }));
  RunContext run = RunOver({Entry(log)});
  run.period.Mode = 1;
  run.period.DateFrom = "1998/04/01";
  run.period.DateTo = "1998/04/02";
  RecordingSink sink;
  MakeDigest(run, KnownIdFile{}, sink);
  EXPECT_EQ(Slice(sink.lines, 8, 12), (Lines{"【期間内に新たに参加された人一覧】", "#00001 1998/04/01 00:00 AAA00001 あ",
                                             "#00002 1998/04/03 00:00 BBB00002 い", ""}));
  EXPECT_EQ(Slice(sink.lines, 16, 17), (Lines{"      《期間内総発言数》      1 発言"}));
}

// One root with one comment. The placement prefix must appear in no status at all for this log.
TEST(Digest, TwoMessagesShowOneThreadAndNoPlacementPercentage) {
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", LogText({
                                                    {1, "AAA00001", "あ", "一", "98/04/01 00:00", 0},
                                                    {2, "BBB00002", "い", "二", "98/04/01 00:05", 1},
                                                }));
  RecordingSink sink;
  MakeDigest(RunOver({Entry(log)}), KnownIdFile{}, sink);
  EXPECT_EQ(Slice(sink.lines, 3, 7), (Lines{"00001 AAA00001 あ               一", "                        コメント数 :    1 件",
                                            "", "【集計期間以前から引き続きの話題一覧】"}));
  for (const std::string& status : sink.statuses)
    EXPECT_EQ(status.find("のダイジェストを出力 :"), std::string::npos) << status;
}

// Entries 2..256 are at nonzero levels, giving 255. 257 is at level 0 but has a parent, so it ends
// 1's count and is listed as a continuing topic.
TEST(Digest, AWrappedLevelEndsTheCommentCountAndContinuesATopic) {
  // A chain 1 <- 2 <- ... <- 257: 257 is at level 256, which wraps to 0.
  std::vector<title_testing::LogMessage> chain;
  for (int k = 1; k <= 257; ++k) chain.push_back({k, "AAA00001", "あ", "鎖", "98/04/01 00:00", k == 1 ? 0 : k - 1});
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", LogText(chain));
  RecordingSink sink;
  MakeDigest(RunOver({Entry(log)}), KnownIdFile{}, sink);
  EXPECT_EQ(Slice(sink.lines, 3, 9), (Lines{"00001 AAA00001 あ               鎖", "                        コメント数 :  255 件",
                                            "", "【集計期間以前から引き続きの話題一覧】", "00257 AAA00001 あ               鎖",
                                            "                        コメント数 :    0 件"}));
}

// A directory used as the known-ID file fails on load, before any line is written.
TEST(Digest, FailuresEndTheRunAndKeepTheLinesWritten) {
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", DigestLog());
  ::mkdir((folder.path() + "/dir").c_str(), 0755);
  {
    RecordingSink sink;
    try {
      MakeDigest(RunOver({Entry(log)}), IdFile(folder.path() + "/dir"), sink);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), "ﾌｧｲﾙ ids.txt は開けません");
    }
    EXPECT_TRUE(sink.lines.empty());
  }
  {
    // The known-ID file cannot be replaced (no temporary file fits beside a
    // name this long): the file's report stays, and so does the old file.
    const std::string ids = folder.Write(std::string(250, 'i'), "OLD00001 00001 1990/01/01 00:00 x\r\n");
    // Two ticked entries of the same log. Exactly 21 lines means one full digest: the save after
    // the first file throws, and the run stops before the second.
    RecordingSink sink;
    try {
      MakeDigest(RunOver({Entry(log), Entry(log)}), IdFile(ids), sink);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), "ﾌｧｲﾙ ids.txt を作成できません");
    }
    EXPECT_EQ(sink.lines.size(), 21u);
    EXPECT_EQ(ReadWhole(ids), "OLD00001 00001 1990/01/01 00:00 x\r\n");
  }
  // `lines` is how many report lines exist when the period text fails to convert.
  struct Case {
    int mode;
    const char* date_from;
    const char* num_from;
    const char* message;
    size_t lines;
  } cases[] = {
      // Converted by the participant count: before the headings.
      {1, "1998/13/01", "00001", "'1998/13/01' は日付または時刻ではありません", 0},
      // Converted just before the totals walk, whatever the mode: after them.
      {0, "1998/04/01", "abc", "'abc' は整数ではありません", 3},
      {2, "1998/13/01", "00001", "'1998/13/01' は日付または時刻ではありません", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RunContext run = RunOver({Entry(log)});
    run.period.Mode = c.mode;
    run.period.DateFrom = c.date_from;
    run.period.NumFrom = c.num_from;
    RecordingSink sink;
    try {
      MakeDigest(run, KnownIdFile{}, sink);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    // 3 lines are the blank line and the two headings written before the totals walk converts the
    // period.
    EXPECT_EQ(sink.lines.size(), c.lines);
  }
}

// With more than one job the known-ID file is loaded while the log is read
// and written while the digest is made: the lines, the file and the errors
// must be those of one thread, and a failure must leave the old file and no
// temporary file beside it.
TEST(Digest, KnownIdsOnASecondThreadGiveTheResultOfOneThread) {
  ScratchFolder folder;
  const std::string log = folder.Write("d.log", DigestLog());
  const std::string empty = folder.Write("e.log", "");
  // gone.log is never written, so reading that entry fails.
  const std::string gone = folder.path() + "/gone.log";
  const std::string old_ids = "ABC00001 00001 1990/01/01 00:00 old\n";
  ::mkdir((folder.path() + "/dir").c_str(), 0755);
  // One run's lines, the known-ID file's text and the error message, compared whole between one
  // job and two.
  struct Outcome {
    Lines lines;
    std::string file;
    std::string error;
    bool operator==(const Outcome&) const = default;
  };
  auto digest = [&](int jobs, std::vector<LogFileEntry> files, const std::string& ids, int period_mode) {
    RunContext run = RunOver(std::move(files));
    run.jobs = jobs;
    run.period.Mode = period_mode;
    run.period.NumFrom = period_mode == 2 ? "abc" : "00001";  // "abc" fails after the file is written
    RecordingSink sink;
    Outcome outcome;
    try {
      MakeDigest(run, IdFile(ids), sink);
    } catch (const FenrikError& error) {
      outcome.error = error.message();
    }
    outcome.lines = sink.lines;
    struct stat st;
    // The file text is recorded only for a regular file, so the "dir" cases compare empty strings.
    if (::stat(ids.c_str(), &st) == 0 && S_ISREG(st.st_mode)) outcome.file = ReadWhole(ids);
    return outcome;
  };
  struct Case {
    const char* name;
    std::vector<LogFileEntry> files;
    const char* ids;  // in the folder
    int period_mode;
    const char* error;
  } cases[] = {
      {"two logs", {Entry(log), Entry(empty), Entry(log)}, "ids.txt", 0, ""},
      {"a period error", {Entry(log)}, "ids.txt", 2, "'abc' は整数ではありません"},
      {"an unreadable log", {Entry(log), Entry(gone)}, "ids.txt", 0, "ﾌｧｲﾙ gone.log は開けません"},
      {"an unreadable known-ID file", {Entry(log)}, "dir", 0, "ﾌｧｲﾙ ids.txt は開けません"},
      {"an unreadable known-ID file after an empty log", {Entry(empty), Entry(gone)}, "dir", 0,
       "ﾌｧｲﾙ gone.log は開けません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ids = folder.path() + "/" + c.ids;
    // The old list is rewritten before each run so that both job counts start from the same file.
    if (std::string(c.ids) == "ids.txt") folder.Write("ids.txt", old_ids);
    const Outcome one = digest(1, c.files, ids, c.period_mode);
    if (std::string(c.ids) == "ids.txt") folder.Write("ids.txt", old_ids);
    const Outcome two = digest(2, c.files, ids, c.period_mode);
    EXPECT_EQ(one.error, c.error);
    EXPECT_TRUE(two == one) << two.error << "\n" << two.file;
    // The period error is thrown before the save, so both runs leave the old list untouched.
    if (c.period_mode == 2) {
      EXPECT_EQ(two.file, old_ids);
    }
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 4u);  // the two logs, the known-ID file and the folder: no temporary file left
  }
}

}  // namespace
}  // namespace fenrik
