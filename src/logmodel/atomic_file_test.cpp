#include "logmodel/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "testing/faulty_file_system.h"
#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

using testing_support::TemporaryFolder;

class AtomicFileTest : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
  const std::string dir_ = folder_.path();
};

TEST_F(AtomicFileTest, ReplacesContentAndKeepsPermissions) {
  folder_.Write("ids.txt", "old");
  chmod(folder_.Path("ids.txt").c_str(), 0640);
  WriteFileAtomically(folder_.Path("ids.txt"), "ids.txt", "new content");
  EXPECT_EQ(folder_.Read("ids.txt"), "new content");
  struct stat st;
  stat(folder_.Path("ids.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(folder_.Names().size(), 1u);  // no temporary file left
}

TEST_F(AtomicFileTest, AbandonedWriteLeavesTheOldFileWhole) {
  folder_.Write("out.log", "precious");
  {
    AtomicFileWriter writer(folder_.Path("out.log"), "out.log");
    writer.Write("half of it");
  }  // no Commit: the run failed
  EXPECT_EQ(folder_.Read("out.log"), "precious");
  EXPECT_EQ(folder_.Names().size(), 1u);
}

// StartSync writes the new content out without replacing the file: until
// Commit the old content stays, and a writer dropped after it leaves nothing.
TEST_F(AtomicFileTest, SyncedContentReplacesTheFileOnlyOnCommit) {
  folder_.Write("ids.txt", "old");
  {
    AtomicFileWriter writer(folder_.Path("ids.txt"), "ids.txt");
    writer.Write("synced");
    writer.StartSync();
    EXPECT_EQ(folder_.Read("ids.txt"), "old");
    EXPECT_EQ(folder_.Names().size(), 2u);  // the temporary file holds the new content
  }
  EXPECT_EQ(folder_.Read("ids.txt"), "old");
  EXPECT_EQ(folder_.Names().size(), 1u);
  AtomicFileWriter writer(folder_.Path("ids.txt"), "ids.txt");
  writer.Write("new");
  writer.StartSync();
  writer.Write(" and more");
  writer.Commit();
  EXPECT_EQ(folder_.Read("ids.txt"), "new and more");
  EXPECT_EQ(folder_.Names().size(), 1u);
}

// A large file is synced on another thread while it is written: a writer
// dropped meanwhile stops that thread and leaves nothing, and a committed
// one holds every byte.
TEST_F(AtomicFileTest, ALargeFileSyncedWhileWrittenIsWholeOnlyOnCommit) {
  folder_.Write("out.jsonl", "old");
  std::string block(1 << 20, 'x');
  const int blocks = 41;  // past the size from which it is synced early
  for (const bool commit : {false, true}) {
    AtomicFileWriter writer(folder_.Path("out.jsonl"), "out.jsonl");
    for (int k = 0; k < blocks; ++k) {
      block[0] = static_cast<char>('a' + k % 26);
      writer.Write(block);
    }
    if (commit) writer.Commit();
  }
  const std::string written = folder_.Read("out.jsonl");
  ASSERT_EQ(written.size(), static_cast<size_t>(blocks) << 20);
  for (int k = 0; k < blocks; ++k) EXPECT_EQ(written[static_cast<size_t>(k) << 20], static_cast<char>('a' + k % 26)) << k;
  EXPECT_EQ(folder_.Names().size(), 1u);
}

TEST_F(AtomicFileTest, SymbolicLinkStaysALink) {
  folder_.Write("target.txt", "old");
  ASSERT_EQ(symlink("target.txt", folder_.Path("link.txt").c_str()), 0);
  WriteFileAtomically(folder_.Path("link.txt"), "link.txt", "through the link");
  struct stat st;
  lstat(folder_.Path("link.txt").c_str(), &st);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(folder_.Read("target.txt"), "through the link");
}

TEST_F(AtomicFileTest, FailuresReportTheSystemsMessage) {
  try {
    WriteFileAtomically(folder_.Path("missing/folder/x.txt"), "x.txt", "data");
    FAIL();
  } catch (const FenrikError& e) {
    EXPECT_EQ(e.message(), CannotCreateMessage("x.txt"));
  }
  // A full disk: the device is written directly and the error is not swallowed.
  EXPECT_THROW(WriteFileAtomically("/dev/full", "/dev/full", std::string(1 << 16, 'x')), FenrikError);
  EXPECT_THROW(WriteFileAtomically(dir_, "dir", "data"), FenrikError);  // a folder
}

// A call of the file system that fails, and what the writer writes meanwhile.
struct WriteFault {
  std::string name;
  testing_support::FaultyFileSystem::Call call;
  int error;
  int after = 0;            // calls of that kind that succeed first
  size_t size = 11;         // bytes written
  int failing = -1;         // calls that fail (-1: every one from then on)
  bool start_sync = false;  // StartSync after the bytes, then one more line
};

void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.name; }

class AtomicFileFaultTest : public AtomicFileTest, public ::testing::WithParamInterface<WriteFault> {};

// Whatever fails, the run ends with the system's message, the file that was
// there keeps its bytes, and no temporary file is left beside it.
TEST_P(AtomicFileFaultTest, EndsWithTheMessageAndLeavesTheFolderAsItWas) {
  const WriteFault& fault = GetParam();
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an existing file" : "a new file");
    if (existing) folder_.Write("ids.txt", "old");
    testing_support::FaultyFileSystem fs(fault.call, fault.error, fault.after, fault.failing);
    try {
      AtomicFileWriter writer(folder_.Path("ids.txt"), "ids.txt", FileSync::kEach, fs);
      for (size_t left = fault.size; left > 0;) {
        const size_t block = std::min<size_t>(left, 1 << 20);
        writer.Write(std::string(block, 'n'));
        left -= block;
      }
      if (fault.start_sync) {
        writer.StartSync();
        // The started sync is the one that fails; the commit's own succeeds.
        for (int waited = 0; fs.failures() == 0 && waited < 10000; ++waited) ::usleep(1000);
        writer.Write("more\r\n");
      }
      writer.Commit();
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& e) {
      EXPECT_EQ(e.message(), CannotCreateMessage("ids.txt"));
    }
    EXPECT_GE(fs.failures(), 1);
    if (existing) {
      EXPECT_EQ(folder_.Read("ids.txt"), "old");
      EXPECT_EQ(folder_.Names().size(), 1u);
      ::unlink(folder_.Path("ids.txt").c_str());
    } else {
      EXPECT_EQ(folder_.Names().size(), 0u);
    }
  }
}

