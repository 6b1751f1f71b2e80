/*
 * Checks that logs are found, read and described: plain CP932 files, files converted by nkf,
 * members of ZIP and tar.gz files, and files that are refused. Each test writes its inputs into
 * the fixture's temporary folder, often through zip, tar or nkf, and then compares bytes,
 * DescribeLogForm text, warnings or error messages. The last two tests share one PackedMembers
 * between calls, checking that a packed file is unpacked once for members read in order and that
 * two threads can read one file's members.
 */
#include "logsource/log_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "testing/temporary_folder.h"
#include "testing/test_paths.h"
#include "testing/tool_output.h"

namespace fenrik {
namespace {

using testing_support::RunIn;
using testing_support::TemporaryFolder;

// Reinterprets a u8 literal's bytes as char, so the test's UTF-8 input is written to disk byte for
// byte.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
std::string Sample(const char* name) { return testing_support::ReadWhole(testing_support::SamplePath(name)); }

// Returns the FenrikError message `read` throws, or an empty string when it returns normally;
// other exceptions pass through.
template <typename Read>
std::string ErrorOf(Read&& read) {
  try {
    read();
  } catch (const FenrikError& error) {
    return error.message();
  }
  return {};
}

class LogSourceTest : public ::testing::Test {
 protected:
  // A LogSource for a plain file: no member, index 0, no packed format, so packed() is false.
  LogSource File(const std::string& name, std::string_view bytes) {
    return LogSource{folder_.Write(name, bytes), name, {}, 0, {}};
  }
  TemporaryFolder folder_;
};

TEST_F(LogSourceTest, AFileIsItselfAndAPackedFileItsMembers) {
  const std::string log = Sample("fsample1.log");
  const LogSource plain = File("a.log", log);
  const auto sources = LogSourcesOf(plain.path, "a.log");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].name, "a.log");
  EXPECT_FALSE(sources[0].packed());

  folder_.Write("b.log", log);
  // zip stores the members in command order, so b.log comes first and a.log gets index 1.
  RunIn(folder_.path(), "zip -q logs.zip b.log a.log");
  const auto members = LogSourcesOf(folder_.Path("logs.zip"), "logs.zip");
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "logs.zip/b.log");
  EXPECT_EQ(members[0].member, "b.log");
  EXPECT_EQ(members[0].packed_name(), "logs.zip");
  EXPECT_EQ(members[1].name, "logs.zip/a.log");
  EXPECT_EQ(members[1].member_index, 1u);
  EXPECT_EQ(members[1].packed_format, "ZIP");

  EXPECT_EQ(ErrorOf([&] { LogSourcesOf(folder_.Path("missing.log"), "missing.log"); }),
            "ﾌｧｲﾙ missing.log は開けません");
  // OpenFile closes a descriptor that names a directory, so a folder fails as a missing file does.
  EXPECT_EQ(ErrorOf([&] { LogSourcesOf(folder_.path(), "folder"); }), "ﾌｧｲﾙ folder は開けません");
  // The CAB signature makes the start look packed, but the bytes are no packed file, so the error
  // is NotALogMessage rather than CannotOpenMessage.
  EXPECT_EQ(ErrorOf([&] { LogSourcesOf(folder_.Write("x.cab", "MSCF, no cabinet"), "x.cab"); }),
            "x.cab: not a forum log (binary data)");
}

TEST_F(LogSourceTest, ALogAsCapturedIsReadAsItIs) {
  const std::string log = Sample("fsample1.log");
  const LogSource source = File("a.log", log);
  const LogText text = ReadLogText(source, {});
  EXPECT_TRUE(text.bytes() == log);
  EXPECT_TRUE(text.form().ReadAsIs());
  EXPECT_EQ(DescribeLogForm(text.form()), "");
  EXPECT_TRUE(text.Warnings(source.name).empty());
  EXPECT_TRUE(ExamineLogFile(source, {}).ReadAsIs());
}

