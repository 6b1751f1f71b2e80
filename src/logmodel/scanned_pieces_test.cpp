#include "logmodel/scanned_pieces.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/temporary_folder_fixture.h"
#include "testing/test_counted_lines.h"
#include "testing/test_random.h"

namespace fenrik {
namespace {

using Line = testing_support::CountedLine;

using testing_support::CountedLinesOf;

class ScannedPiecesTest : public testing_support::TemporaryFolderTest {
 protected:
  std::string Write(const std::string& bytes) { return TemporaryFolderTest::Write("log", bytes); }
};

// Some megabytes of lines of every length, a CR LF wherever a read may end,
// lines longer than a read buffer, no line end at the end: read on the
// calling thread and with the scan on a second thread, the lines and their
// counts are those of the whole text.
TEST_F(ScannedPiecesTest, LinesOfAllPiecesAreTheLinesOfTheFile) {
  std::string text;
  testing_support::TestRandom next(0x9E3779B97F4A7C15ull);
  while (text.size() < (size_t{5} << 20)) {
    const uint64_t x = next();
    const size_t length = x % 97 == 0 ? 700000 : x % 300;
    text.append(length, x % 3 == 0 ? '\x88' : 'a');
    text += x % 5 == 0 ? "\r" : x % 5 == 1 ? "\n" : "\r\n";
  }
  text += "last line";
  const std::string path = Write(text);
  const std::vector<Line> expected = CountedLinesOf(text);
  for (size_t threaded_from : {size_t{0}, size_t{1} << 40}) {
    std::vector<Line> lines;
    const bool ok = ForEachScannedLogPiece(
        path,
        [&](std::string_view piece, std::span<const ScannedLine> scanned) {
          for (const ScannedLine& line : scanned)
            lines.push_back({std::string(piece.substr(line.begin, line.end - line.begin)), line.chars});
        },
        threaded_from);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(lines == expected) << "threaded from " << threaded_from;
  }
}

TEST_F(ScannedPiecesTest, AnErrorOfTheCallerStopsTheReading) {
  const std::string path = Write(std::string(size_t{8} << 20, 'a') + "\r\n" + std::string(size_t{8} << 20, 'b'));
  int calls = 0;
  EXPECT_THROW(ForEachScannedLogPiece(
                   path,
                   [&](std::string_view, std::span<const ScannedLine>) {
                     ++calls;
                     throw std::runtime_error("stop");
                   },
                   0),
               std::runtime_error);
  EXPECT_EQ(calls, 1);
}

TEST_F(ScannedPiecesTest, FilesThatCannotBeOpenedFail) {
  for (const std::string& path : {(dir_ / "missing").string(), dir_.string()})
    EXPECT_FALSE(ForEachScannedLogPiece(path, [](std::string_view, std::span<const ScannedLine>) {}, 0)) << path;
}

}  // namespace
}  // namespace fenrik