using Call = testing_support::FaultyFileSystem::Call;
INSTANTIATE_TEST_SUITE_P(
    Faults, AtomicFileFaultTest,
    ::testing::Values(WriteFault{"DiskFull", Call::kWrite, ENOSPC},
                      // A block of 64 kB or more goes out at once, unbuffered.
                      WriteFault{"DiskFullOnALargeBlock", Call::kWrite, ENOSPC, 0, 1 << 16},
                      // The third megabyte finds the disk full.
                      WriteFault{"DiskFullAfterTwoMegabytes", Call::kWrite, ENOSPC, 2, 3 << 20},
                      WriteFault{"PermissionDenied", Call::kMakeTemporary, EACCES},
                      WriteFault{"PermissionsNotSet", Call::kChangeMode, EPERM},
                      WriteFault{"SyncFailed", Call::kSync, EIO},
                      // A large file is synced while it is written too: one
                      // failure then is not lost, though the last sync finds
                      // nothing more to report.
                      WriteFault{"SyncFailedOnceWhileWriting", Call::kSync, EIO, 0, 41 << 20, 1},
                      // The sync started by StartSync fails alone: the commit
                      // still fails.
                      WriteFault{"StartedSyncFailed", Call::kSync, EIO, 0, 11, 1, true},
                      WriteFault{"CloseFailed", Call::kClose, EIO},
                      WriteFault{"RenameFailed", Call::kRename, EIO}),
    [](const auto& info) { return info.param.name; });

// A device is written directly: one it may not open ends with the message.
TEST_F(AtomicFileTest, ADeviceThatCannotBeOpenedEndsWithTheMessage) {
  testing_support::FaultyFileSystem fs(Call::kOpen, EACCES);
  try {
    WriteFileAtomically("/dev/null", "/dev/null", "data", fs);
    FAIL();
  } catch (const FenrikError& e) {
    EXPECT_EQ(e.message(), CannotCreateMessage("/dev/null"));
  }
  EXPECT_EQ(fs.failures(), 1);
}

}  // namespace
}  // namespace fenrik
