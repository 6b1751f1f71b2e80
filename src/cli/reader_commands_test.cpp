// fenrik-cli search and show: output, JSON and grep's exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logmodel/cp932.h"
#include "testing/cli_runner.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"

namespace fenrik::cli {
namespace {

using testing_support::CliResult;
using testing_support::ForumHeader;
using testing_support::Message;
using testing_support::RunCli;
using testing_support::TemporaryFolder;

// Converts expected CP932 text to the UTF-8 the commands print by default.
std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

class ReaderCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // first.log holds messages 1 and 2. second.log holds another capture of message 2 with a
    // different body, plus message 3, which comments to 2. one.log has no forum header.
    first_ = dir_.Write("first.log",
                        ForumHeader("FSAMPLE", 3, "雑談", "98/04/01") +
                            Message(1, "XYZ12345", "ぽち", "ソフトの件", "98/04/01 12:34") + "猫がいます。\r\n" +
                            Message(2, "XYZ67890", "たま", "Re: ソフトの件", "98/04/02 13:05", 1) + "最初の本文\r\n");
    second_ = dir_.Write("second.log",
                         ForumHeader("FSAMPLE", 3, "雑談", "98/04/05") +
                             Message(2, "XYZ67890", "たま", "Re: ソフトの件", "98/04/02 13:05", 1, 0) +
                             "書き直した本文\r\n" + Message(3, "ABC00001", "みけ", "Re: ソフトの件", "98/04/03 09:00", 2) +
                             "\"引用\" と \\ 記号\r\n");
    one_room_ = dir_.Write("one.log", Message(7, "DEF00002", "しろ", "見出しなし", "99/01/01 00:00") + "本文\r\n");
  }

  TemporaryFolder dir_;
  std::string first_, second_, one_room_;
};

// Statuses follow grep: 0 when something is found and 1 when nothing is. A usage error gives 2,
// and so does an unreadable file, even when other files match.
TEST_F(ReaderCommandsTest, ExitStatusesAndOutput) {
  const std::string missing = dir_.path() + "/missing.log";
  // The count of 3 shows that message 2, captured in both files, is counted once. --in body finds
  // nothing because the word appears only in titles. The date range keeps messages 2 and 3.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the whole stdout, or "*" for anything
    std::string err;  // the beginning of stderr
  } cases[] = {
      {{"search", "猫", first_, second_},
       0,
       U("FSAMPLE:3 雑談 #00001 1998/04/01 12:34 XYZ12345 ぽち ソフトの件\n  本文: [[猫]]がいます。\n\n"),
       ""},
      {{"search", "--count", "ソフト", first_, second_}, 0, "3\n", ""},
      {{"search", "--count", "--in", "body", "ソフト", first_, second_}, 1, "0\n", ""},
      {{"search", "犬", first_, second_}, 1, "", ""},
      {{"search", "\\", first_, second_},  // only the backslash of message 3, not the 0x5C of ソ
       0,
       U("FSAMPLE:3 雑談 #00003 1998/04/03 09:00 ABC00001 みけ Re: ソフトの件\n  本文: \"引用\" と [[\\]] 記号\n\n"),
       ""},
      {{"search", "--in", "id", "-i", "abc", first_, second_}, 0, "*", ""},
      {{"search", "--room", "FSAMPLE:4", "猫", first_}, 1, "", ""},
      {{"search", "--dates", "1998/04/02..1998/04/30", "--count", "ソフト", first_, second_}, 0, "2\n", ""},
      {{"search", "--id", "XYZ12345", "--count", "ソフト", first_, second_}, 0, "1\n", ""},
      {{"search", "猫", missing, first_}, 2, "*", U("ﾌｧｲﾙ ") + missing + U(" は開けません")},
      {{"search", "猫"}, 2, "", "fenrik-cli search: search needs a PATTERN"},
      {{"search", "--in", "subject", "猫", first_}, 2, "", "fenrik-cli search: --in takes"},
      {{"show", first_, second_, "--message", "FSAMPLE:3/2"},
       0,
       U("00002/65000 XYZ67890  たま             Re: ソフトの件\n"
         "(12)   98/04/02 13:05  00001へのコメント  コメント数：0\n"
         "書き直した本文\n"
         "―― 本文の異なる取り込み: ") +
           first_ +
           U(" 5行目 ――\n"
             "00002/65000 XYZ67890  たま             Re: ソフトの件\n"
             "(12)   98/04/02 13:05  00001へのコメント\n"
             "最初の本文\n"),
       ""},
      {{"show", first_, second_, "--message", "FSAMPLE:3/2", "--thread"}, 0, "*", ""},
      {{"show", one_room_, "--message", "7"}, 0, "*", ""},
      {{"show", first_, one_room_, "--message", "7"}, 2, "", "fenrik-cli show: the files hold several rooms"},
      {{"show", first_, "--message", "FSAMPLE:3/99"}, 1, "", U("発言 FSAMPLE:3/99 は見つかりません")},
      {{"show", first_, "--message", "3/x"}, 2, "", "fenrik-cli show: --message takes"},
      {{"show", missing, "--message", "1"}, 2, "", U("ﾌｧｲﾙ ") + missing},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command += arg + " ";
    CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_status, c.status) << command << "\n" << result.err;
    if (c.out != "*") {
      EXPECT_EQ(result.out, c.out) << command;
    }
    // An empty expected err compares an empty prefix, so it leaves stderr unchecked.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << command;
  }
}

