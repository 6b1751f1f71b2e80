#include "logmodel/log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "testing/faulty_file_system.h"
#include "testing/temporary_folder_fixture.h"

namespace fenrik {
namespace {

class LogFileTest : public testing_support::TemporaryFolderTest {};

// The descriptors this process has open.
size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Small files go to an ordinary buffer, large ones to a mapped one; both
// must hold exactly the file's bytes, NUL bytes and all.
TEST_F(LogFileTest, ReadsEveryByteOfSmallAndLargeFiles) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{(1 << 20) - 1}, size_t{1 << 20},
                      size_t{3 * (1 << 20) + 17}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    const std::string path = Write("f.log", bytes);
    const LogFile file = LogFile::Read(path, "f.log");
    EXPECT_EQ(file.size(), size);
    EXPECT_TRUE(file.bytes() == bytes) << size << " bytes";
  }
}

TEST_F(LogFileTest, KeepsItsBytesWhenMoved) {
  const std::string bytes(2 << 20, 'x');
  LogFile first = LogFile::Read(Write("a.log", bytes), "a.log");
  LogFile second = std::move(first);
  EXPECT_EQ(second.bytes(), bytes);
  LogFile third = LogFile::Read(Write("b.log", "short"), "b.log");
  third = std::move(second);
  EXPECT_EQ(third.bytes(), bytes);
}

TEST_F(LogFileTest, AMissingFileOrAFolderCannotBeOpened) {
  LogFile file;
  EXPECT_FALSE(LogFile::TryRead((dir_ / "missing.log").string(), file));
  EXPECT_FALSE(LogFile::TryRead(dir_.string(), file));
  EXPECT_THROW(LogFile::Read((dir_ / "missing.log").string(), "missing.log"), FenrikError);
}

// The file is opened and read through the file system it is given: a
// failure of either ends the reading with the message naming the file, and
// nothing is left open.
TEST_F(LogFileTest, AFailedOpenOrReadEndsWithTheMessage) {
  using Call = testing_support::FaultyFileSystem::Call;
  const std::string path = Write("f.log", std::string(3 << 20, 'x'));
  struct Fault {
    const char* what;
    Call call;
    int after;
  } faults[] = {
      {"open", Call::kOpenForReading, 0},
      {"first read", Call::kRead, 0},
      {"read of the end", Call::kRead, 1},
  };
  const size_t open_before = OpenDescriptors();
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    testing_support::FaultyFileSystem fs(fault.call, EIO, fault.after);
    try {
      LogFile::Read(path, "f.log", fs);
      ADD_FAILURE() << "no error";
    } catch (const FenrikError& e) {
      EXPECT_EQ(e.message(), CannotOpenMessage("f.log"));
    }
    EXPECT_EQ(fs.failures(), 1);
    EXPECT_EQ(OpenDescriptors(), open_before);
  }
  // The same file system reads the file once it no longer fails.
  testing_support::FaultyFileSystem once(Call::kRead, EIO, 0, 1);
  LogFile file;
  EXPECT_FALSE(LogFile::TryRead(path, file, once));
  EXPECT_TRUE(LogFile::TryRead(path, file, once));
  EXPECT_EQ(file.size(), size_t{3} << 20);
}

}  // namespace
}  // namespace fenrik
