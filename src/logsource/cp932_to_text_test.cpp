/*
 * Tests Cp932ToText and ConvertFromCp932 in two ways: against what iconv and nkf make of the
 * sample logs, and against hand-written bytes for each encoding's own forms. Every expectation is
 * checked twice. It is checked once for the whole text in one call. It is checked again through
 * one writer fed in small blocks, so a character or CR LF split between two Add calls must come
 * out as it does in one go. InBlocks calls Add for each block and then Finish, which is the order
 * the writer needs.
 */
#include "logsource/cp932_to_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_paths.h"
#include "testing/tool_output.h"

namespace fenrik {
namespace {

using testing_support::ToolOutput;

// Gives the bytes of a u8 literal as a std::string, so UTF-8 expectations compare directly with
// the writer's output.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Slices `cp932` every `block` bytes; substr clamps the last slice, so 7 bytes in blocks of 3 go
// as 3, 3 and 1.
std::string InBlocks(std::string_view cp932, const TextForm& form, size_t block) {
  Cp932ToText writer(form);
  std::string out;
  // An empty text makes no Add call at all, so the empty-text case expects its byte order mark
  // from Finish alone.
  for (size_t at = 0; at < cp932.size(); at += block) writer.Add(cp932.substr(at, block), out);
  writer.Finish(out);
  return out;
}

// Defaults match TextForm's own, so Form(kUtf8) is UTF-8 with no mark, Windows look-alikes and CR
// LF.
TextForm Form(TextEncoding encoding, bool bom = false, bool jis = false, LineEnd line_end = LineEnd::kCrLf) {
  return {encoding, bom, jis, line_end};
}

// Written back in the form a tool made of a log, a log is what the tool made.
TEST(Cp932ToTextTest, TheSamplesWrittenBackAsTheToolsWroteThem) {
  // `bom` is prepended for the forms where the command's output has no mark of its own but the
  // form asks for one; plain iconv UTF-16 writes its own mark, so it gets "".
  struct Conversion {
    std::string command;
    TextForm form;
    std::string bom;  // bytes the tool's output starts with before the command's
  };
  const std::vector<Conversion> conversions = {
      {"iconv -f CP932 -t UTF-8", Form(TextEncoding::kUtf8), ""},
      {"iconv -f CP932 -t UTF-8", Form(TextEncoding::kUtf8, true), "\xEF\xBB\xBF"},
      {"nkf -x -S -w", Form(TextEncoding::kUtf8, false, true), ""},
      {"nkf -x -S -w -Lu", Form(TextEncoding::kUtf8, false, true, LineEnd::kLf), ""},
      {"iconv -f CP932 -t UTF-16", Form(TextEncoding::kUtf16Le, true), ""},
      {"iconv -f CP932 -t UTF-16BE", Form(TextEncoding::kUtf16Be, true), "\xFE\xFF"},
      {"iconv -f CP932 -t EUC-JP-MS", Form(TextEncoding::kEucJp), ""},
      {"nkf -x -S -e", Form(TextEncoding::kEucJp), ""},
      {"nkf -x -S -e -Lm", Form(TextEncoding::kEucJp, false, false, LineEnd::kCr), ""},
      {"nkf -x -S -j", Form(TextEncoding::kIso2022Jp), ""},
      {"nkf -x -s -Lu", Form(TextEncoding::kCp932, false, false, LineEnd::kLf), ""},
      {"nkf -x -s -Lm", Form(TextEncoding::kCp932, false, false, LineEnd::kCr), ""},
  };
  for (const char* sample : {"fsample1.log", "froom3.log", "foldpc.log"}) {
    const std::string log = testing_support::ReadWhole(testing_support::SamplePath(sample));
    for (const Conversion& conversion : conversions) {
      SCOPED_TRACE(std::string(sample) + " through " + conversion.command);
      // The bytes the tool made, mark included, are what the writer must reproduce from the CP932
      // log.
      const std::string made = conversion.bom + ToolOutput(conversion.command, log);
      // EXPECT_TRUE on == reports no whole log on a failure, as EXPECT_EQ would print both
      // strings.
      EXPECT_TRUE(ConvertFromCp932(log, conversion.form) == made);
      // Blocks of 1, 2 and 3 cut two-byte characters and CR LF at every offset; 4096 takes the
      // samples in a few large pieces.
      for (size_t block : {1, 2, 3, 4096}) EXPECT_TRUE(InBlocks(log, conversion.form, block) == made) << block;
    }
  }
}

TEST(Cp932ToTextTest, WritesEachEncodingsOwnForms) {
  struct Case {
    std::string name;
    std::string cp932;
    TextForm form;
    std::string bytes;
  };
  // In the EUC-JP kana case, ｱ goes out with the 0x8E prefix in two bytes, and the IBM extension
  // with the 0x8F prefix in three. In the ISO-2022-JP cases, every change of set is an escape, and
  // ESC ( B comes back before the tab and at the end. A CR at the end is held in case an LF
  // follows in the next block, then written as is.
  const std::vector<Case> cases = {
      {"UTF-8, Windows look-alikes", "～￥", Form(TextEncoding::kUtf8), Utf8(u8"\uFF5E\uFFE5")},
      {"UTF-8, JIS look-alikes", "～￥―", Form(TextEncoding::kUtf8, false, true), Utf8(u8"\u301C\u00A5\u2014")},
      {"UTF-8, bytes that are no CP932", "a\x81" " b\xFF", Form(TextEncoding::kUtf8), Utf8(u8"a\uFFFD b\uFFFD")},
      {"UTF-16LE with BOM", "aあ", Form(TextEncoding::kUtf16Le, true), std::string("\xFF\xFE" "a\x00\x42\x30", 6)},
      {"UTF-16BE", "aあ", Form(TextEncoding::kUtf16Be), std::string("\x00" "a\x30\x42", 4)},
      {"UTF-8 BOM of an empty text", "", Form(TextEncoding::kUtf8, true), "\xEF\xBB\xBF"},
      {"EUC-JP kana, row 13, NEC-selected, IBM", "ｱ①\xED\x40\xFA\x40", Form(TextEncoding::kEucJp),
       "\x8E\xB1\xAD\xA1\xF9\xA1\x8F\xF3\xF3"},
      {"EUC-JP user-defined", "\xF0\x40\xF5\x40", Form(TextEncoding::kEucJp), "\xF5\xA1\x8F\xF5\xA1"},
      {"EUC-JP, bytes that are no CP932", "a\x81" " b\xA0", Form(TextEncoding::kEucJp), "a\xA2\xAE b\xA2\xAE"},
      {"ISO-2022-JP sets, back to ASCII before controls and at the end", "aあｱい\tう", Form(TextEncoding::kIso2022Jp),
       "a\x1B$B$\"\x1B(I1\x1B$B$$\x1B(B\t\x1B$B$&\x1B(B"},
      {"ISO-2022-JP NEC row 13 and IBM extensions", "①\xFA\x40", Form(TextEncoding::kIso2022Jp),
       "\x1B$B-!\x1B$(Dss\x1B(B"},
      {"ISO-2022-JP, what it has no code for", "\xF0\x40", Form(TextEncoding::kIso2022Jp), "\x1B$B\".\x1B(B"},
      {"line ends: CR LF to LF, lone ones stay", "a\r\nb\rc\nd\r\n", Form(TextEncoding::kCp932, false, false, LineEnd::kLf),
       "a\nb\rc\nd\n"},
      {"line ends: CR LF to CR", "a\r\n\r\n", Form(TextEncoding::kCp932, false, false, LineEnd::kCr), "a\r\r"},
      {"line ends in UTF-16", "a\r\n", Form(TextEncoding::kUtf16Le, false, false, LineEnd::kLf),
       std::string("a\x00\n\x00", 4)},
      {"a CR at the end stays", "a\r", Form(TextEncoding::kCp932, false, false, LineEnd::kLf), "a\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertFromCp932(c.cp932, c.form), c.bytes);
    // One, two and three bytes per block, so each short case is cut at every position.
    for (size_t block = 1; block <= 3; ++block) EXPECT_EQ(InBlocks(c.cp932, c.form, block), c.bytes) << block;
  }
}

}  // namespace
}  // namespace fenrik