// The tree indents each reply two spaces under its parent, then a blank line separates it from the
// messages in full.
TEST_F(ReaderCommandsTest, ThreadIsAnIndentedTreeThenEveryMessage) {
  CliResult result = RunCli({"show", first_, second_, "--message", "FSAMPLE:3/3", "--thread"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string expected_tree = U(
      "00001 1998/04/01 12:34 XYZ12345 ぽち ソフトの件\n"
      "  00002 1998/04/02 13:05 XYZ67890 たま Re: ソフトの件\n"
      "    00003 1998/04/03 09:00 ABC00001 みけ Re: ソフトの件\n"
      "\n"
      "00001/65000 XYZ12345  ぽち             ソフトの件\n");
  EXPECT_EQ(result.out.substr(0, expected_tree.size()), expected_tree);
  EXPECT_NE(result.out.find(U("\n00003/65000 ABC00001")), std::string::npos);
}

// Even with --encoding cp932 the JSON stays UTF-8.
TEST_F(ReaderCommandsTest, JsonNamesEveryFieldInUtf8) {
  CliResult result = RunCli({"search", "--json", "--encoding", "cp932", "記号", first_, second_});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // source_offset is the byte size of everything before message 3 in second.log, and source_line 5
  // is its line; quotes and the backslash are escaped.
  const std::string expected =
      U("{\"forum\":\"FSAMPLE\",\"room\":3,\"room_name\":\"雑談\",\"number\":3,\"id\":\"ABC00001\","
        "\"handle\":\"みけ\",\"title\":\"Re: ソフトの件\",\"posted_at\":\"1998-04-03T09:00:00+09:00\","
        "\"comment_to\":2,\"comment_count\":0,\"deleted\":null,\"source_file\":\"") +
      second_ +
      U("\",\"source_offset\":") + std::to_string(ForumHeader("FSAMPLE", 3, "雑談", "98/04/05").size() +
                                                   Message(2, "XYZ67890", "たま", "Re: ソフトの件", "98/04/02 13:05", 1, 0).size() +
                                                   std::string("書き直した本文\r\n").size()) +
      U(",\"source_line\":5,\"matches\":[{\"field\":\"body\",\"variant\":null,"
        "\"line\":\"\\\"引用\\\" と \\\\ 記号\",\"before\":\"\\\"引用\\\" と \\\\ \",\"match\":\"記号\",\"after\":\"\"}]}\n");
  EXPECT_EQ(result.out, expected);
}

}  // namespace
}  // namespace fenrik::cli
