#include "reports/known_id_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/large_allocator.h"
#include "logmodel/log_lines.h"
#include "logmodel/message_order.h"
#include "testing/title_fixtures.h"
#include "testing/faulty_file_system.h"
#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

using title_testing::ReadWhole;
using title_testing::ScratchFolder;
using Lines = std::vector<std::string>;

Lines AllLines(const KnownIdLines& lines) {
  Lines out;
  for (size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines.line(i));
  return out;
}

TEST(KeySet, HoldsOnlyTheKeysInsertedWhenItsSlotsComeFromUsedMemory) {
#if defined(__GLIBC__)
  // Large blocks stay with the allocator after they are freed, as fenrik-cli
  // has them, so that the set's slots can be memory another array used.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  const size_t bytes = size_t{4} << 20;
  const uint64_t stale = 0xABABABABABABABABull;
  for (int round = 0; round < 3; ++round) {
    void* used = AllocateLarge(bytes);
    ASSERT_NE(used, nullptr);
    std::memset(used, 0xAB, bytes);
    FreeLarge(used, bytes);
    KeySet keys;
    keys.Reserve(bytes / sizeof(uint64_t) / 2);  // slots of just `bytes`
    for (uint64_t key = 1; key <= 1000; ++key) keys.Insert(key * 0x9E3779B97F4A7C15ull);
    EXPECT_FALSE(keys.Contains(stale)) << "round " << round;
    EXPECT_FALSE(keys.Contains(12345));
    for (uint64_t key = 1; key <= 1000; ++key) EXPECT_TRUE(keys.Contains(key * 0x9E3779B97F4A7C15ull));
  }
}

