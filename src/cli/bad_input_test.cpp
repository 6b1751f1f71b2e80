// fenrik-cli on bad input and failing outputs: every run ends with its exit
// status and exact message, never leaves a half-written output file, and
// never changes a file that was there before (the input, an older output).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "logmodel/text_format.h"
#include "testing/cli_runner.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"

namespace fenrik::cli {
namespace {

using testing_support::CliResult;
using testing_support::ReadWhole;
using testing_support::RunCli;
using testing_support::RunCliBoundByPermissions;
using testing_support::TemporaryFolder;

namespace fs = std::filesystem;

// u8 literals are char8_t in C++20; the cast reads the same bytes as char so they build a
// std::string.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Replaces every "{}" of `text` with `path`.
std::string WithPath(std::string text, const std::string& path) {
  // Each search resumes after the inserted path, so a path that itself holds "{}" is not replaced
  // again.
  for (size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + path.size()))
    text.replace(at, 2, path);
  return text;
}

// A fixed --now makes the known-ID marker line predictable: the tests expect "- 2001/02/03 04:05"
// in it.
const std::vector<std::string> kNow = {"--now", "2001/02/03 04:05"};

// The example log of the information box (CP932, 225 bytes).
const std::string kExampleLog = testing_support::ExampleLog();

// A file's content, or for a large one its size and hash (so that a failed
// comparison does not print megabytes).
std::string Summary(const std::string& content) {
  // Above 4096 bytes only the size and std::hash are kept. Equal contents still compare equal
  // within one run, and a changed file still shows up.
  if (content.size() <= 4096) return content;
  return "<" + std::to_string(content.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>()(content)) + ">";
}

// What is in a folder: each entry's name with its content (a link's target
// for a symbolic link, "<dir>" for a folder), recursively.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  // is_symlink is tested first because is_directory and is_regular_file follow the link, and a
  // link would otherwise be recorded as its target. Entries of any other kind are left out of the
  // map.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_symlink())
      entries[name] = "<link " + fs::read_symlink(entry.path()).string() + ">";
    else if (entry.is_directory())
      entries[name] = "<dir>";
    else if (entry.is_regular_file())
      entries[name] = Summary(ReadWhole(entry.path().string()));
  }
  return entries;
}

// The text of `fenrik-cli info` (UTF-8) for a file.
std::string InfoText(const std::string& path, long long size, long long lines, int articles,
                     const std::string& numbers, const std::string& dates) {
  // The expected info output: the path, a blank line, the size, the lines and articles, then the
  // number and date range lines.
  return path + "\n\n" + Format("  LOG File Size : %d Byte\n", {size}) +
         Format("    %8d Lines   %5d Articles\n", {lines, articles}) + "    " + numbers + " \n" + dates + "\n";
}

// The range lines info prints when no message was read, as the Empty, OnlyNulBytes, RandomBinary
// and FiftyMegabyteLine cases expect.
const std::string kNoNumbers = "#65001 - #00000";
const std::string kNoDates = "    85/12/31 00:00:00 -     85/04/01 00:00:00";

struct Expect {
  // The default, status 0 with nothing on stderr, is a successful run.
  int status = 0;
  std::string err;  // UTF-8; "{}" stands for the input's path
};

struct BadInputCase {
  std::string name;
  // Makes the input in the folder; returns its path.
  std::function<std::string(const TemporaryFolder&)> make;
  // Such a case runs through RunCliBoundByPermissions, so that a run as root is still refused the
  // file.
  bool needs_permissions = false;  // file permissions must bind the run (root too)
  Expect info;
  // One Expect serves all five report commands in the runs table.
  Expect reports;  // stats, titles, tree, digest, known-ids
  Expect process;
  std::string info_out;     // when info succeeds; "{}" is the path
  int stats_people = 0;     // when stats succeeds: the people of its total line
  std::string process_out;  // when process succeeds: the new file (CP932)
  // Empty means known-ids leaves the list unchanged, even when it succeeds.
  std::string id_lines;     // when known-ids succeeds: the ID lines it adds after its marker line (CP932)
};

void PrintTo(const BadInputCase& c, std::ostream* out) { *out << c.name; }

std::string RandomLines() {
  // 64 lines of random bytes other than line ends, each ended by CR LF.
  std::mt19937 random(11);
  std::string text;
  for (int line = 0; line < 64; ++line) {
    for (int i = 0; i < 63; ++i) {
      char c;
      do c = static_cast<char>(random() & 0xFF);
      while (c == '\r' || c == '\n');
      text.push_back(c);
    }
    text += "\r\n";
  }
  return text;
}

