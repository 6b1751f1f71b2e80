#include "logmodel/log_pieces.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logmodel/log_lines.h"
#include "testing/temporary_folder_fixture.h"

namespace fenrik {
namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// The lines of the pieces one after the other; also checks that the pieces
// put together are the text and that none is empty.
std::vector<std::string> LinesOfPieces(const std::vector<std::string>& pieces, const std::string& whole) {
  std::vector<std::string> lines;
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    joined += piece;
    for (std::string& line : Lines(piece)) lines.push_back(std::move(line));
  }
  EXPECT_EQ(joined, whole);
  return lines;
}

class LogPiecesTest : public testing_support::TemporaryFolderTest {
 protected:
  std::string Write(const std::string& bytes) { return TemporaryFolderTest::Write("log", bytes); }
  std::vector<std::string> FilePieces(const std::string& path, bool& ok) {
    std::vector<std::string> pieces;
    ok = ForEachLogPiece(path, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
  }
};

// Texts whose line ends fall on and around the reader's buffer size (256 kB)
// and the pieces' size, with a CR LF split across them, a lone CR last in the
// buffer, a line longer than the buffer, and no line end at the end.
std::vector<std::string> Texts() {
  const size_t buffer = size_t{1} << 18;
  std::vector<std::string> texts;
  for (size_t at : {buffer - 2, buffer - 1, buffer, buffer + 1}) {
    for (const char* end : {"\r\n", "\r", "\n", "\n\r"}) {
      std::string text(at, 'a');
      for (size_t i = 70; i < at; i += 71) text[i] = '\n';
      text.replace(at - 1, 0, end);
      text += "tail\r\nlast";
      texts.push_back(text);
    }
  }
  texts.push_back(std::string(3 * buffer + 5, '\x88') + "\r\nshort\r\n");
  texts.push_back("\r\n\r\n");
  texts.push_back("one line");
  return texts;
}

TEST_F(LogPiecesTest, FilePiecesHoldTheLinesOfTheWholeFile) {
  for (const std::string& text : Texts()) {
    bool ok = false;
    const std::vector<std::string> pieces = FilePieces(Write(text), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(LinesOfPieces(pieces, text), Lines(text)) << text.size() << " bytes";
  }
}

TEST_F(LogPiecesTest, TextPiecesHoldTheLinesOfTheWholeText) {
  for (const std::string& text : Texts()) {
    for (size_t piece_size : {size_t{1}, size_t{64}, size_t{1} << 18}) {
      std::vector<std::string> pieces;
      ForEachTextPiece(text, [&](std::string_view piece) { pieces.emplace_back(piece); }, piece_size);
      EXPECT_EQ(LinesOfPieces(pieces, text), Lines(text)) << text.size() << " bytes by " << piece_size;
    }
  }
}

TEST_F(LogPiecesTest, EmptyFileHasNoPieces) {
  bool ok = false;
  EXPECT_TRUE(FilePieces(Write(""), ok).empty());
  EXPECT_TRUE(ok);
}

TEST_F(LogPiecesTest, FilesThatCannotBeReadFail) {
  bool ok = true;
  EXPECT_TRUE(FilePieces((dir_ / "missing").string(), ok).empty());
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_TRUE(FilePieces(dir_.string(), ok).empty());
  EXPECT_FALSE(ok);
}

TEST_F(LogPiecesTest, ReadsAPipeToItsEnd) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = std::string(300000, 'x') + "\r\n" + std::string(10, 'y') + "\r";
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ofstream(fifo, std::ios::binary) << text;
    ::_exit(0);
  }
  bool ok = false;
  const std::vector<std::string> pieces = FilePieces(fifo, ok);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(ok);
  EXPECT_EQ(LinesOfPieces(pieces, text), Lines(text));
}

}  // namespace
}  // namespace fenrik
