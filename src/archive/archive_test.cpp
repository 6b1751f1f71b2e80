/*
 * Tests the building of an archive from logs given as texts or files. They cover forum header
 * reading, the merging of one message's captures across logs (the latest reading gives record and
 * source, and a differing body becomes a variant), threads, and messages the parser drops. They
 * also check that whole and chunked reading of multi-megabyte logs agree, that line numbers from
 * the archive match those from LineNumbers, and how logs that fail to open are handled. Logs are
 * made with the test_log helpers ForumHeader and Message, and bodies are appended after them.
 */
#include "archive/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_log.h"
#include "archive/forum_header_fields.h"
#include "archive/line_numbers.h"
#include "testing/temporary_folder_fixture.h"

namespace fenrik {
namespace {

using testing_support::ForumHeader;
using testing_support::Message;

// room is an index into rooms(), not the forum's room number, and number is the message number; a
// missing message fails the test through EXPECT_NE.
const ArchiveMessage& At(const Archive& archive, uint32_t room, int number) {
  const uint32_t index = archive.Find(room, number);
  EXPECT_NE(index, kNoMessage) << "no message " << number;
  return archive.messages()[index];
}

TEST(ForumHeaderFieldsTest, ReadsBothLayouts) {
  // A two-digit year reads as 1998; the four-digit layout with a padded room number gives the same
  // fields, and room_number stays text.
  auto yy = ReadForumHeader("- FSAMPLE MES(3):雑談 98/04/01 -");
  ASSERT_TRUE(yy);
  EXPECT_EQ(yy->forum, "FSAMPLE");
  EXPECT_EQ(yy->room_number, "3");
  EXPECT_EQ(yy->room_name, "雑談");
  EXPECT_EQ(yy->captured_at, DateTime::FromParts(1998, 4, 1));
  auto yyyy = ReadForumHeader("- FOTHER MES( 12):会議室の名前 2001/12/31 -");
  ASSERT_TRUE(yyyy);
  EXPECT_EQ(yyyy->forum, "FOTHER");
  EXPECT_EQ(yyyy->room_number, "12");
  EXPECT_EQ(yyyy->room_name, "会議室の名前");
  EXPECT_EQ(yyyy->captured_at, DateTime::FromParts(2001, 12, 31));
  // An impossible date still yields a header, but with no captured_at.
  EXPECT_EQ(ReadForumHeader("- FSAMPLE MES(3):x 05/02/30 -")->captured_at, std::nullopt);
  EXPECT_FALSE(ReadForumHeader("00123/00456 XYZ12345  ぽち             テストの件"));
  EXPECT_EQ(RoomNumberValue("12"), 12);
  // RoomNumberValue gives -1 for text holding a non-digit, as 1a shows.
  EXPECT_EQ(RoomNumberValue("1a"), -1);
}

// Room 3 read on two days and room 4 once; a third log without a forum
// header. Message 123 stands twice in the first log and again in the
// second, read later with a new comment count; 124's body differs between
// the readings.
class ArchiveMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string first =
        ForumHeader("FSAMPLE", 3, "雑談", "98/04/01") +
        Message(123, "XYZ12345", "ぽち", "テストの件", "98/04/01 12:34") + "本文の一行目です。\r\n" +
        Message(123, "XYZ12345", "ぽち", "テストの件", "98/04/01 12:34") + "本文の一行目です。\r\n" +
        Message(124, "XYZ67890", "たま", "Re: テストの件", "98/04/01 13:05", 123) + "最初の本文\r\n";
    // The second log reads room 4 before room 3, then reads room 3 under a new name, with message
    // 123's comment count now 2.
    const std::string second =
        ForumHeader("FSAMPLE", 4, "別室", "98/04/03") +
        Message(7, "ABC00001", "みけ", "別室の話", "98/04/02 09:00") + "別室です\r\n" +
        ForumHeader("FSAMPLE", 3, "雑談（改名）", "98/04/03") +
        Message(123, "XYZ12345", "ぽち", "テストの件", "98/04/01 12:34", 0, 2) + "本文の一行目です。\r\n\r\n" +
        Message(124, "XYZ67890", "たま", "Re: テストの件", "98/04/01 13:05", 123) + "書き直された本文\r\n" +
        Message(125, "XYZ12345", "ぽち", "Re: テストの件", "98/04/02 08:00", 124) + "返事\r\n";
    // This log has no forum header, so its message falls into an unknown room named after the log.
    const std::string third = Message(1, "DEF00002", "しろ", "見出しなし", "99/01/01 00:00") + "本文\r\n";
    archive_ = OpenArchiveFromTexts({{"first.log", first}, {"second.log", second}, {"third.log", third}}, {});
  }
  Archive archive_;
};

