/*
 * Tests of MakeMesList, from text and from files, each built from small logs whose lines are
 * joined with CRLF. Header writes a five-digit message header in the column layout the parser
 * reads, and kDate a date line, so each case only varies what it tests. The cases check a record's
 * fields, the state rules that drop a header or complete a message, the delimiter switch, the
 * two-digit year rule, impossible dates and bad comment-to numbers. Two cases build logs of some
 * megabytes, so that they are read in pieces and, where allowed, ahead on a second thread, and
 * check that a failed open or read ends the run naming the log.
 */
#include "logmodel/make_mes_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "testing/faulty_file_system.h"
#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

// Lays out a five-digit header: the zero-padded number, "/00999 ", the id, two blanks, "handle"
// padded with eleven blanks, then the title; Header(1, "AAA00001", "tt") begins "00001/00999
// AAA00001". The six-byte buffer holds at most five digits, and every number used here fits.
std::string Header(int number, const std::string& id, const std::string& title) {
  char digits[6];
  std::snprintf(digits, sizeof digits, "%05d", number);
  return std::string(digits) + "/00999 " + id + "  handle" + std::string(11, ' ') + title;
}

// Ends every line, the last one too, with CRLF, so a log's last line is always complete.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Parses the joined lines from memory into a fresh list; a FenrikError passes through to the test.
MessageList Parse(const std::vector<std::string>& lines, bool delimiter_switch = false) {
  MessageList list;
  MakeMesList(list, Join(lines), delimiter_switch);
  return list;
}

// A date line with paren number 12 for 1998-04-01 12:34, with no comment-to and no comment count.
const std::string kDate = "(12)   98/04/01 12:34";

// The file's size, or 0 when stat fails, so a size assertion on a missing file fails.
size_t ReadSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

TEST(MakeMesListTest, SampleMessages) {
  MessageList list = Parse({
      "- FSAMPLE MES(3):雑談 98/04/01 -",
      "00123/00456 XYZ12345  ぽち             テストの件",
      "(12)   98/04/01 12:34",
      "本文の一行目です。",
      "00124/00456 XYZ67890  たま             Re: テストの件",
      "( 3)   98/04/01 13:05  00123へのコメント  コメント数：2",
  });
  ASSERT_EQ(list.size(), 2u);
  const MessageRecord& first = list[0];
  EXPECT_EQ(first.Number, 123);
  EXPECT_EQ(first.Id, "XYZ12345");
  EXPECT_EQ(first.Handle, "ぽち");
  EXPECT_EQ(first.Title, "テストの件");
  EXPECT_EQ(first.ParenNumber, 12);
  EXPECT_EQ(first.PostedAt, *DateTime::FromParts(1998, 4, 1, 12, 34));
  EXPECT_EQ(first.CommentTo, 0);
  EXPECT_EQ(first.CommentCount, 0);
  EXPECT_EQ(first.CharCount, 5 + 9);  // title + body
  EXPECT_EQ(first.TreeLevel, 0);
  EXPECT_EQ(list[1].ParenNumber, 3);
  EXPECT_EQ(list[1].CommentTo, 123);
  EXPECT_EQ(list[1].CommentCount, 2);
}

// Each case lists the numbers of the records that come out. In "header as last line", header 2
// completes message 1 but has no date line, and Finish emits only a message in its body, so 2 is
// lost. In "header without its date line", "body" drops header 1, and the kDate after it is
// ignored while seeking.
TEST(MakeMesListTest, StateRules) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<int> numbers;
  } cases[] = {
      {"no header", {"text", kDate, "more"}, {}},
      {"header as last line", {Header(1, "AAA00001", "tt"), kDate, Header(2, "AAA00001", "tt")}, {1}},
      {"header without its date line", {Header(1, "AAA00001", "tt"), "body", kDate, Header(2, "AAA00001", "tt"), kDate}, {2}},
      // The line after a header that is not a date line is not looked at again,
      // so a header right after a header is lost as well.
      {"header after header", {Header(1, "AAA00001", "tt"), Header(2, "AAA00001", "tt"), kDate, Header(3, "AAA00001", "tt"), kDate}, {3}},
      {"forum header skipped between header and date",
       {Header(1, "AAA00001", "tt"), "- F MES(1):abcdefghijklm 98/04/01 -", kDate}, {1}},
      {"three-digit layout", {"012/045   XYZ12345  ぽち              テストの件", kDate}, {12}},
  };
  for (const Case& c : cases) {
    std::vector<int> numbers;
    for (const MessageRecord& r : Parse(c.lines)) numbers.push_back(r.Number);
    EXPECT_EQ(numbers, c.numbers) << c.name;
  }
}

