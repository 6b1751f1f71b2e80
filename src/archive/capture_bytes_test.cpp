// An archive that leaves its logs on disk must be the archive that holds
// them, and the captures' bytes read again must be those it would hold.
#include "archive/capture_bytes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "testing/test_log.h"
#include "testing/temporary_folder_fixture.h"

namespace fenrik {
namespace {

using testing_support::ForumHeader;
using testing_support::Message;

class CaptureBytesTest : public testing_support::TemporaryFolderTest {
 protected:
  // Two logs of several chunks each: rooms that change within a chunk,
  // headers the parser drops, line ends of every kind, one message longer
  // than a chunk; the second log captures every 40th message of the first
  // again, a day later, every other one with another body.
  void SetUp() override {
    std::string big = ForumHeader("FBIG", 1, "大部屋", "98/04/01");
    std::string again = ForumHeader("FBIG", 1, "大部屋（改名）", "98/04/02");
    for (int n = 1; n <= 9000; ++n) {
      if (n % 2500 == 0) big += ForumHeader("FBIG", 1 + n / 2500, "部屋", "98/04/01");
      const std::string body = "本文の行です。\r\n" + std::string(n % 13 * 20, 'x') + (n % 5 ? "\r\n" : "\n");
      big += Message(n, "AAA00001", "h", "題名  ", "98/04/01 10:00", n > 1 && n % 3 ? n - 1 : 0) + body;
      if (n % 7 == 0) big += "00001/00002 AAA00001  h                header without a date line\r\n";
      if (n == 4000) big += std::string(700 << 10, 'y') + "\r\n";
      if (n % 40 == 0 && n < 2500)
        again += Message(n, "AAA00001", "h", "題名  ", "98/04/01 10:00", n > 1 && n % 3 ? n - 1 : 0, 2) +
                 (n % 80 ? body : "書き直した本文\r\n");
    }
    big += "\x1a";
    ASSERT_GT(big.size(), size_t{2} << 20);
    files_ = {{Write("big.log", big), "big.log"},
              {Write("empty.log", ""), "empty.log"},
              {Write("again.log", again), "again.log"}};
  }

  static Archive Open(const std::vector<FileName>& files, int jobs, bool hold_bytes) {
    ArchiveOptions options;
    options.jobs = jobs;
    options.hold_bytes = hold_bytes;
    return OpenArchive(files, options);
  }

