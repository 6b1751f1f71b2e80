#include "logmodel/log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "logmodel/fenrik_error.h"
#include "testing/temporary_folder_fixture.h"

namespace fenrik {
namespace {

class LogFileTest : public testing_support::TemporaryFolderTest {};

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

}  // namespace
}  // namespace fenrik
