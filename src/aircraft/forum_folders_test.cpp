/*
 * Tests the reading of the log tree: file-name patterns, the forum list with and without
 * FLIST.DAT, forum names cut from FLIST lines, room titles taken from MES.LOG and ARLIST.DAT, the
 * order of log files, and the room list of one forum. ForumTreeTest's SetUp builds a LOG tree of
 * matching and non-matching names in mixed case, plus an install folder AC97 that starts empty and
 * that single tests write FLIST.DAT into. The comparison handed to the builders is a plain byte
 * compare, so expected orders follow byte order. Items and Captions flatten results into strings
 * so that whole lists compare at once.
 */
#include "aircraft/forum_folders.h"

#include <gtest/gtest.h>

#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

// The collation callback: string_view::compare answers negative, zero or positive by byte value,
// so "MES_01" sorts before "MES_02" and upper-case ASCII sorts before lower-case.
int Bytewise(std::string_view a, std::string_view b) { return a.compare(b); }

// ApplyRoomNames reads room lines only after this heading, and only when the heading starts its
// line (the case with a leading space finds no names).
constexpr std::string_view kHeading = "番号　発言 (未読) 　最新　　会議室名";

// A room line of MES.LOG: the number in columns 1-2, the name from column 29.
std::string RoomLine(std::string_view number, std::string_view name) {
  // The 27-byte filler after a two-byte number makes 29 bytes; resize(28) drops the last space, so
  // the name always starts at index 28, column 29.
  std::string line(number);
  line += "   123 (  0)   123         ";
  line.resize(28, ' ');
  line += name;
  return line;
}

// Collects file_name, not title, so list order can be compared on its own.
std::vector<std::string> Captions(const std::vector<RoomItem>& rooms) {
  std::vector<std::string> out;
  for (const RoomItem& room : rooms) out.push_back(room.file_name);
  return out;
}

TEST(FilePatternTest, QuestionMarkIsExactlyOneCharacterAndCaseIsIgnored) {
  struct Case {
    std::string_view name, pattern;
    bool matches;
  } cases[] = {
      {"Mes_01.LOG", "MES_??.LOG", true},
      {"mes_ab.log", "Mes_??.LOG", true},
      {"MES_1.LOG", "MES_??.LOG", false},
      {"MES_001.LOG", "MES_??.LOG", false},
      {"MES_01.LOG.BAK", "MES_??.LOG", false},
      {"MES_\xe3\x83\xad\xef\xbc\xb8.LOG", "MES_??.LOG", true},  // two characters in UTF-8
      {"MES_\xe3\x83\xad.LOG", "MES_??.LOG", false},
      {"AR_00001.LOG", "AR_?????.LOG", true},
      {"ar_0001.log", "AR_?????.LOG", false},
  };
  // Each "?" takes one whole character, so a multibyte UTF-8 character fills one "?", while a name
  // one character short or long fails, as does a trailing ".BAK".
  for (const Case& c : cases) EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches) << c.name;
}

class ForumTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SFCORE holds three room logs and two archive logs in mixed case, plus MES_1 and AR_1, which
    // are one digit short; NOLOGS holds no matching name; Forum, mail, Bbs and Profile hold
    // matching logs but never appear in the list; Patio holds logs both in itself and in Sub1.
    for (std::string_view file : {"SFCORE/Mes_01.LOG", "SFCORE/MES_02.LOG", "SFCORE/mes_12.log",
                                  "SFCORE/AR_00001.LOG", "SFCORE/Ar_00002.log", "SFCORE/MES_1.LOG",
                                  "SFCORE/AR_1.LOG", "fgal/MES_01.LOG", "NOLOGS/MES_1.LOG", "NOLOGS/README.TXT",
                                  "Forum/MES_01.LOG", "mail/MES_01.LOG", "Bbs/MES_01.LOG", "Profile/MES_01.LOG",
                                  "Patio/Sub1/MES_01.LOG", "Patio/MES_05.LOG", "Patio/Empty/README.TXT"})
      tree_.Write(std::string("LOG/") + std::string(file), "log");
    // A plain file directly under LOG, which the folder scan must pass over.
    tree_.Write("LOG/FILEONLY", "not a folder");
    // The install folder, with no FLIST.DAT until a test writes one.
    tree_.Folder("AC97");
    // Both paths end in "/": the tests append forum folders such as "SFCORE" directly to common_.
    common_ = tree_.Path("LOG/");
    install_ = tree_.Path("AC97/");
  }
  static std::vector<std::string> Items(const std::vector<ForumItem>& forums) {
    std::vector<std::string> out;
    for (const ForumItem& f : forums) out.push_back(f.caption + "|" + f.name + "|" + f.folder);
    return out;
  }
  testing_support::TemporaryFolder tree_;
  std::string common_, install_;
};