TEST(MakeMesListTest, DelimiterSwitch) {
  const std::vector<std::string> lines = {Header(1, "AAA00001", "tt"), kDate, "body", " \bAB"};
  MessageList off = Parse(lines, false);
  ASSERT_EQ(off.size(), 1u);
  // "tt" counts 2, "body" 4 and the delimiter's "AB" 2; the blank and the backspace count nothing.
  // With the switch on, the delimiter completes the message before its characters would be added.
  EXPECT_EQ(off[0].CharCount, 2 + 4 + 2);  // the delimiter line is body: "AB" counts
  MessageList on = Parse(lines, true);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].CharCount, 2 + 4);
  // After a delimiter the parser seeks a header again: stray lines are ignored.
  MessageList two = Parse({Header(1, "AAA00001", "tt"), kDate, " \b", kDate, "x", Header(2, "BBB00002", "tt"), kDate}, true);
  // Message 1 ends at " \b" with only its title's 2 characters; the kDate and "x" after it fall in
  // the seeking state and are passed over.
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].CharCount, 2);
}

TEST(MakeMesListTest, ForumHeaderInsideBody) {
  MessageList list = Parse({Header(1, "AAA00001", "tt"), kDate,
                            "- F MES(1):abcdefghijklm 98/04/01 -",        // skipped
                            "- F MES(1):abcdefghijklm 1998/04/01 -"});   // body
  ASSERT_EQ(list.size(), 1u);
  // The forum header with a four-digit year is body: its non-blank characters, 1+1+7+13+10+1, make
  // 33.
  EXPECT_EQ(list[0].CharCount, 2 + 33);
}

// 86 and 87 sit on either side of the widening's boundary; 00 and 99 are the ends of the two-digit
// range.
TEST(MakeMesListTest, TwoDigitYearRule) {
  struct Case {
    const char* date;
    int year;
  } cases[] = {{"(12)   86/01/02 03:04", 2086}, {"(12)   87/01/02 03:04", 1987}, {"(12)   00/01/02 03:04", 2000},
               {"(12)   99/12/31 23:59", 1999}};
  for (const Case& c : cases) {
    MessageList list = Parse({Header(1, "AAA00001", "tt"), c.date});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].PostedAt.parts().year, c.year) << c.date;
  }
}

// The stored title is cut to 42 bytes, while CharCount comes from the header's whole 50-character
// title.
TEST(MakeMesListTest, TitleIsCutTo42BytesButCountedWhole) {
  const std::string title(50, 'T');
  MessageList list = Parse({Header(1, "AAA00001", title), kDate});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Title.view(), std::string(42, 'T'));
  EXPECT_EQ(list[0].CharCount, 50);
}

TEST(MakeMesListTest, ImpossibleDateEndsTheRunKeepingEarlierRecords) {
  MessageList list;
  const std::string text = Join({Header(1, "AAA00001", "tt"), kDate, Header(2, "AAA00001", "tt"),
                                 "(12)   98/13/01 12:34", Header(3, "AAA00001", "tt"), kDate});
  try {
    MakeMesList(list, text, false);
    FAIL() << "no error";
  } catch (const FenrikError& error) {
    EXPECT_EQ(error.message(), NotDateTimeMessage("1998/13/01 12:34:00"));
  }
  // Message 1 was appended when header 2 arrived; message 2 fails at its date line, and message 3
  // is never read.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Number, 1);
  // Alone, and after a message of the same day (whose date is remembered).
  for (const char* date : {"(12)   98/02/30 12:34", "(12)   98/04/01 24:00", "(12)   98/04/01 12:60"}) {
    MessageList other;
    EXPECT_THROW(MakeMesList(other, Join({Header(1, "AAA00001", "tt"), date}), false), FenrikError) << date;
    EXPECT_THROW(MakeMesList(other, Join({Header(1, "AAA00001", "tt"), kDate, Header(2, "AAA00001", "tt"), date}),
                             false),
                 FenrikError)
        << date;
  }
}