  std::vector<FileName> files_;
};

// The messages of an archive opened from disk are those of the same logs held:
// fields, captures, threads and variants, in the same order.
void ExpectSameMessages(const Archive& held, const Archive& on_disk) {
  ASSERT_EQ(on_disk.messages().size(), held.messages().size());
  for (size_t k = 0; k < held.messages().size(); ++k) {
    const ArchiveMessage& a = held.messages()[k];
    const ArchiveMessage& b = on_disk.messages()[k];
    ASSERT_EQ(b.room, a.room) << k;
    ASSERT_EQ(b.record.Number, a.record.Number) << k;
    ASSERT_EQ(b.record.CharCount, a.record.CharCount) << k;
    ASSERT_EQ(b.record.CommentCount, a.record.CommentCount) << k;
    ASSERT_EQ(b.record.TreeLevel, a.record.TreeLevel) << k;
    ASSERT_EQ(b.source.file, a.source.file) << k;
    ASSERT_EQ(b.source.begin, a.source.begin) << k;
    ASSERT_EQ(b.source.body_begin, a.source.body_begin) << k;
    ASSERT_EQ(b.source.end, a.source.end) << k;
    ASSERT_EQ(b.source.captured_at, a.source.captured_at) << k;
    ASSERT_EQ(b.thread_root, a.thread_root) << k;
    ASSERT_EQ(b.parent, a.parent) << k;
    ASSERT_EQ(b.capture_count, a.capture_count) << k;
    const auto va = held.Variants(a), vb = on_disk.Variants(b);
    ASSERT_EQ(vb.size(), va.size()) << k;
    for (size_t v = 0; v < va.size(); ++v) ASSERT_EQ(vb[v].begin, va[v].begin) << k;
  }
}

TEST_F(CaptureBytesTest, LogsLeftOnDiskOpenAsLogsHeld) {
  const Archive held = Open(files_, 2, true);
  ASSERT_GT(held.messages().size(), 7000u);
  ASSERT_GT(held.Variants(held.messages()[held.Find(0, 80)]).size(), 0u);
  for (int jobs : {1, 2}) {
    const Archive on_disk = Open(files_, jobs, false);
    EXPECT_TRUE(on_disk.files()[0].bytes().empty());
    ASSERT_EQ(on_disk.rooms().size(), held.rooms().size());
    for (size_t r = 0; r < held.rooms().size(); ++r) {
      EXPECT_EQ(on_disk.rooms()[r].name, held.rooms()[r].name);
      EXPECT_EQ(on_disk.rooms()[r].thread_order, held.rooms()[r].thread_order);
    }
    ExpectSameMessages(held, on_disk);
  }
}

// The messages of the chunks read from disk gather in one list sized from the
// logs' bytes: logs of long messages fill part of it, logs of short ones
// more than it holds and go on in another. Either way, with the rooms in
// the logs in another order than the archive's and recaptures across the
// logs, the archive is the held one.
TEST_F(CaptureBytesTest, ShortAndLongMessagesGatherAsHeld) {
  for (const size_t body_size : {size_t{0}, size_t{2000}}) {
    SCOPED_TRACE(body_size);
    std::string first, second = ForumHeader("FGATHER", 1, "部屋", "98/04/02");
    for (const int room : {2, 1}) {
      first += ForumHeader("FGATHER", room, "部屋", "98/04/01");
      for (int n = 1; n <= 3000; ++n) {
        const std::string body = std::string(body_size + n % 3, 'b') + "\r\n";
        first += Message(n, "AAA00001", "h", "題名", "98/04/01 10:00", n > 2 && n % 3 ? n - 2 : 0) + body;
        if (room == 1 && n % 50 == 0)
          second += Message(n, "AAA00001", "h", "題名", "98/04/01 10:00", n > 2 && n % 3 ? n - 2 : 0, 1) +
                    (n % 100 ? body : "x\r\n");
      }
    }
    const std::vector<FileName> files = {{Write("first.log", first), "first.log"},
                                         {Write("second.log", second), "second.log"}};
    const Archive held = Open(files, 2, true);
    const Archive on_disk = Open(files, 2, false);
    ASSERT_EQ(held.messages().size(), 6000u);
    ASSERT_EQ(on_disk.messages().size(), held.messages().size());
    ASSERT_EQ(on_disk.rooms().size(), held.rooms().size());
    for (size_t r = 0; r < held.rooms().size(); ++r)
      EXPECT_EQ(on_disk.rooms()[r].thread_order, held.rooms()[r].thread_order);
    ExpectSameMessages(held, on_disk);
    // Room 1 comes first; its number 100 was captured again with another body.
    EXPECT_EQ(held.messages()[0].source.begin, first.find("- FGATHER MES(1)") + 34);
    EXPECT_EQ(held.messages()[99].capture_count, 2u);
    EXPECT_EQ(held.Variants(held.messages()[99]).size(), 1u);
  }
}

// Batches of every size and spread, their captures given in any order:
// each capture's bytes are those the held archive has.
TEST_F(CaptureBytesTest, BatchesReadTheBytesTheArchiveHolds) {
  const Archive held = Open(files_, 2, true);
  const Archive on_disk = Open(files_, 2, false);
  const auto& messages = on_disk.messages();
  CaptureBytes bytes(on_disk);  // one reader, batch after batch
  for (const auto& [size, stride] : std::vector<std::pair<size_t, size_t>>{{1, 1}, {7, 1}, {50, 3}, {20, 997}, {200000, 1}}) {
    for (size_t first = 0; first < messages.size(); first += size * stride) {
      std::vector<const Capture*> captures;
      std::vector<size_t> batch;
      for (size_t k = first; k < messages.size() && k < first + size * stride; k += stride) batch.push_back(k);
      for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        captures.push_back(&messages[*it].source);
        for (const Capture& variant : on_disk.Variants(messages[*it])) captures.push_back(&variant);
      }
      ASSERT_TRUE(bytes.Load(captures));
      for (size_t k : batch) {
        const ArchiveMessage& m = messages[k];
        ASSERT_EQ(bytes.Text(m.source), held.Text(held.messages()[k].source)) << k;
        ASSERT_EQ(bytes.Body(m.source), held.Body(held.messages()[k].source)) << k;
        ASSERT_EQ(bytes.HeaderLine(m.source), held.HeaderLine(held.messages()[k].source)) << k;
        ASSERT_EQ(bytes.DateLine(m.source), held.DateLine(held.messages()[k].source)) << k;
        ASSERT_EQ(bytes.Title(m), held.Title(held.messages()[k])) << k;
        const auto variants = held.Variants(held.messages()[k]);
        for (size_t v = 0; v < variants.size(); ++v)
          ASSERT_EQ(bytes.Body(on_disk.Variants(m)[v]), held.Body(variants[v])) << k;
      }
    }
  }
  // An archive that holds its logs gives its own bytes.
  CaptureBytes from_held(held);
  const Capture* first = &held.messages()[0].source;
  ASSERT_TRUE(from_held.Load({&first, 1}));
  EXPECT_EQ(from_held.Text(*first), held.Text(*first));
}

// With few descriptors left to the process, the logs beyond half of them
// are held; the archive and the bytes are the same.
TEST_F(CaptureBytesTest, LogsBeyondTheDescriptorsAreHeld) {
  std::vector<FileName> files;
  for (int k = 0; k < 40; ++k) files.push_back(files_[k % 3]);
  const Archive held = Open(files, 2, true);
  struct rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  struct rlimit few = before;
  few.rlim_cur = 40;  // 20 logs stay open
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  const Archive on_disk = Open(files, 2, false);
  ::setrlimit(RLIMIT_NOFILE, &before);
  size_t open = 0;
  for (const ArchiveFile& file : on_disk.files()) {
    EXPECT_TRUE(file.error.empty()) << file.error;
    open += file.on_disk.get() >= 0;
  }
  EXPECT_EQ(open, 20u);
  ASSERT_EQ(on_disk.messages().size(), held.messages().size());
  CaptureBytes bytes(on_disk);
  std::vector<const Capture*> captures;
  for (const ArchiveMessage& m : on_disk.messages()) captures.push_back(&m.source);
  ASSERT_TRUE(bytes.Load(captures));
  for (size_t k = 0; k < held.messages().size(); k += 7)
    ASSERT_EQ(bytes.Text(on_disk.messages()[k].source), held.Text(held.messages()[k].source)) << k;
}

TEST_F(CaptureBytesTest, ALogShortenedSinceOpeningFailsItsLoad) {
  const Archive on_disk = Open(files_, 2, false);
  // Message 80: the later capture, in again.log, gives it; big.log's is a variant.
  const ArchiveMessage& recaptured = on_disk.messages()[on_disk.Find(0, 80)];
  ASSERT_EQ(on_disk.Variants(recaptured).size(), 1u);
  const Capture* in_again = &recaptured.source;
  const Capture* in_big = &on_disk.Variants(recaptured)[0];
  ASSERT_EQ(in_again->file, 2u);
  ASSERT_EQ(in_big->file, 0u);
  Write("again.log", "");
  CaptureBytes bytes(on_disk);
  EXPECT_TRUE(bytes.Load({&in_big, 1}));
  const Capture* both[] = {in_big, in_again};
  EXPECT_FALSE(bytes.Load(both));
  EXPECT_EQ(bytes.failed_file(), 2u);
}

}  // namespace
}  // namespace fenrik
