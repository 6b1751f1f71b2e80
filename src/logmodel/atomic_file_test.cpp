#include "logmodel/atomic_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "testing/faulty_file_system.h"

namespace fenrik {
namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fenrik-atomic-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteRaw(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  int EntryCount() const {
    int n = 0;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.' || (e->d_name[1] != '\0' && e->d_name[1] != '.');
    closedir(d);
    return n;
  }

  std::string dir_;
};

TEST_F(AtomicFileTest, ReplacesContentAndKeepsPermissions) {
  WriteRaw(Path("ids.txt"), "old");
  chmod(Path("ids.txt").c_str(), 0640);
  WriteFileAtomically(Path("ids.txt"), "ids.txt", "new content");
  EXPECT_EQ(Read(Path("ids.txt")), "new content");
  struct stat st;
  stat(Path("ids.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntryCount(), 1);  // no temporary file left
}

TEST_F(AtomicFileTest, AbandonedWriteLeavesTheOldFileWhole) {
  WriteRaw(Path("out.log"), "precious");
  {
    AtomicFileWriter writer(Path("out.log"), "out.log");
    writer.Write("half of it");
  }  // no Commit: the run failed
  EXPECT_EQ(Read(Path("out.log")), "precious");
  EXPECT_EQ(EntryCount(), 1);
}

// Sync writes the new content out without replacing the file: until Commit
// the old content stays, and a writer dropped after Sync leaves nothing.
TEST_F(AtomicFileTest, SyncedContentReplacesTheFileOnlyOnCommit) {
  WriteRaw(Path("ids.txt"), "old");
  {
    AtomicFileWriter writer(Path("ids.txt"), "ids.txt");
    writer.Write("synced");
    writer.Sync();
    EXPECT_EQ(Read(Path("ids.txt")), "old");
    EXPECT_EQ(EntryCount(), 2);  // the temporary file holds the new content
  }
  EXPECT_EQ(Read(Path("ids.txt")), "old");
  EXPECT_EQ(EntryCount(), 1);
  AtomicFileWriter writer(Path("ids.txt"), "ids.txt");
  writer.Write("new");
  writer.Sync();
  writer.Write(" and more");
  writer.Commit();
  EXPECT_EQ(Read(Path("ids.txt")), "new and more");
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(AtomicFileTest, SymbolicLinkStaysALink) {
  WriteRaw(Path("target.txt"), "old");
  ASSERT_EQ(symlink("target.txt", Path("link.txt").c_str()), 0);
  WriteFileAtomically(Path("link.txt"), "link.txt", "through the link");
  struct stat st;
  lstat(Path("link.txt").c_str(), &st);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Read(Path("target.txt")), "through the link");
}

TEST_F(AtomicFileTest, FailuresReportTheSystemsMessage) {
  try {
    WriteFileAtomically(Path("missing/folder/x.txt"), "x.txt", "data");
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
};

void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.name; }

class AtomicFileFaultTest : public AtomicFileTest, public ::testing::WithParamInterface<WriteFault> {};

// Whatever fails, the run ends with the system's message, the file that was
// there keeps its bytes, and no temporary file is left beside it.
TEST_P(AtomicFileFaultTest, EndsWithTheMessageAndLeavesTheFolderAsItWas) {
  const WriteFault& fault = GetParam();
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an existing file" : "a new file");
    if (existing) WriteRaw(Path("ids.txt"), "old");
    testing_support::FaultyFileSystem fs(fault.call, fault.error, fault.after);
    try {
      AtomicFileWriter writer(Path("ids.txt"), "ids.txt", FileSync::kEach, fs);
      for (size_t left = fault.size; left > 0;) {
        const size_t block = std::min<size_t>(left, 1 << 20);
        writer.Write(std::string(block, 'n'));
        left -= block;
      }
      writer.Commit();
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& e) {
      EXPECT_EQ(e.message(), CannotCreateMessage("ids.txt"));
    }
    EXPECT_GE(fs.failures(), 1);
    if (existing) {
      EXPECT_EQ(Read(Path("ids.txt")), "old");
      EXPECT_EQ(EntryCount(), 1);
      ::unlink(Path("ids.txt").c_str());
    } else {
      EXPECT_EQ(EntryCount(), 0);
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