// Dates that move forward within a day, across midnight, to a year widened into the next century
// and back again; paren numbers of two digits and of a blank then a digit.
TEST(MakeMesListTest, DatesAndTimesOfMessagesOneAfterAnother) {
  const MessageList list = Parse({Header(1, "AAA00001", "ta"), "( 1)   98/04/01 00:00", Header(2, "AAA00001", "tb"),
                                  "( 2)   98/04/01 23:59", Header(3, "AAA00001", "tc"), "( 3)   98/04/02 00:01",
                                  Header(4, "AAA00001", "td"), "(45)   01/04/02 00:01", Header(5, "AAA00001", "te"),
                                  "( 5)   98/04/02 13:07"});
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].PostedAt, *DateTime::FromParts(1998, 4, 1, 0, 0));
  EXPECT_EQ(list[1].PostedAt, *DateTime::FromParts(1998, 4, 1, 23, 59));
  EXPECT_EQ(list[2].PostedAt, *DateTime::FromParts(1998, 4, 2, 0, 1));
  EXPECT_EQ(list[3].PostedAt, *DateTime::FromParts(2001, 4, 2, 0, 1));
  EXPECT_EQ(list[4].PostedAt, *DateTime::FromParts(1998, 4, 2, 13, 7));
  EXPECT_EQ(list[3].ParenNumber, 45);
  EXPECT_EQ(list[4].ParenNumber, 5);
}

// "0x123" before "へのコメント" is the comment-to text; it is no integer, and the error names exactly
// that text.
TEST(MakeMesListTest, CommentToThatIsNotANumber) {
  MessageList list;
  try {
    MakeMesList(list, Join({Header(1, "AAA00001", "tt"), "( 3)   98/04/01 13:05  0x123へのコメント"}), false);
    FAIL() << "no error";
  } catch (const FenrikError& error) {
    EXPECT_EQ(error.message(), NotIntegerMessage("0x123"));
  }
}

// Two calls into one list append in call order, not in message-number order.
TEST(MakeMesListTest, FilesKeepTheirOrderInOneList) {
  MessageList list;
  MakeMesList(list, Join({Header(5, "AAA00001", "tt"), kDate}), false);
  MakeMesList(list, Join({Header(2, "AAA00001", "tt"), kDate}), false);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Number, 5);
  EXPECT_EQ(list[1].Number, 2);
}

TEST(MakeMesListTest, UnreadableFile) {
  MessageList list;
  try {
    MakeMesList(list, "/nonexistent/x.log", "x.log", false);
    FAIL() << "no error";
  } catch (const FenrikError& error) {
    EXPECT_EQ(error.message(), CannotOpenMessage("x.log"));
  }
  // A folder is no regular file, so no room is reserved for it, and reading it still ends the run
  // with FenrikError.
  EXPECT_THROW(MakeMesList(list, "/", "/", false), FenrikError);  // a folder
}

TEST(MakeMesListTest, BinaryGarbageDoesNotBreakTheParser) {
  std::string text;
  uint32_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    // A linear congruential sequence with a fixed seed, so the garbage is the same on every run;
    // bits 16 to 23 of the state become each byte.
    state = state * 1103515245 + 12345;
    text.push_back(static_cast<char>(state >> 16));
  }
  // The CRLF ends whatever garbage line came last, so the header starts a line of its own; the
  // last record must then be message 7.
  text += "\r\n" + Join({Header(7, "AAA00001", "tt"), kDate});
  MessageList list;
  MakeMesList(list, text, true);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().Number, 7);
}