// Captions are upper-cased folder names and the order is not sorted by caption: PATIO sorts before
// SFCORE by bytes yet comes last.
TEST_F(ForumTreeTest, WithoutFlistForumsFollowTheSearchAndPatiosLeadToTheirSubfolder) {
  // No Mes_??.LOG: NOLOGS is missing; excluded names in any case never come;
  // logs lying in PATIO itself are the "." item.
  EXPECT_EQ(Items(BuildForumList(common_, install_, Bytewise)),
            (std::vector<std::string>{"FGAL||fgal", "SFCORE||SFCORE", "PATIO|.|Patio/.", "PATIO|Sub1|Patio/Sub1"}));
  // A common folder that does not exist gives an empty list rather than a failure.
  EXPECT_TRUE(BuildForumList(tree_.Path("nowhere/"), install_, Bytewise).empty());
}

TEST_F(ForumTreeTest, FlistNamesTheForumsAndTheListIsSorted) {
  // With FLIST.DAT the list is sorted by caption. The SFCORE name comes from the tab-indented
  // line, not from the later "SFCORE" line. Leading blanks are trimmed but the blanks before
  // "Nifty:" stay, and the PATIO items keep "." and "Sub1" as their names.
  tree_.Write("AC97/FLIST.DAT",
              "SFCOREX 別のフォーラム nifty:SFCOREX\r\n"     // "SFCORE" not followed by a closing character
              "ＰＡＴＩＯ PATIO nifty:PATIO\r\n"             // PATIO items keep their subfolder
              "  ＦＧＡＬ　ギャラリー(FGAL)  Nifty:FGAL  \r\n"
              "\tコア（SFCORE） nifty:SFCORE Nifty:X\r\n"
              "SFCORE 二番目の行 nifty:SFCORE\r\n");
  EXPECT_EQ(Items(BuildForumList(common_, install_, Bytewise)),
            (std::vector<std::string>{"FGAL|ＦＧＡＬ　ギャラリー(FGAL)  |fgal", "PATIO|.|Patio/.",
                                      "PATIO|Sub1|Patio/Sub1", "SFCORE|コア（SFCORE） |SFCORE"}));
}

TEST(ForumNameTest, TrimmedAndCutBeforeNifty) {
  // The ends are trimmed first and the cut is made after: "  名前 nifty:A Nifty:B " trims to "名前
  // nifty:A Nifty:B", then is cut before the first marker in either case, leaving "名前 " with its
  // space.
  EXPECT_EQ(ForumNameFromLine("  名前 nifty:A Nifty:B "), "名前 ");
  EXPECT_EQ(ForumNameFromLine("名前 Nifty:B"), "名前 ");
  // With no marker, the trailing space and the control byte both go in the trim.
  EXPECT_EQ(ForumNameFromLine("\t名前 \x01"), "名前");
  EXPECT_EQ(ForumNameFromLine(""), "");
}

TEST(RoomNamesTest, HeadingRuleAndColumnMatching) {
  struct Case {
    std::string text;
    std::string mes01, mes1x;
  } cases[] = {
      {std::string(kHeading) + "\r\n" + RoomLine(" 1", "雑談の部屋  \t"), "雑談の部屋", ""},
      {std::string(kHeading) + "\r\n" + RoomLine("01", "ゼロ付き"), "ゼロ付き", ""},
      {std::string(kHeading) + "\r\n" + RoomLine("1x", "違う部屋"), "", "違う部屋"},
      {RoomLine(" 1", "見出しの前") + "\r\n" + std::string(kHeading) + "\r\n", "", ""},
      {std::string(kHeading) + "\r\n" + RoomLine("＞", "注記") + "\r\n" + RoomLine(" 1", "後"), "後", ""},
      {" " + std::string(kHeading) + "\r\n" + RoomLine(" 1", "見出しがない"), "", ""},
      {std::string(kHeading) + "\r\n 1\r\n1\r\n\r\n", "", ""},  // short lines: no name, no crash
  };
  for (const Case& c : cases) {
    // Both "mes_01.log" and "MES_01.LOG" match room 01; only the earlier one, rooms[1], gets the
    // title. The AR log never gets a title from MES.LOG.
    std::vector<RoomItem> rooms = {{"AR_00001.LOG", ""}, {"mes_01.log", ""}, {"MES_1x.LOG", ""}, {"MES_01.LOG", ""}};
    ApplyRoomNames(rooms, c.text);
    EXPECT_EQ(rooms[0].title, "") << c.text;
    EXPECT_EQ(rooms[1].title, c.mes01) << c.text;  // the first item that matches
    EXPECT_EQ(rooms[2].title, c.mes1x) << c.text;
    EXPECT_EQ(rooms[3].title, "") << c.text;
  }
}