TEST_F(LogSourceTest, AConvertedLogIsReadAsTheCp932ItCameFrom) {
  const std::string log = Sample("froom3.log");
  // The expected bytes are nkf's own CP932 output with LF line ends.
  const std::string lf = testing_support::ToolOutput("nkf -x -s -Lu", log);
  const LogSource source = File("u.log", "\xEF\xBB\xBF" + testing_support::ToolOutput("nkf -x -S -w -Lu", log));
  const LogText text = ReadLogText(source, {});
  EXPECT_TRUE(text.bytes() == lf);
  EXPECT_EQ(DescribeLogForm(text.form()), "UTF-8 (BOM), LF → CP932, CR LF");
  EXPECT_TRUE(text.Warnings(source.name).empty());
  // nkf writes WAVE DASH for ～; written back, so will the copy.
  const LogText wave = ReadLogText(File("w.log", testing_support::ToolOutput("nkf -x -S -w", "波～線\r\n")), {});
  EXPECT_EQ(wave.bytes(), "波～線\r\n");
  EXPECT_TRUE(wave.form().jis_lookalikes);
  const LogForm examined = ExamineLogFile(source, {});
  EXPECT_FALSE(examined.ReadAsIs());
  EXPECT_EQ(DescribeLogForm(examined), "UTF-8 (BOM), LF → CP932, CR LF");
}

TEST_F(LogSourceTest, WarningsNameTheLogAndTheFirstLine) {
  const LogSource emoji = File("e.log", Utf8(u8"一行目\r\n二行目 \U0001F600\r\n三行目 caf\u00E9\r\n"));
  const LogText text = ReadLogText(emoji, {});
  EXPECT_EQ(text.bytes(), "一行目\r\n二行目 〓\r\n三行目 caf〓\r\n");
  EXPECT_EQ(text.Warnings("e.log"),
            std::vector<std::string>{
                "e.log: 2 characters not in CP932 or not valid UTF-8, read as 〓 (the first in line 2)"});
  // No encoding matches, so the bytes are read as CP932 and only the encoding warning is given,
  // without any replaced characters.
  const LogSource garbage = File("g.log", std::string(20, '\x80') + "\r\n");
  EXPECT_EQ(ReadLogText(garbage, {}).Warnings("g.log"),
            std::vector<std::string>{"g.log: encoding not recognised; read as CP932 (--input-encoding chooses another)"});
}

TEST_F(LogSourceTest, AChosenEncodingIsReadAsChosen) {
  const std::string euc = testing_support::ToolOutput("nkf -x -S -e", Sample("fsample1.log"));
  const LogSource source = File("e.log", euc);
  EXPECT_TRUE(ReadLogText(source, {}).bytes() == Sample("fsample1.log"));
  // Choosing CP932 turns off detection: the EUC-JP bytes are kept as they are and the form
  // describes nothing.
  const LogText as_cp932 = ReadLogText(source, {InputEncoding::kCp932, {}});
  EXPECT_TRUE(as_cp932.bytes() == euc);
  EXPECT_EQ(DescribeLogForm(as_cp932.form()), "");
}

