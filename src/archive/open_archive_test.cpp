// The archive reads its logs through the file system of its options: a log
// whose opening or reading fails keeps the message naming it in files(),
// and the other logs open, whether the archive holds the logs' bytes or
// leaves them on disk, on one thread or several. The logs left on disk are
// read again through it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_search.h"
#include "archive/capture_bytes.h"
#include "archive/search_count.h"
#include "logmodel/messages.h"
#include "testing/faulty_file_system.h"
#include "testing/temporary_folder_fixture.h"
#include "testing/test_log.h"

namespace fenrik {
namespace {

using testing_support::FaultyFileSystem;
using testing_support::ForumHeader;
using testing_support::Message;
using Call = FaultyFileSystem::Call;

class OpenArchiveReadTest : public testing_support::TemporaryFolderTest {
 protected:
  // Two small logs around one of some megabytes, which an archive that
  // leaves it on disk reads in many chunks.
  void SetUp() override {
    std::string small = ForumHeader("FSAMPLE", 3, "雑談", "98/04/01");
    for (int n = 1; n <= 5; ++n) small += Message(n, "XYZ12345", "ぽち", "題名", "98/04/01 12:34") + "本文\r\n";
    std::string other = ForumHeader("FSAMPLE", 4, "別室", "98/04/01");
    for (int n = 1; n <= 5; ++n) other += Message(n, "XYZ12345", "ぽち", "題名", "98/04/01 12:34") + "本文\r\n";
    files_ = {{Write("a.log", small), "a.log"},
              {Write("b.log", testing_support::LargeLog()), "b.log"},
              {Write("c.log", other), "c.log"}};
  }

  static ArchiveOptions Options(int jobs, bool hold_bytes, FileSystem& fs) {
    ArchiveOptions options;
    options.jobs = jobs;
    options.hold_bytes = hold_bytes;
    options.file_system = &fs;
    return options;
  }

  // The messages the archive took from log `file`.
  static size_t MessagesOf(const Archive& archive, uint32_t file) {
    size_t count = 0;
    for (const ArchiveMessage& message : archive.messages()) count += message.source.file == file;
    return count;
  }

  // The calls of kind `call` on b.log that opening the archive makes.
  int CallsOnTheLargeLog(Call call, int jobs, bool hold_bytes) const {
    FaultyFileSystem counting(call, EIO, 1 << 30);
    counting.OnlyReadingOf(files_[1].path);
    EXPECT_EQ(OpenArchive(files_, Options(jobs, hold_bytes, counting)).files()[1].error, "");
    return counting.calls();
  }

  std::vector<FileName> files_;
};

TEST_F(OpenArchiveReadTest, AFailedReadOfALogKeepsTheMessageNamingItAndTheOtherLogsOpen) {
  constexpr int kLastRead = -1;  // the last read of the opening (a chunk's, on disk)
  struct Fault {
    const char* what;
    Call call;
    int after;     // calls of that kind on b.log that succeed first
    bool on_disk;  // the archive leaves the logs on disk
  } faults[] = {
      {"open, held", Call::kOpenForReading, 0, false},
      {"first read, held", Call::kRead, 0, false},
      {"read of the end, held", Call::kRead, 1, false},
      {"open, on disk", Call::kOpenForReading, 0, true},
      {"the chunks' planning, on disk", Call::kReadAt, 0, true},
      {"a chunk's reading, on disk", Call::kReadAt, kLastRead, true},
  };
  for (const auto& fault : faults) {
    for (const int jobs : {1, 3}) {
      SCOPED_TRACE(std::string(fault.what) + ", jobs " + std::to_string(jobs));
      const int after =
          fault.after == kLastRead ? CallsOnTheLargeLog(fault.call, jobs, !fault.on_disk) - 1 : fault.after;
      FaultyFileSystem fs(fault.call, EIO, after);
      fs.OnlyReadingOf(files_[1].path);
      const Archive archive = OpenArchive(files_, Options(jobs, !fault.on_disk, fs));
      EXPECT_GE(fs.failures(), 1);
      ASSERT_EQ(archive.files().size(), 3u);
      EXPECT_EQ(archive.files()[1].error, CannotOpenMessage("b.log"));
      EXPECT_EQ(archive.files()[0].error, "");
      EXPECT_EQ(archive.files()[2].error, "");
      EXPECT_EQ(MessagesOf(archive, 0), 5u);
      EXPECT_EQ(MessagesOf(archive, 2), 5u);
      EXPECT_LT(MessagesOf(archive, 1), size_t{testing_support::kLargeLogMessages});
    }
  }
}

// The captures of a log on disk are read again through the archive's file
// system: a read that fails then names the log.
TEST_F(OpenArchiveReadTest, AFailedReadOfACaptureOnDiskNamesItsLog) {
  FaultyFileSystem fs(Call::kReadAt, EIO, CallsOnTheLargeLog(Call::kReadAt, 2, false));
  fs.OnlyReadingOf(files_[1].path);
  const Archive archive = OpenArchive(files_, Options(2, false, fs));
  ASSERT_EQ(archive.files()[1].error, "");
  EXPECT_EQ(fs.failures(), 0);

  std::vector<const Capture*> captures;
  for (const ArchiveMessage& message : archive.messages()) captures.push_back(&message.source);
  CaptureBytes bytes(archive);
  EXPECT_FALSE(bytes.Load(captures));
  EXPECT_EQ(bytes.failed_file(), 1u);
  EXPECT_EQ(fs.failures(), 1);
}

// The quick count of a search leaves a log it cannot read to the archive,
// which names it.
TEST_F(OpenArchiveReadTest, TheSearchCountLeavesALogItCannotReadToTheArchive) {
  for (const Call call : {Call::kOpenForReading, Call::kReadAt}) {
    FaultyFileSystem fs(call, EIO);
    fs.OnlyReadingOf(files_[1].path);
    SearchQuery query;
    query.pattern = "本文";
    EXPECT_EQ(CountSearchMatches(files_, Options(2, false, fs), query), std::nullopt);
    EXPECT_GE(fs.failures(), 1);
  }
}

}  // namespace
}  // namespace fenrik