TEST(ArchiveTitlesTest, OnlyLinesWithNAndAQuotedTitle) {
  std::vector<RoomItem> rooms = {{"AR_00001.LOG", ""}, {"Ar_00002.log", ""}, {"AR_00003.LOG", ""}};
  // Fields are number, flag, file, quoted title. Only "N" lines apply, and the file is matched
  // regardless of case (ar_00001.log names AR_00001.LOG). A line with no comma before the quote is
  // ignored.
  ApplyArchiveTitles(rooms,
                     "1,N,ar_00001.log,\"過去ログ１\"\r\n"
                     "2,Y,AR_00002.LOG,\"Ｎのない行\"\r\n"
                     "3,N,AR_00003.LOG\"カンマなし\"\r\n"
                     "x,N,AR_00003.LOG,\"\r\n");
  EXPECT_EQ(rooms[0].title, "過去ログ１");
  EXPECT_EQ(rooms[1].title, "");
  EXPECT_EQ(rooms[2].title, "");  // an empty title
}

TEST(CompareLogFilesTest, RoomLogsComeFirstInBothDirections) {
  const RoomItem mes{"mes_99.log", ""}, ar{"AR_00001.LOG", ""}, mes2{"MES_01.LOG", ""};
  // MES logs come before AR logs whatever the direction; only the order inside each group
  // reverses.
  for (bool ascending : {true, false}) {
    EXPECT_LT(CompareLogFiles(mes, ar, ascending, Bytewise), 0);
    EXPECT_GT(CompareLogFiles(ar, mes, ascending, Bytewise), 0);
  }
  // After upper-casing, MES_99.LOG is greater than MES_01.LOG, so ascending gives a positive
  // result and descending a negative one.
  EXPECT_GT(CompareLogFiles(mes, mes2, true, Bytewise), 0);
  EXPECT_LT(CompareLogFiles(mes, mes2, false, Bytewise), 0);
  // The comparison sees the upper-case names.
  std::string seen;
  // A comparator that records the strings it receives, to show that the case is folded before the
  // callback is called.
  CompareLogFiles({"mes_01.log", ""}, {"Mes_02.Log", ""}, true, [&](std::string_view a, std::string_view b) {
    seen = std::string(a) + "/" + std::string(b);
    return 0;
  });
  EXPECT_EQ(seen, "MES_01.LOG/MES_02.LOG");
}

TEST_F(ForumTreeTest, RoomListOfAForum) {
  // Rooms 1, 02 and 12 get titles through their numbers; ARLIST titles only the archive whose line
  // has flag N.
  tree_.Write("LOG/SFCORE/MES.LOG", std::string(kHeading) + "\r\n" + RoomLine(" 1", "雑談") + "\r\n" +
                                        RoomLine("02", "質問") + "\r\n" + RoomLine("12", "十二") + "\r\n");
  tree_.Write("LOG/SFCORE/ARLIST.DAT", "1,N,AR_00001.LOG,\"第一\"\r\n2,Y,Ar_00002.log,\"無視\"\r\n");
  std::vector<RoomItem> up = BuildRoomList(common_ + "SFCORE", true, Bytewise);
  // MES_1.LOG and AR_1.LOG are left out by the patterns; each group is sorted by upper-cased name,
  // room logs first.
  EXPECT_EQ(Captions(up), (std::vector<std::string>{"Mes_01.LOG", "MES_02.LOG", "mes_12.log", "AR_00001.LOG",
                                                    "Ar_00002.log"}));
  EXPECT_EQ(up[0].title, "雑談");
  EXPECT_EQ(up[1].title, "質問");
  EXPECT_EQ(up[2].title, "十二");
  EXPECT_EQ(up[3].title, "第一");
  EXPECT_EQ(up[4].title, "");
  std::vector<RoomItem> down = BuildRoomList(common_ + "SFCORE", false, Bytewise);
  EXPECT_EQ(Captions(down), (std::vector<std::string>{"mes_12.log", "MES_02.LOG", "Mes_01.LOG", "Ar_00002.log",
                                                      "AR_00001.LOG"}));
  // PATIO items: the subfolder, and PATIO itself for ".".
  EXPECT_EQ(Captions(BuildRoomList(common_ + "Patio/Sub1", true, Bytewise)),
            (std::vector<std::string>{"MES_01.LOG"}));
  // "Patio/." lists only the logs lying in Patio itself, not those in Sub1.
  EXPECT_EQ(Captions(BuildRoomList(common_ + "Patio/.", true, Bytewise)),
            (std::vector<std::string>{"MES_05.LOG"}));
  // A missing forum folder gives an empty list.
  EXPECT_TRUE(BuildRoomList(common_ + "GONE", true, Bytewise).empty());
}

}  // namespace
}  // namespace fenrik