TEST_F(LogSourceTest, BinaryDataIsNoLog) {
  const LogSource png = File("x.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(64, 'x'));
  EXPECT_EQ(ErrorOf([&] { ReadLogText(png, {}); }), "x.png: not a forum log (binary data)");
  EXPECT_EQ(ErrorOf([&] { ExamineLogFile(png, {}); }), "x.png: not a forum log (binary data)");
  EXPECT_EQ(ErrorOf([&] { ReadLogText(LogSource{folder_.Path("no.log"), "no.log", {}, 0, {}}, {}); }),
            "ﾌｧｲﾙ no.log は開けません");
}

TEST_F(LogSourceTest, OnlyTheStartOfAFileIsExamined) {
  // Binary data far beyond the start does not count.
  const std::string log = Sample("fsample1.log");
  // The 1 MiB of zero bytes comes after the log; ExamineLogFile stops reading once StartIsEnough
  // holds, so the zeros are never seen.
  const LogSource source = File("a.log", log + std::string(1 << 20, '\0'));
  EXPECT_TRUE(ExamineLogFile(source, {}).ReadAsIs());
}

TEST_F(LogSourceTest, PackedMembersAreReadWithWhatWasFound) {
  const std::string log = Sample("froom3.log");
  folder_.Write("u.log", testing_support::ToolOutput("nkf -x -S -w -Lu", log));
  folder_.Write("c.log", log);
  RunIn(folder_.path(), "zip -q logs.zip u.log c.log");
  const auto members = LogSourcesOf(folder_.Path("logs.zip"), "logs.zip");
  ASSERT_EQ(members.size(), 2u);
  const LogText utf8 = ReadLogText(members[0], {});
  EXPECT_TRUE(utf8.bytes() == testing_support::ToolOutput("nkf -x -s -Lu", log));
  EXPECT_EQ(DescribeLogForm(utf8.form()), "ZIP, UTF-8, LF → CP932, CR LF");
  const LogText cp932 = ReadLogText(members[1], {});
  EXPECT_TRUE(cp932.bytes() == log);
  EXPECT_EQ(DescribeLogForm(cp932.form()), "ZIP, CP932, CR LF");
  // Even CP932 bytes are not ReadAsIs when they come from a member, since the form records the
  // ZIP.
  EXPECT_FALSE(cp932.form().ReadAsIs());
}

// The members of a .tar.gz read one after the other unpack it once: with the
// file gone after the first, the others still come from the open unpacking;
// an earlier one would open it again.
TEST_F(LogSourceTest, ThePackedFileIsUnpackedOnceForMembersInOrder) {
  const std::vector<std::string> logs = {Sample("fsample1.log"), Sample("froom3.log"), Sample("foldpc.log")};
  for (size_t k = 0; k < logs.size(); ++k) folder_.Write("m" + std::to_string(k) + ".log", logs[k]);
  RunIn(folder_.path(), "tar czf logs.tgz m0.log m1.log m2.log");
  const auto members = LogSourcesOf(folder_.Path("logs.tgz"), "logs.tgz");
  ASSERT_EQ(members.size(), 3u);
  // One PackedMembers for the run keeps the tar.gz's unpacking open between calls.
  PackedMembers run;
  EXPECT_TRUE(ReadLogText(members[0], {}, &run).bytes() == logs[0]);
  ASSERT_EQ(::unlink(folder_.Path("logs.tgz").c_str()), 0);
  EXPECT_TRUE(ReadLogText(members[1], {}, &run).bytes() == logs[1]);
  EXPECT_TRUE(ReadLogText(members[2], {}, &run).bytes() == logs[2]);
  // Member 0 lies behind the open unpacking, so the file has to be opened again; it was unlinked,
  // so this fails.
  EXPECT_EQ(ErrorOf([&] { ReadLogText(members[0], {}, &run); }), "ﾌｧｲﾙ logs.tgz は開けません");
}

TEST_F(LogSourceTest, ThreadsReadMembersOfOnePackedFileAtOnce) {
  std::vector<std::string> logs;
  std::string names;
  for (int k = 0; k < 8; ++k) {
    // Appending the index makes every member's bytes different, so a member read in place of
    // another shows up.
    logs.push_back(Sample(k % 2 ? "froom3.log" : "fsample1.log") + std::to_string(k));
    folder_.Write("m" + std::to_string(k) + ".log", logs.back());
    names += " m" + std::to_string(k) + ".log";
  }
  RunIn(folder_.path(), "tar czf logs.tgz" + names);
  const auto members = LogSourcesOf(folder_.Path("logs.tgz"), "logs.tgz");
  ASSERT_EQ(members.size(), logs.size());
  PackedMembers run;
  std::vector<std::string> read(logs.size());
  {
    // The jthreads join when this block ends, before `read` is checked.
    std::vector<std::jthread> threads;
    for (size_t t = 0; t < 2; ++t)
      threads.emplace_back([&, t] {
        // Thread 0 takes the even members and thread 1 the odd ones, both through the same `run`.
        for (size_t k = t; k < members.size(); k += 2) read[k] = std::string(ReadLogText(members[k], {}, &run).bytes());
      });
  }
  for (size_t k = 0; k < logs.size(); ++k) EXPECT_TRUE(read[k] == logs[k]) << k;
}

}  // namespace
}  // namespace fenrik