TEST_F(ArchiveMergeTest, RoomsFromForumHeaders) {
  // The known rooms come before the unknown one, which takes the log's name, an empty forum and
  // kUnknownRoomNumber.
  ASSERT_EQ(archive_.rooms().size(), 3u);
  const ArchiveRoom& r3 = archive_.rooms()[0];
  EXPECT_EQ(r3.forum, "FSAMPLE");
  EXPECT_EQ(r3.number, 3);
  EXPECT_EQ(r3.name, "雑談（改名）");  // the latest reading's name
  // The three captures of 123 merge into one message and the two of 124 into another, and 125 is
  // new, so room 3 holds three messages.
  EXPECT_EQ(r3.message_count, 3u);
  EXPECT_EQ(archive_.rooms()[1].number, 4);
  EXPECT_EQ(archive_.rooms()[1].message_count, 1u);
  const ArchiveRoom& unknown = archive_.rooms()[2];
  EXPECT_TRUE(unknown.unknown);
  EXPECT_EQ(unknown.name, "third.log");
  EXPECT_EQ(unknown.forum, "");
  EXPECT_EQ(unknown.number, kUnknownRoomNumber);
  EXPECT_EQ(unknown.message_count, 1u);
  EXPECT_EQ(archive_.messages().size(), 5u);
}

TEST_F(ArchiveMergeTest, RecapturesMergeAndTheLatestGivesTheHeader) {
  const ArchiveMessage& m123 = At(archive_, 0, 123);
  // 123 is read three times. The record and source come from the 98/04/03 reading in second.log
  // (file 1), which wins over both readings of 98/04/01.
  EXPECT_EQ(m123.capture_count, 3u);
  EXPECT_EQ(m123.record.CommentCount, 2);  // the reading of 98/04/03
  EXPECT_EQ(m123.source.file, 1u);
  EXPECT_EQ(m123.source.captured_at, *DateTime::FromParts(1998, 4, 3));
  EXPECT_EQ(m123.variant_count, 0u);  // the same body, trailing blank line aside
  EXPECT_EQ(archive_.HeaderLine(m123.source).substr(0, 11), "00123/65000");
  // The body is that of the winning capture, trailing blank line included, even though this made
  // no variant.
  EXPECT_EQ(archive_.Body(m123.source), "本文の一行目です。\r\n\r\n");
  EXPECT_EQ(archive_.Title(m123), "テストの件");
}

TEST_F(ArchiveMergeTest, DifferingBodiesAreKeptAsVariants) {
  const ArchiveMessage& m124 = At(archive_, 0, 124);
  // 124's two readings have different bodies: the second log's body is the source, and the first
  // log's (file 0) is the one variant.
  EXPECT_EQ(m124.capture_count, 2u);
  EXPECT_EQ(archive_.Body(m124.source), "書き直された本文\r\n");
  ASSERT_EQ(m124.variant_count, 1u);
  const Capture& other = archive_.Variants(m124)[0];
  EXPECT_EQ(other.file, 0u);
  EXPECT_EQ(archive_.Body(other), "最初の本文\r\n");
  EXPECT_EQ(archive_.LineNumberAt(other.file, other.begin), 8u);
}

TEST_F(ArchiveMergeTest, ThreadsOverTheMergedRoom) {
  const ArchiveRoom& room = archive_.rooms()[0];
  ASSERT_EQ(room.thread_order.size(), 3u);
  std::vector<int> numbers, levels;
  for (uint32_t index : room.thread_order) {
    numbers.push_back(archive_.messages()[index].record.Number);
    levels.push_back(archive_.messages()[index].record.TreeLevel);
  }
  // 124 replies to 123 and 125 to 124, so the thread order follows the chain with tree levels 0, 1
  // and 2, and all three share 123 as root.
  EXPECT_EQ(numbers, (std::vector<int>{123, 124, 125}));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2}));
  const uint32_t root = archive_.Find(0, 123);
  EXPECT_EQ(At(archive_, 0, 125).thread_root, root);
  EXPECT_EQ(At(archive_, 0, 125).parent, archive_.Find(0, 124));
  EXPECT_EQ(At(archive_, 0, 123).parent, kNoMessage);
}