// A log written in UTF-8: every command still succeeds, finds one message by one person, and
// process writes it back byte for byte.
const std::string kUtf8Log = Utf8(
    u8"00001/00010 ABC00001  ハンドル         UTF-8 で保存した題名\r\n"
    u8"( 1)   99/01/01 10:00\r\n"
    u8"本文の一行目。\r\n");

// Month 13 makes every command fail with status 1 and the same date message.
const std::string kImpossibleDateLog =
    "00001/00001 ABC00001  はんどる         日付の変な発言\r\n"
    "( 1)   99/13/01 10:00\r\n"
    "本文\r\n";

std::vector<BadInputCase> BadInputCases() {
  const Expect cannot_open{1, Utf8(u8"ﾌｧｲﾙ {} は開けません\n")};
  const Expect impossible_date{1, Utf8(u8"'1999/13/01 10:00:00' は日付または時刻ではありません\n")};
  // The truncated case cuts one byte into the body, so the log ends inside a double-byte
  // character. The processed file keeps that lone byte and ends it with CR LF.
  const size_t body = kExampleLog.find("本文");
  // Cutting 16 bytes into the second header leaves a header that is not whole, so info still
  // counts one article, #00123, over 5 lines.
  const size_t second_header = kExampleLog.find("00124/");
  const std::string kFirstIdLine = "XYZ12345 00123 1998/04/01 12:34 ぽち\r\n";
  const std::string forum_line = "- FSAMPLE MES(3):雑談 01/02/03 -\r\n";
  // The first message's header lines, from its "00123/" line up to its body.
  const std::string first_message = kExampleLog.substr(kExampleLog.find("00123/"), body - kExampleLog.find("00123/"));
  // Each case gives, in order: name, make, needs_permissions, info, reports, process, info_out,
  // stats_people, process_out and id_lines.
  return {
      {"Empty", [](const TemporaryFolder& d) { return d.Write("in.log", ""); }, false, {}, {}, {},
       InfoText("{}", 0, 0, 0, kNoNumbers, kNoDates), 0, "", ""},
      {"OnlyNulBytes", [](const TemporaryFolder& d) { return d.Write("in.log", std::string(1000, '\0')); }, false,
       {}, {}, {},
       InfoText("{}", 1000, 1, 0, kNoNumbers, kNoDates), 0, "", ""},
      {"RandomBinary", [](const TemporaryFolder& d) { return d.Write("in.log", RandomLines()); }, false, {}, {}, {},
       InfoText("{}", 64 * 65, 64, 0, kNoNumbers, kNoDates), 0, "", ""},
      {"FiftyMegabyteLine",
       [](const TemporaryFolder& d) {
         std::string line;
         // Reserving 50 << 20 (52428800) bytes builds the line without regrowing. With no line end
         // the file is one line of exactly that size, as its info expects.
         line.reserve(50 << 20);
         while (line.size() < (50 << 20)) line += "本文";
         return d.Write("in.log", line);
       },
       false, {}, {}, {}, InfoText("{}", 50 << 20, 1, 0, kNoNumbers, kNoDates), 0, "", ""},
      {"Utf8Log", [](const TemporaryFolder& d) { return d.Write("in.log", kUtf8Log); }, false, {}, {}, {},
       InfoText("{}", static_cast<long long>(kUtf8Log.size()), 3, 1, "#00001 - #00001",
                "    99/01/01 10:00:00 -     99/01/01 10:00:00"),
       1, kUtf8Log, Utf8(u8"ABC00001 00001 1999/01/01 10:00 ハンドル\r\n")},
      {"TruncatedInADoubleByteCharacter",
       [body](const TemporaryFolder& d) { return d.Write("in.log", kExampleLog.substr(0, body + 1)); }, false, {},
       {}, {},
       InfoText("{}", static_cast<long long>(body + 1), 4, 1, "#00123 - #00123",
                "    98/04/01 12:34:00 -     98/04/01 12:34:00"),
       1, forum_line + first_message + kExampleLog.substr(body, 1) + "\r\n", kFirstIdLine},
      {"TruncatedInAHeader",
       [second_header](const TemporaryFolder& d) {
         return d.Write("in.log", kExampleLog.substr(0, second_header + 16));
       },
       false, {}, {}, {},
       InfoText("{}", static_cast<long long>(second_header + 16), 5, 1, "#00123 - #00123",
                "    98/04/01 12:34:00 -     98/04/01 12:34:00"),
       1,
       forum_line +
           kExampleLog.substr(kExampleLog.find("00123/"), second_header + 16 - kExampleLog.find("00123/")) + "\r\n",
       kFirstIdLine},
      {"Directory",
       [](const TemporaryFolder& d) {
         // A folder named like the log: every command fails with the cannot-open message.
         fs::create_directory(d.path() + "/in.log");
         return d.path() + "/in.log";
       },
       false, cannot_open, cannot_open, cannot_open, "", 0, "", ""},
      {"MissingFile", [](const TemporaryFolder& d) { return d.path() + "/missing.log"; }, false,
       {1, Utf8(u8"ﾌｧｲﾙが見つかりません\n")}, cannot_open, cannot_open, "", 0, "", ""},
      {"NoReadPermission",
       [](const TemporaryFolder& d) {
         const std::string path = d.Write("in.log", kExampleLog);
         ::chmod(path.c_str(), 0200);
         return path;
       },
       true, cannot_open, cannot_open, cannot_open, "", 0, "", ""},
      {"ImpossibleDate", [](const TemporaryFolder& d) { return d.Write("in.log", kImpossibleDateLog); }, false,
       impossible_date, impossible_date, impossible_date, "", 0, "", ""},
  };
}

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, EndsCleanlyAndKeepsEveryFile) {
  const BadInputCase& c = GetParam();
  TemporaryFolder dir;
  const std::string input = c.make(dir);
  // An older output and known-ID list are put in place first, so the test can check that a failing
  // run leaves them untouched.
  const std::string output = dir.Write("out.log", "an older processed log\r\n");
  const std::string old_ids = "; an older known-ID list\r\n";
  const std::string ids = dir.Write("ids.txt", old_ids);
  const auto before = Snapshot(dir.path());

  struct Run {
    std::string command;
    std::vector<std::string> args;
    // A reference into the case, which GetParam keeps alive through the whole test.
    const Expect& expect;
  };
  const Run runs[] = {
      {"info", {"info", input}, c.info},
      {"stats", {"stats", "--graphs", "dmhw", input}, c.reports},
      {"titles", {"titles", input}, c.reports},
      {"tree", {"tree", "--layout", "browse", input}, c.reports},
      {"digest", {"digest", input}, c.reports},
      {"known-ids", {"known-ids", "--known-ids", ids, input}, c.reports},
      {"process", {"process", "--output", output, "--recount-comments", input}, c.process},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.command);
    std::vector<std::string> args = run.args;
    // --now goes right after the command name, e.g. {"info", "--now", "2001/02/03 04:05", input}.
    args.insert(args.begin() + 1, kNow.begin(), kNow.end());
    const CliResult result = c.needs_permissions ? RunCliBoundByPermissions(args) : RunCli(args);
    EXPECT_EQ(result.exit_status, run.expect.status);
    EXPECT_EQ(result.err, WithPath(run.expect.err, input));
    // The files expected after this run: the snapshot, with only what a successful command
    // rewrites changed below.
    auto expected_files = before;
    if (run.expect.status == 0) {
      if (run.command == "info") {
        EXPECT_EQ(result.out, WithPath(c.info_out, input));
      }
      if (run.command == "stats") {
        EXPECT_NE(result.out.find(Utf8(u8"合計 ") + Format("%6d", {c.stats_people}) + Utf8(u8" 人")),
                  std::string::npos)
            << result.out;
      }
      if (run.command == "known-ids" && !c.id_lines.empty()) {
        // known-ids appends a marker line holding the input path and the --now time, then the new
        // ID lines, after the older list.
        expected_files["ids.txt"] = old_ids + "; - " + input + "- 2001/02/03 04:05\r\n" + c.id_lines;
      }
      if (run.command == "process") {
        // Wrapped in Summary because Snapshot stores files over 4096 bytes in that form.
        expected_files["out.log"] = Summary(c.process_out);
        EXPECT_NE(result.out.find(Utf8(u8".....終了！")), std::string::npos);
      }
    } else if (run.command == "process") {
      // A failed process must not print its finished message.
      EXPECT_EQ(result.out.find(Utf8(u8"終了")), std::string::npos);
    }
    // Nothing half-written is left behind, and only a successful run
    // replaced the older output or known-ID list.
    EXPECT_EQ(Snapshot(dir.path()), expected_files);
    // The older files are put back so that every command starts from the same state. The output is
    // 24 bytes, so its snapshot entry is its content unchanged.
    dir.Write("ids.txt", old_ids);
    dir.Write("out.log", before.at("out.log"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(BadInputCases()),
                         [](const auto& info) { return info.param.name; });

// Outputs that cannot be written: a full disk, a read-only folder.
struct OutputCase {
  std::string name;
  bool needs_permissions = false;
  // The arguments after the command's --now, given the folder; "{}" stands
  // for the folder in the message.
  std::function<std::vector<std::string>(const TemporaryFolder&)> args;
  std::string stdout_path;  // empty: captured
  Expect expect;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

std::vector<OutputCase> OutputCases() {
  // The message a command gives when its standard output is /dev/full and the write fails.
  const Expect disk_full{1, "fenrik-cli: cannot write the output: No space left on device\n"};
  return {
      {"InfoToFullDisk", false,
       [](const TemporaryFolder& d) { return std::vector<std::string>{"info", d.path() + "/in.log"}; },
       "/dev/full", disk_full},
      {"StatsToFullDisk", false,
       [](const TemporaryFolder& d) {
         return std::vector<std::string>{"stats", "--graphs", "dmhw", d.path() + "/in.log"};
       },
       "/dev/full", disk_full},
      {"ProcessedLogToFullDisk", false,
       [](const TemporaryFolder& d) {
         return std::vector<std::string>{"process", "--output", "/dev/full", d.path() + "/in.log"};
       },
       "", {1, Utf8(u8"ﾌｧｲﾙ /dev/full を作成できません\n")}},
      {"ProcessedLogIntoReadOnlyFolder", true,
       [](const TemporaryFolder& d) {
         return std::vector<std::string>{"process", "--output", d.path() + "/ro/out.log", d.path() + "/in.log"};
       },
       "", {1, Utf8(u8"ﾌｧｲﾙ {}/ro/out.log を作成できません\n")}},
  };
}

class OutputFailureTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputFailureTest, EndsWithAnErrorAndKeepsEveryFile) {
  const OutputCase& c = GetParam();
  // Only cases that send stdout to /dev/full need the device, so only they are skipped without it.
  if (::access("/dev/full", W_OK) != 0 && c.stdout_path == "/dev/full") GTEST_SKIP() << "no /dev/full";
  TemporaryFolder dir;
  dir.Write("in.log", kExampleLog);
  fs::create_directory(dir.path() + "/ro");
  dir.Write("ro/out.log", "an older processed log\r\n");
  ::chmod((dir.path() + "/ro").c_str(), 0555);
  // Taken after the chmod, so the folder's mode and files are both part of what must not change.
  const auto before = Snapshot(dir.path());

  std::vector<std::string> args = c.args(dir);
  args.insert(args.begin() + 1, kNow.begin(), kNow.end());
  const CliResult result =
      c.needs_permissions ? RunCliBoundByPermissions(args, c.stdout_path) : RunCli(args, c.stdout_path);
  EXPECT_EQ(result.exit_status, c.expect.status);
  EXPECT_EQ(result.err, WithPath(c.expect.err, dir.path()));
  EXPECT_EQ(Snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFailureTest, ::testing::ValuesIn(OutputCases()),
                         [](const auto& info) { return info.param.name; });

// A known-ID file that is a folder ends the run; one named through a symbolic
// link is rewritten in the link's target, and the link stays a link.
TEST(KnownIdFileTest, FolderFailsAndLinkKeepsItsTarget) {
  const std::string old_ids = "; an older known-ID list\r\n";
  // Both commands take --known-ids and rewrite the list the same way.
  for (const std::string command : {"digest", "known-ids"}) {
    SCOPED_TRACE(command);
    TemporaryFolder dir;
    const std::string log = dir.Write("in.log", kExampleLog);
    dir.Write("ids.txt", old_ids);
    fs::create_directory(dir.path() + "/ids.d");
    // The relative target "ids.txt" resolves inside the folder, next to the link.
    fs::create_symlink("ids.txt", dir.path() + "/link.txt");
    const auto before = Snapshot(dir.path());

    const std::string folder = dir.path() + "/ids.d";
    CliResult result = RunCli({command, kNow[0], kNow[1], "--known-ids", folder, log});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, Utf8(u8"ﾌｧｲﾙ ") + folder + Utf8(u8" は開けません\n"));
    EXPECT_EQ(Snapshot(dir.path()), before);

    const std::string link = dir.path() + "/link.txt";
    result = RunCli({command, kNow[0], kNow[1], "--known-ids", link, log});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    auto expected = before;
    // The list grows in ids.txt, while Snapshot still records link.txt as a link to "ids.txt". So
    // the rewrite went to the target and did not replace the link with a file.
    expected["ids.txt"] = old_ids + "; - " + log + "- 2001/02/03 04:05\r\n" +
                          "XYZ12345 00123 1998/04/01 12:34 ぽち\r\n" +
                          "XYZ67890 00124 1998/04/01 13:05 たま\r\n";
    EXPECT_EQ(Snapshot(dir.path()), expected);
  }
}

}  // namespace
}  // namespace fenrik::cli