// A log of some megabytes is read in pieces: messages whose lines fall on
// both sides of a piece's end, read from a file and from memory, come out as
// the same records as when each message is read alone.
TEST(MakeMesListTest, MessagesAcrossPiecesOfALargeLog) {
  std::vector<std::string> lines;
  MessageList expected;
  for (int number = 1; number <= 12000; ++number) {
    std::vector<std::string> message = {Header(number, "ABC12345", "題" + std::to_string(number)), kDate};
    // Each message gets number % 7 body lines of number % 90 'x's plus "本文", so line lengths vary
    // and messages end at many different offsets.
    for (int i = 0; i < number % 7; ++i) message.push_back(std::string(static_cast<size_t>(number % 90), 'x') + "本文");
    // The wanted record is the one the message yields when parsed on its own.
    MessageList alone = Parse(message);
    ASSERT_EQ(alone.size(), 1u);
    expected.push_back(alone[0]);
    lines.insert(lines.end(), message.begin(), message.end());
  }
  const std::string text = Join(lines);
  // Over 2 MiB, so the log is read in pieces as described above.
  ASSERT_GT(text.size(), size_t{2} << 20);

  testing_support::TemporaryFolder folder;
  MessageList from_file;
  // The same log is read from a file through the default file system, with read-ahead allowed, and
  // from memory; both must match `expected` in number, title, count and date.
  MakeMesList(from_file, folder.Write("large.log", text), "large", false);
  MessageList from_text;
  MakeMesList(from_text, text, false);

  for (const MessageList* list : {&from_file, &from_text}) {
    ASSERT_EQ(list->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const MessageRecord& got = (*list)[i];
      const MessageRecord& want = expected[i];
      ASSERT_TRUE(got.Number == want.Number && got.Title == want.Title && got.CharCount == want.CharCount &&
                  got.PostedAt == want.PostedAt)
          << "message " << want.Number;
    }
  }
}

// A read that fails anywhere in a log, on the calling thread or on the one
// that reads a large log ahead, ends the run with the message naming the
// log, as a file that cannot be opened does.
TEST(MakeMesListTest, AFailedReadEndsTheRunNamingTheLog) {
  using Call = testing_support::FaultyFileSystem::Call;
  struct Fault {
    const char* what;
    Call call;
    int error;
    int after;  // calls of that kind that succeed first
  } faults[] = {
      {"open", Call::kOpenForReading, EACCES, 0},
      {"first read", Call::kRead, EIO, 0},
      {"a read in the middle", Call::kRead, EIO, 3},
  };
  // 40000 messages, each a header, kDate and 90 'x's, well over the 4 MiB from which a file is
  // read ahead.
  std::vector<std::string> lines;
  for (int number = 1; number <= 40000; ++number) {
    lines.push_back(Header(number, "ABC12345", "tt"));
    lines.push_back(kDate);
    lines.push_back(std::string(90, 'x'));
  }
  testing_support::TemporaryFolder folder;
  const std::string path = folder.Write("large.log", Join(lines));
  ASSERT_GT(ReadSize(path), size_t{4} << 20);  // read ahead on a second thread where allowed
  for (const Fault& fault : faults) {
    for (const bool read_ahead : {false, true}) {
      SCOPED_TRACE(std::string(fault.what) + (read_ahead ? ", read ahead" : ""));
      testing_support::FaultyFileSystem fs(fault.call, fault.error, fault.after);
      MessageList list;
      try {
        MakeMesList(list, path, "large.log", false, read_ahead, fs);
        ADD_FAILURE() << "no error";
      } catch (const FenrikError& error) {
        EXPECT_EQ(error.message(), CannotOpenMessage("large.log"));
      }
      // Exactly one call failed, and the list holds fewer than all 40000 records: the run stops at
      // the failure, while records made before it may stay.
      EXPECT_EQ(fs.failures(), 1);
      EXPECT_LT(list.size(), 40000u);
    }
  }
}

}  // namespace
}  // namespace fenrik