TEST(ArchiveTest, WithoutThreadsEveryMessageStandsAlone) {
  const std::string log = Message(5, "AAA00001", "h", "題名", "98/04/01 10:00") +
                          Message(6, "AAA00001", "h", "題名", "98/04/01 10:30", 5);
  ArchiveOptions options;
  options.threads = false;
  Archive archive = OpenArchiveFromTexts({{"a.log", log}}, options);
  ASSERT_EQ(archive.messages().size(), 2u);
  EXPECT_TRUE(archive.rooms()[0].thread_order.empty());
  // With threads off, message 6 (index 1) is its own root and has no parent, even though it
  // replies to 5.
  EXPECT_EQ(archive.messages()[1].thread_root, 1u);
  EXPECT_EQ(archive.messages()[1].parent, kNoMessage);
}

TEST(ArchiveTest, AForumHeaderEndsTheMessageBeforeIt) {
  const std::string log = ForumHeader("FTEST", 1, "部屋a", "98/04/01") + Message(1, "AAA00001", "h", "題名", "98/04/01 10:00") +
                          "本文\r\n" + ForumHeader("FTEST", 2, "部屋b", "98/04/01") + "\r\n" +
                          Message(2, "AAA00001", "h", "題名", "98/04/01 11:00");
  Archive archive = OpenArchiveFromTexts({{"a.log", log}}, {});
  ASSERT_EQ(archive.rooms().size(), 2u);
  // The second forum header ends message 1's body. Message 2 has no lines after its date line, so
  // its body is empty, and it belongs to the second room.
  EXPECT_EQ(archive.Body(archive.messages()[0].source), "本文\r\n");
  EXPECT_EQ(archive.messages()[1].room, 1u);
  EXPECT_EQ(archive.Body(archive.messages()[1].source), "");
}

TEST(ArchiveTest, ANumberUsedTwiceInARoomKeepsBothMessages) {
  const std::string log = ForumHeader("FTEST", 1, "部屋a", "98/04/01") + Message(5, "AAA00001", "h", "old", "98/04/01 10:00") +
                          Message(6, "AAA00001", "h", "re", "98/04/01 10:30", 5) +
                          Message(5, "BBB00002", "h", "new", "99/04/01 10:00");
  Archive archive = OpenArchiveFromTexts({{"a.log", log}}, {});
  ASSERT_EQ(archive.messages().size(), 3u);
  const ArchiveRoom& room = archive.rooms()[0];
  ASSERT_EQ(room.thread_order.size(), 3u);
  // Both messages numbered 5 stay, all three are threaded, and Find gives the later one, titled
  // new.
  EXPECT_EQ(archive.Title(archive.messages()[archive.Find(0, 5)]), "new");
}

TEST(ArchiveTest, AnImpossibleDateLeavesOutOneMessageAndNamesTheLog) {
  const std::string log = Message(1, "AAA00001", "h", "題名", "98/02/30 10:00") + "x\r\n" +
                          Message(2, "AAA00001", "h", "題名", "98/03/01 10:00") + "y\r\n";
  Archive archive = OpenArchiveFromTexts({{"a.log", log}}, {});
  // The date 98/02/30 fails as 1998/02/30 10:00:00; the log's error records this, message 1 is
  // dropped and message 2 is kept.
  EXPECT_EQ(archive.files()[0].error, "'1998/02/30 10:00:00' は日付または時刻ではありません");
  ASSERT_EQ(archive.messages().size(), 1u);
  EXPECT_EQ(archive.messages()[0].record.Number, 2);
}

