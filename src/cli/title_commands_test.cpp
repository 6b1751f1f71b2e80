// fenrik-cli titles, tree, digest and known-ids, run end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logmodel/cp932.h"
#include "testing/cli_runner.h"
#include "testing/temporary_folder.h"

namespace fenrik::cli {
namespace {

using testing_support::CliResult;
using testing_support::RunCli;
using testing_support::TemporaryFolder;

// 10 answered by 20, answered by 30.
const std::string kThreadLog =
    "- FSAMPLE MES(3):雑談 98/04/01 -\r\n"
    "00010/00030 ABC00001  ぽち             はじめ\r\n"
    "(12)   98/04/01 12:34\r\n"
    "本文\r\n"
    "00020/00030 DEF00002  たま             Re: はじめ\r\n"
    "( 3)   98/04/01 13:05  00010へのコメント\r\n"
    "本文\r\n"
    "00030/00030 ABC00001  ぽち             Re: Re\r\n"
    "( 4)   98/04/02 09:00  00020へのコメント\r\n";

// `text` with every LF made CR LF.
std::string Crlf(const std::string& text) {
  // Builds the expected text for runs given --crlf.
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The empty log adds no section. TO is the number a message answers and CO its count of replies:
// 10 has one reply (20), and 30 has none.
TEST(TitleCommandsTest, TitlesAndTreeInBothLayouts) {
  TemporaryFolder dir;
  const std::string log = dir.Write("a.log", kThreadLog);
  const std::string empty = dir.Write("e.log", "");

  CliResult titles = RunCli({"titles", empty, log});
  EXPECT_EQ(titles.exit_status, 0) << titles.err;
  // Output without --encoding cp932 is UTF-8, so the expected text goes through Cp932ToUtf8; the
  // cp932 runs below compare the text as written.
  EXPECT_EQ(titles.out, Cp932ToUtf8("\n"
                                    "《" + log + "》\n"
                                    "番号   ID       登録日      TO     CO 題名\n"
                                    "    10 ABC00001 04/01 12:34         1 はじめ\n"
                                    "    20 DEF00002 04/01 13:05 00010   1 Re: はじめ\n"
                                    "    30 ABC00001 04/02 09:00 00020   0 Re: Re\n"));
  EXPECT_EQ(titles.err, "");

  // The browse layout shows only the date, with no time, and --numbers limits the list to 20 and
  // 30.
  CliResult browse = RunCli({"titles", "--layout", "browse", "--encoding=cp932", log, "--numbers", "00020..00030"});
  EXPECT_EQ(browse.exit_status, 0) << browse.err;
  EXPECT_EQ(browse.out, "\n"
                        "《" + log + "》\n"
                        " 番号 登録日ID       発言者           題名\n"
                        "00020 04/01 DEF00002 たま             Re: はじめ\n"
                        "00030 04/02 ABC00001 ぽち             Re: Re\n");

  CliResult tree = RunCli({"tree", log, "--encoding", "cp932", "--crlf"});
  EXPECT_EQ(tree.exit_status, 0) << tree.err;
  // The nifty tree indents by level: one blank before the root, three before 20 and five before
  // 30.
  EXPECT_EQ(tree.out, Crlf("\n"
                           "《" + log + "》\n"
                           "番号   ID       登録日      TO     CO 題名\n"
                           " 00010 ABC00001 04/01 12:34         1 はじめ\n"
                           "   00020 DEF00002 04/01 13:05 00010   1 Re: はじめ\n"
                           "     00030 ABC00001 04/02 09:00 00020   0 Re: Re\n"));

  CliResult tree_browse = RunCli({"tree", "--layout=browse", "--encoding", "cp932", log});
  EXPECT_EQ(tree_browse.exit_status, 0) << tree_browse.err;
  // The browse tree marks each reply with "+-", indented by two more blanks per level.
  EXPECT_EQ(tree_browse.out, "\n"
                             "《" + log + "》\n"
                             " 番号 登録日ID       発言者           題名\n"
                             "00010 04/01 ABC00001 ぽち             はじめ\n"
                             "  +-00020 04/01 DEF00002 たま             Re: はじめ\n"
                             "    +-00030 04/02 ABC00001 ぽち             Re: Re\n");
}

// The heading holds the path exactly as typed, with "/./" and a non-ASCII name kept.
TEST(TitleCommandsTest, TheEntryTextIsThePathAsTyped) {
  TemporaryFolder dir;
  const std::string name = reinterpret_cast<const char*>(u8"会議室.log");
  dir.Write(name, kThreadLog);
  const std::string typed = dir.path() + "/./" + name;
  CliResult result = RunCli({"titles", typed});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The 8 extra bytes are the leading LF, the 3-byte UTF-8 《 and 》, and the trailing LF.
  EXPECT_EQ(result.out.substr(0, typed.size() + 8), "\n" + Cp932ToUtf8("《") + typed + Cp932ToUtf8("》") + "\n");
}

// ABC00001 is already known, so the first run lists only DEF00002 and appends a marker line
// followed by its entry. The second run finds nobody new and appends only a marker. The old LF
// line is rewritten with CR LF.
TEST(TitleCommandsTest, DigestWithTheKnownIdListListsNobodyNewTheSecondTime) {
  TemporaryFolder dir;
  const std::string log = dir.Write("a.log", kThreadLog);
  const std::string ids = dir.Write("ids.txt", "ABC00001 00001 1990/01/01 00:00 old\n");
  const std::vector<std::string> args = {"digest",      "--now", "1998/05/01 10:00", "--numbers", "00020..00030",
                                         "--known-ids", ids,     "--encoding",       "cp932",     log};
  const std::string head =
      "\n"
      "【" + log + " ダイジェスト】\n"
      "【ルート発言一覧】\n"
      "\n"
      "【集計期間以前から引き続きの話題一覧】\n"
      "00020 DEF00002 たま             Re: はじめ\n"
      "                        コメント数 :    1 件\n"
      "\n"
      "【期間内に新たに参加された人一覧】\n";
  const std::string tail =
      "\n"
      "【集計期間】\n"
      "   #00020 ～ #00030 \n"
      "       1998/04/01 13:05 ～ 1998/04/02 09:00\n"
      "      《期間内総発言者数》    2 人\n"
      "      《期間内総発言数》      2 発言\n"
      "      《削除発言数》 発言者削除:    0 件  SYSOP削除:    0 件\n"
      "\n";
  CliResult first = RunCli(args);
  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(first.out, head + "#00020 1998/04/01 13:05 DEF00002 たま\n" + tail);
  CliResult second = RunCli(args);
  EXPECT_EQ(second.exit_status, 0) << second.err;
  EXPECT_EQ(second.out, head + tail);
  EXPECT_EQ(dir.Read("ids.txt"),
            "ABC00001 00001 1990/01/01 00:00 old\r\n"
            "; - " + log + "- 1998/05/01 10:00\r\n"
            "DEF00002 00020 1998/04/01 13:05 たま\r\n"
            "; - " + log + "- 1998/05/01 10:00\r\n");

  // Without the known-ID list every ID of the file counts as new, by its
  // first message (ABC00001's is 10, outside the period).
  CliResult plain = RunCli({"digest", "--numbers", "00020..00030", "--encoding", "cp932", log});
  EXPECT_EQ(plain.exit_status, 0) << plain.err;
  // With no list, ABC00001 would count as new, but its first message (10) lies outside 20..30, so
  // the output matches the first run.
  EXPECT_EQ(plain.out, first.out);
}

// known-ids prints nothing. The log with no messages adds no marker. Each run appends a marker,
// then the IDs not yet in the file, each with its first message.
TEST(TitleCommandsTest, KnownIdsPrintsNothingAndAddsAMarkerPerLogWithMessages) {
  TemporaryFolder dir;
  const std::string log = dir.Write("a.log", kThreadLog);
  const std::string empty = dir.Write("e.log", "no messages\r\n");
  const std::string ids = dir.Write("ids.txt", "");
  const std::vector<std::string> args = {"known-ids", "--now", "1998/05/01 10:00", log, empty, "--known-ids", ids};
  CliResult first = RunCli(args);
  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");
  const std::string once =
      "; - " + log + "- 1998/05/01 10:00\r\n"
      "ABC00001 00010 1998/04/01 12:34 ぽち\r\n"
      "DEF00002 00020 1998/04/01 13:05 たま\r\n";
  EXPECT_EQ(dir.Read("ids.txt"), once);
  CliResult second = RunCli(args);
  EXPECT_EQ(second.exit_status, 0) << second.err;
  EXPECT_EQ(dir.Read("ids.txt"), once + "; - " + log + "- 1998/05/01 10:00\r\n");
}

// Cases cover a layout other than nifty or browse, a missing value, no operands, --known-ids given
// to titles, a missing known-ID file, known-ids without --known-ids, and a bad range.
TEST(TitleCommandsTest, WrongUsageEndsWithStatus2) {
  TemporaryFolder dir;
  const std::string log = dir.Write("a.log", kThreadLog);
  const std::vector<std::vector<std::string>> cases = {
      {"titles", "--layout", "tree", log},
      {"tree", "--layout"},
      {"tree"},
      {"titles", "--known-ids", dir.path() + "/ids.txt", log},
      {"digest", "--known-ids", dir.path() + "/missing.txt", log},
      {"known-ids", log},
      {"known-ids", "--known-ids", dir.path() + "/missing.txt", log},
      {"digest", "--numbers", "1..x", log},
  };
  for (const auto& args : cases) {
    CliResult result = RunCli(args);
    EXPECT_EQ(result.exit_status, 2) << args.back();
    EXPECT_EQ(result.out, "") << args.back();
    // "fenrik-cli " is 11 bytes and the colon 1, hence 12 plus the command's length.
    EXPECT_EQ(result.err.substr(0, 12 + args[0].size()), "fenrik-cli " + args[0] + ":") << args.back();
  }
}

// --numbers 1-5 is also bad and comes first, but the layout is read before the common report
// options, so its message is the one shown.
TEST(TitleCommandsTest, TheLayoutIsCheckedBeforeThePeriod) {
  TemporaryFolder dir;
  const std::string log = dir.Write("a.log", kThreadLog);
  for (const std::string command : {"titles", "tree"}) {
    const CliResult result = RunCli({command, "--numbers", "1-5", "--layout", "wide", log});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.err, "fenrik-cli " + command + ": --layout must be nifty or browse\nTry 'fenrik-cli --help'.\n");
  }
}

TEST(TitleCommandsTest, FailuresEndWithStatus1AndKeepTheLinesWritten) {
  TemporaryFolder dir;
  const std::string log = dir.Write("a.log", kThreadLog);
  const std::string missing = dir.path() + "/missing.log";

  for (const char* command : {"titles", "tree", "digest"}) {
    CliResult result = RunCli({command, "--encoding", "cp932", log, missing});
    EXPECT_EQ(result.exit_status, 1) << command;
    // The first log's section is already on stdout. In CP932 the opening bracket (【 for digest, 《
    // otherwise) is 2 bytes, so LF plus bracket plus path makes log.size()+3.
    EXPECT_EQ(result.out.substr(0, log.size() + 3), "\n" + std::string(command == std::string("digest") ? "【" : "《") + log)
        << command;
    // The message in the output encoding.
    EXPECT_EQ(result.err, "ﾌｧｲﾙ " + missing + " は開けません\n") << command;
  }

  // A known-ID file that cannot be read.
  CliResult unreadable = RunCli({"known-ids", "--known-ids", dir.path(), log});
  EXPECT_EQ(unreadable.exit_status, 1);
  EXPECT_EQ(unreadable.err, Cp932ToUtf8("ﾌｧｲﾙ " + dir.path() + " は開けません") + "\n");

  // A known-ID file that cannot be replaced (no temporary file fits beside
  // a name this long): the report stays on stdout, the file stays whole.
  const std::string long_name(250, 'i');
  const std::string ids = dir.Write(long_name, "OLD00001 00001 1990/01/01 00:00 x\r\n");
  CliResult digest = RunCli({"digest", "--known-ids", ids, "--encoding", "cp932", log});
  EXPECT_EQ(digest.exit_status, 1);
  EXPECT_NE(digest.out.find("【集計期間】\n"), std::string::npos);
  EXPECT_EQ(digest.err, "ﾌｧｲﾙ " + ids + " を作成できません\n");
  EXPECT_EQ(dir.Read(long_name), "OLD00001 00001 1990/01/01 00:00 x\r\n");
  // known-ids fails the same way. Without --encoding its message is UTF-8.
  CliResult known = RunCli({"known-ids", "--known-ids", ids, log});
  EXPECT_EQ(known.exit_status, 1);
  EXPECT_EQ(known.err, Cp932ToUtf8("ﾌｧｲﾙ " + ids + " を作成できません") + "\n");
  EXPECT_EQ(dir.Read(long_name), "OLD00001 00001 1990/01/01 00:00 x\r\n");
}

}  // namespace
}  // namespace fenrik::cli