TEST(KnownIdLines, LoadsEveryLineEndAndSavesWithCrLf) {
  ScratchFolder folder;
  struct Case {
    std::string bytes;
    Lines lines;
    std::string saved;
  } cases[] = {
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
      {"x\n\n", {"x", ""}, "x\r\n\r\n"},
      {"a\n\rb\r\n", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"", {}, ""},
      {std::string("ABC00001 \0\x1a tail\r\n", 18), {std::string("ABC00001 \0\x1a tail", 16)},
       std::string("ABC00001 \0\x1a tail\r\n", 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    FileName file{folder.Write("ids.txt", c.bytes), "ids.txt"};
    KnownIdLines lines;
    lines.Load(file);
    EXPECT_EQ(AllLines(lines), c.lines);
    lines.Save(file);
    EXPECT_EQ(ReadWhole(file.path), c.saved);
  }
}

// Many lines of every length and line end, in files large enough that lines
// and CR LF pairs cross the reader's 64-byte blocks and the set grows past the
// room the file's size promised. Each file must read as SplitLines reads it,
// list exactly the first eight bytes of its lines, and be written back as
// those lines with CR LF, the lines appended after them.
TEST(KnownIdLines, LargeFilesReadListAndSaveLikeAPlainSplit) {
  ScratchFolder folder;
  std::mt19937 random(20260101);
  auto text_of = [&](size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text.push_back("AB0\x81\x40 "[random() % 6]);
    if (size >= 8 && random() % 50 == 0) text.replace(0, 8, std::string(8, '\0'));
    return text;
  };
  auto build = [&](size_t lines, size_t longest, const std::vector<const char*>& ends, bool end_last) {
    std::string bytes;
    for (size_t i = 0; i < lines; ++i) {
      bytes += text_of(random() % (longest + 1));
      if (i + 1 < lines || end_last) bytes += ends[random() % ends.size()];
    }
    return bytes;
  };
  // A line of 63 bytes puts its CR at the end of the first block, the LF at
  // the start of the next.
  const std::string straddling = std::string(63, 'S') + "\r\n" + std::string(62, 'T') + "\r\nU\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF only", build(20000, 90, {"\r\n"}, true)},
      {"CR LF only, last line open", build(20000, 90, {"\r\n"}, false)},
      {"every line end", build(20000, 90, {"\r\n", "\r", "\n", "\n\r"}, true)},
      {"one LF among CR LF", build(5000, 90, {"\r\n"}, true) + "X\n" + build(5000, 90, {"\r\n"}, true)},
      {"a CR at the very end", build(5000, 90, {"\r\n"}, true) + "X\r"},
      {"short lines, many IDs per byte", build(50000, 9, {"\n"}, true)},
      {"CR LF across the blocks", straddling},
      {"a CR LF split at the end", straddling.substr(0, 64)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string_view> views = SplitLines(c.bytes);
    const Lines expected(views.begin(), views.end());
    std::set<std::string> prefixes;
    std::string saved;
    for (const std::string& line : expected) {
      prefixes.insert(line.substr(0, 8));
      saved += line + "\r\n";
    }
    FileName file{folder.Write("ids.txt", c.bytes), "ids.txt"};
    KnownIdLines lines;
    lines.Load(file);
    ASSERT_EQ(lines.size(), expected.size());
    for (const std::string& prefix : prefixes) ASSERT_TRUE(lines.Lists(prefix)) << prefix;
    for (int i = 0; i < 2000; ++i) {
      const std::string id = text_of(random() % 9);
      ASSERT_EQ(lines.Lists(id), prefixes.count(id) == 1) << id;
    }
    lines.Append("NEW00001 00001 1998/04/01 00:00 new");
    ASSERT_TRUE(lines.Lists("NEW00001"));
    lines.Save(file);
    EXPECT_TRUE(ReadWhole(file.path) == saved + "NEW00001 00001 1998/04/01 00:00 new\r\n");
    Lines with_new = expected;
    with_new.push_back("NEW00001 00001 1998/04/01 00:00 new");
    EXPECT_TRUE(AllLines(lines) == with_new);
  }
}

TEST(KnownIdLines, AnIdIsListedWhenItEqualsTheFirstEightBytesOfALine) {
  KnownIdLines lines;
  lines.Append("; - a.log- 1998/05/01 09:30");
  lines.Append("ABC12345 00001 1998/04/01 12:00 ぽち");
  lines.Append("short");
  lines.Append("");
  struct Case {
    const char* id;
    bool listed;
  } cases[] = {
      {"ABC12345", true}, {"abc12345", false}, {"ABC1234", false}, {"ABC123456", false},
      {"short", true},    {"shor", false},     {"; - a.lo", true}, {"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(lines.Lists(c.id), c.listed) << c.id;
  lines.Clear();
  EXPECT_FALSE(lines.Lists(""));
  EXPECT_EQ(lines.size(), 0u);
}

TEST(KnownIdLines, AddUnseenIdsAppendsAMarkerAndOneLinePerNewId) {
  MessageList messages;
  auto add = [&](int32_t number, const char* id, const char* handle, int day) {
    MessageRecord r;
    r.Number = number;
    r.Id = id;
    r.Handle = handle;
    r.PostedAt = *DateTime::FromParts(1998, 4, day, 12, 5);
    messages.push_back(r);
  };
  add(30, "ABC00001", "ぽち", 3);  // a later message of an ID met below
  add(12, "ABC00001", "ぽちぽち", 1);
  add(20, "********", "", 2);
  add(21, "********", "", 2);
  add(25, "XYZ00009", "known", 2);
  add(26, "DEF00002", "とても長いハンドル名", 2);
  std::vector<MessageRecord*> sorted = PointersOf(messages);
  SortByNumber(sorted);
  KnownIdLines lines;
  lines.Append("XYZ00009 00001 1990/01/01 00:00 earlier");
  std::vector<size_t> progress;
  AddUnseenIds(lines, "a.log", *DateTime::FromParts(1998, 5, 1, 9, 7), sorted,
               [&](size_t k) { progress.push_back(k); });
  EXPECT_EQ(AllLines(lines), (Lines{
                                 "XYZ00009 00001 1990/01/01 00:00 earlier",
                                 "; - a.log- 1998/05/01 09:07",
                                 "ABC00001 00012 1998/04/01 12:05 ぽちぽち",
                                 "******** 00020 1998/04/02 12:05 ",
                                 "DEF00002 00026 1998/04/02 12:05 とても長いハンドル",
                             }));
  EXPECT_EQ(progress, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

// A known-ID file whose name fills the folder entry: no temporary file can
// be made beside it, whoever runs the test.
TEST(KnownIdLines, AFailedSaveLeavesTheOldFileWhole) {
  ScratchFolder folder;
  const std::string old_content = "OLD00001 00001 1990/01/01 00:00 old\r\nOLD00002 00002 1990/01/01 00:00\r\n";
  FileName file{folder.Write(std::string(250, 'k'), old_content), "kkk"};
  KnownIdLines lines;
  lines.Load(file);
  lines.Append("NEW00003 00003 1998/04/01 00:00 new");
  try {
    lines.Save(file);
    ADD_FAILURE() << "no error";
  } catch (const FenrikError& error) {
    EXPECT_EQ(error.message(), "ﾌｧｲﾙ kkk を作成できません");
  }
  EXPECT_EQ(ReadWhole(file.path), old_content);
}

// A full disk, a folder without write permission, a failed rename: the
// message names the file, the old file keeps its bytes and no temporary file
// is left beside it, whoever runs the test.
TEST(KnownIdLines, AFailedWriteLeavesTheFolderAsItWas) {
  using testing_support::FaultyFileSystem;
  const std::pair<const char*, FaultyFileSystem> faults[] = {
      {"disk full", FaultyFileSystem::DiskFull()},
      {"permission denied", FaultyFileSystem::PermissionDenied()},
      {"rename failed", FaultyFileSystem::RenameFailed()},
  };
  for (auto [name, fs] : faults) {
    SCOPED_TRACE(name);
    testing_support::TemporaryFolder folder;
    const std::string old_content = "OLD00001 00001 1990/01/01 00:00 old\r\n";
    FileName file{folder.Write("ids.txt", old_content), "ids.txt"};
    KnownIdLines lines;
    lines.Load(file);
    lines.Append("NEW00003 00003 1998/04/01 00:00 new");
    try {
      lines.Save(file, fs);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), "ﾌｧｲﾙ ids.txt を作成できません");
    }
    EXPECT_EQ(fs.failures(), 1);
    EXPECT_EQ(ReadWhole(file.path), old_content);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"ids.txt"});
  }
}

TEST(KnownIdLines, SavingKeepsALinkAndThePermissionBits) {
  ScratchFolder folder;
  const std::string target = folder.Write("real.txt", "A\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const std::string link = folder.path() + "/ids.txt";
  ASSERT_EQ(::symlink("real.txt", link.c_str()), 0);
  FileName file{link, "ids.txt"};
  KnownIdLines lines;
  lines.Load(file);
  lines.Append("B");
  lines.Save(file);
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWhole(target), "A\r\nB\r\n");
}

}  // namespace
}  // namespace fenrik