// A large log is read in chunks on several threads; the result must be that
// of reading it whole.
TEST(ArchiveTest, ReadingInPartsGivesTheSameArchive) {
  std::string log = ForumHeader("FBIG", 1, "大部屋", "98/04/01");
  for (int n = 1; n <= 30000; ++n) {
    // Every 5000th message opens a new room, and each n that is not a multiple of 3 replies to
    // n-1, which builds chains of tree levels.
    if (n % 5000 == 0) log += ForumHeader("FBIG", 1 + n / 5000, "部屋", "98/04/02");
    log += Message(n, "AAA00001", "h", "題名", "98/04/01 10:00", n > 1 && n % 3 ? n - 1 : 0) + "本文の行です。本文の行です。\r\n";
    if (n % 7 == 0) log += "00001/00002 AAA00001  h                header without a date line\r\n";
    // A header, a forum header line the parser passes over, then a header
    // that therefore starts nothing.
    if (n % 11 == 0) log += "00001/00002 AAA00001  h                header without a date line\r\n" +
                            ForumHeader("FBIG", 1, "大部屋", "98/04/01");
  }
  ASSERT_GT(log.size(), size_t{3} << 20);
  Archive whole = OpenArchiveFromTexts({{"a.log", log}}, {false, 1});
  Archive chunked = OpenArchiveFromTexts({{"a.log", log}}, {false, 4});
  // With char_counts off, the captures must lie at the same offsets and CharCount must stay 0.
  ArchiveOptions uncounted;  // the lines found without counting characters
  uncounted.jobs = 2;
  uncounted.char_counts = false;
  Archive plain = OpenArchiveFromTexts({{"a.log", log}}, uncounted);
  ASSERT_EQ(plain.messages().size(), whole.messages().size());
  for (size_t k = 0; k < whole.messages().size(); ++k) {
    ASSERT_EQ(plain.messages()[k].source.begin, whole.messages()[k].source.begin);
    ASSERT_EQ(plain.messages()[k].source.body_begin, whole.messages()[k].source.body_begin);
    ASSERT_EQ(plain.messages()[k].source.end, whole.messages()[k].source.end);
    ASSERT_EQ(plain.messages()[k].record.CharCount, 0);
  }
  // A header without its date line drops the header after it too.
  ASSERT_EQ(whole.messages().size(), 30000u - 30000u / 7 - 30000u / 11 + 2 * (30000u / 77));
  ASSERT_EQ(chunked.messages().size(), whole.messages().size());
  ASSERT_EQ(chunked.rooms().size(), whole.rooms().size());
  for (size_t k = 0; k < whole.messages().size(); ++k) {
    const ArchiveMessage& a = whole.messages()[k];
    const ArchiveMessage& b = chunked.messages()[k];
    ASSERT_EQ(a.record.Number, b.record.Number);
    ASSERT_EQ(a.room, b.room);
    ASSERT_EQ(a.record.CharCount, b.record.CharCount);
    ASSERT_EQ(a.source.begin, b.source.begin);
    ASSERT_EQ(a.source.end, b.source.end);
    ASSERT_EQ(a.source.captured_at, b.source.captured_at);
    ASSERT_EQ(a.record.TreeLevel, b.record.TreeLevel);
  }
}

// Every header here follows a header without a date line, with only a
// forum header line (which the parser passes over) between them: the parser
// drops them all, and a cut of the log must not start one of them afresh.
TEST(ArchiveTest, ACutNeverStartsAMessageTheParserDrops) {
  std::string log;
  for (int n = 1; log.size() < (size_t{3} << 20); ++n)
    log += "00001/00002 AAA00001  h                header without a date line\r\n" +
           ForumHeader("FBIG", 1, "大部屋", "98/04/01") +
           Message(n % 60000 + 1, "AAA00001", "h", "題名", "98/04/01 10:00") + "本文の行です。\r\n";
  EXPECT_EQ(OpenArchiveFromTexts({{"a.log", log}}, {false, 1}).messages().size(), 0u);
  EXPECT_EQ(OpenArchiveFromTexts({{"a.log", log}}, {false, 4}).messages().size(), 0u);
}

TEST(ArchiveTest, LineNumbersCountOnFromTheLastOffset) {
  // CR LF, lone LF and lone CR line ends, and a CR LF that a message starts after.
  const std::string log = Message(1, "AAA00001", "h", "題名", "98/04/01 10:00") + "a\nb\rc\r\n" +
                          Message(2, "AAA00001", "h", "題名", "98/04/01 11:00") + "\r\r\n\n" +
                          Message(3, "AAA00001", "h", "題名", "98/04/01 12:00");
  Archive archive = OpenArchiveFromTexts({{"a.log", log}}, {});
  ASSERT_EQ(archive.messages().size(), 3u);
  // The same LineNumbers object is asked over two passes, so the position it keeps must not spoil
  // its answer for an offset behind it.
  LineNumbers numbers(archive);
  for (int pass = 0; pass < 2; ++pass)  // rising, then again from the start
    for (const ArchiveMessage& m : archive.messages())
      EXPECT_EQ(numbers.At(m.source.file, m.source.begin), archive.LineNumberAt(m.source.file, m.source.begin));
  EXPECT_EQ(archive.LineNumberAt(0, archive.messages()[1].source.begin), 6u);
  EXPECT_EQ(archive.LineNumberAt(0, archive.messages()[2].source.begin), 11u);
}

TEST(ArchiveTest, LineNumbersOfEveryOffsetAcrossTheNotes) {
  // Line ends of every kind, CR LF pairs standing across the 4 kB notes too.
  std::string text;
  uint32_t seed = 12345;
  while (text.size() < 13000) {
    // A fixed seed and linear congruential step give the same text on each run; a lone CR piece
    // followed by a lone LF piece also forms a CR LF pair.
    seed = seed * 1103515245u + 12345u;
    const char* pieces[] = {"\r\n", "\n", "\r", "ab", "本"};
    text += pieces[(seed >> 16) % 5];
  }
  Archive archive = OpenArchiveFromTexts({{"a.log", text}}, {});
  LineNumbers numbers(archive);
  // Offsets run from text.size() down to 0, the end included, so every query lies behind the one
  // before it.
  for (uint64_t offset = text.size() + 1; offset-- > 0;)
    ASSERT_EQ(numbers.At(0, offset), archive.LineNumberAt(0, offset)) << offset;
}

class ArchiveFileTest : public testing_support::TemporaryFolderTest {};

TEST_F(ArchiveFileTest, AnUnreadableLogKeepsItsMessageAndTheRestOpens) {
  const std::string good = Write("good.log", Message(1, "AAA00001", "h", "題名", "98/04/01 10:00"));
  // The missing log keeps its place in files() with an error, and the good log's message still
  // opens.
  Archive archive = OpenArchive({{good, "good.log"}, {(dir_ / "missing.log").string(), "missing.log"}}, {false, 2});
  EXPECT_EQ(archive.files()[0].error, "");
  EXPECT_EQ(archive.files()[1].error, "ﾌｧｲﾙ missing.log は開けません");
  EXPECT_EQ(archive.messages().size(), 1u);
}

TEST_F(ArchiveFileTest, LogsAreReadWholeWhateverTheirKind) {
  const std::string first = Message(1, "AAA00001", "h", "題名", "98/04/01 10:00") + "本文\r\n";
  const std::string second = ForumHeader("FTEST", 2, "部屋b", "98/04/02") + Message(2, "AAA00001", "h", "題名", "98/04/02 10:00");
  const std::string a = Write("a.log", first);
  const std::string empty = Write("empty.log", "");
  const std::string b = Write("b.log", second);
  // An empty file opens with no bytes, a folder does not open and gets the error, and the other
  // logs are read whole.
  Archive archive = OpenArchive({{a, "a.log"}, {empty, "empty.log"}, {dir_.string(), "folder"}, {b, "b.log"}}, {false, 2});
  ASSERT_EQ(archive.files().size(), 4u);
  EXPECT_EQ(archive.files()[0].bytes(), first);
  EXPECT_EQ(archive.files()[1].bytes(), "");
  EXPECT_TRUE(archive.files()[1].opened);
  EXPECT_FALSE(archive.files()[2].opened);
  EXPECT_EQ(archive.files()[2].error, "ﾌｧｲﾙ folder は開けません");
  EXPECT_EQ(archive.files()[3].bytes(), second);
  ASSERT_EQ(archive.messages().size(), 2u);
  EXPECT_EQ(archive.Body(archive.messages()[1].source), "本文\r\n");  // the unknown room of a.log comes last
}

}  // namespace
}  // namespace fenrik
