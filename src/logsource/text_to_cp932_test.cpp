/*
 * Checks TextToCp932 and ConvertToCp932 from four sides: real sample logs sent through external
 * converters must come back as they were, invalid or unmappable input must become 〓 with the right
 * count and first offset, single characters must land on the expected CP932 codes, and look-alike
 * use must be counted. Most cases are also run through InBlocks. There the converter receives the
 * input in small pieces, so characters and escape sequences are cut at every block edge. The
 * converter must then carry the cut-off start across Add calls and finish it in Finish.
 */
#include "logsource/text_to_cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_paths.h"
#include "testing/tool_output.h"

namespace fenrik {
namespace {

using testing_support::ToolOutput;

// The string is built up to the first NUL, so a u8 literal with an embedded NUL would come out cut
// short.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Reads the named sample log whole, as raw bytes.
std::string Sample(const char* name) { return testing_support::ReadWhole(testing_support::SamplePath(name)); }

// Replaces each CRLF pair with `line_end` and leaves a lone CR or LF as it is; for example,
// "a\r\nb" with "\n" gives "a\nb". The sample logs use CRLF, and some commands rewrite line ends,
// so the expected text has to match.
std::string WithLineEnds(std::string text, const std::string& line_end) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      out += line_end;
      // Steps past the CR; the loop's own ++i then steps past the LF.
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The conversion block by block, `block` bytes at a time.
Cp932Text InBlocks(std::string_view bytes, TextEncoding encoding, size_t block) {
  // Does what ConvertToCp932 does, but through repeated Add calls, so the pending-bytes path is
  // exercised.
  TextToCp932 converter(encoding);
  Cp932Text result;
  // substr clamps the last block: 10 bytes in blocks of 4 are added as 4, 4 and 2 bytes.
  for (size_t at = 0; at < bytes.size(); at += block) converter.Add(bytes.substr(at, block), result.text);
  converter.Finish(result.text);
  result.replaced = converter.replaced();
  result.first_replaced = converter.first_replaced();
  return result;
}

// Each sample is sent through each command in the table. Converting the result back must give the
// sample again, with its CRLF replaced by the line end that command leaves, and with nothing
// replaced.
TEST(TextToCp932Test, TheSamplesComeBackFromWhatTheToolsMadeOfThem) {
  struct Conversion {
    std::string command;
    TextEncoding encoding;
    size_t bom;               // bytes of byte order mark before the text
    std::string line_end;     // the line ends the command leaves
  };
  // `bom` says how many bytes of byte order mark the table expects before the text; only the plain
  // UTF-16 command is given one, and its output is read as little-endian.
  const std::vector<Conversion> conversions = {
      {"iconv -f CP932 -t UTF-8", TextEncoding::kUtf8, 0, "\r\n"},
      {"nkf -x -S -w", TextEncoding::kUtf8, 0, "\r\n"},  // WAVE DASH and the like
      {"nkf -x -S -w -Lu", TextEncoding::kUtf8, 0, "\n"},
      {"iconv -f CP932 -t UTF-16", TextEncoding::kUtf16Le, 2, "\r\n"},
      {"iconv -f CP932 -t UTF-16BE", TextEncoding::kUtf16Be, 0, "\r\n"},
      {"iconv -f CP932 -t EUC-JP-MS", TextEncoding::kEucJp, 0, "\r\n"},
      {"nkf -x -S -e", TextEncoding::kEucJp, 0, "\r\n"},
      {"nkf -x -S -e -Lm", TextEncoding::kEucJp, 0, "\r"},
      {"nkf -x -S -j", TextEncoding::kIso2022Jp, 0, "\r\n"},
  };
  for (const char* sample : {"fsample1.log", "froom3.log", "foldpc.log"}) {
    const std::string log = Sample(sample);
    for (const Conversion& conversion : conversions) {
      SCOPED_TRACE(std::string(sample) + " through " + conversion.command);
      const std::string bytes = ToolOutput(conversion.command, log);
      // The mark is dropped first, because the converter takes only the text after it.
      const Cp932Text read = ConvertToCp932(std::string_view(bytes).substr(conversion.bom), conversion.encoding);
      // EXPECT_TRUE on == reports only pass or fail, whereas EXPECT_EQ would print both whole logs
      // on failure.
      EXPECT_TRUE(read.text == WithLineEnds(log, conversion.line_end));
      EXPECT_EQ(read.replaced, 0u);
      // Block by block, the same (blocks that cut characters and escapes).
      for (size_t block : {1, 3, 7, 4096}) {
        // Blocks of 1, 3 and 7 bytes cut multi-byte characters and escape sequences at many
        // offsets. Blocks of 4096 cut far fewer, yet every size must give the same text.
        const Cp932Text blocks = InBlocks(std::string_view(bytes).substr(conversion.bom), conversion.encoding, block);
        EXPECT_TRUE(blocks.text == read.text) << "blocks of " << block;
      }
    }
  }
}

// Each case gives the exact CP932 output, the number of 〓 written and the offset of the first one.
// All three must also hold when the input arrives in blocks of 1 to 4 bytes.
TEST(TextToCp932Test, InvalidBytesAndCharactersBeyondCp932BecomeGeta) {
  struct Case {
    std::string name;
    TextEncoding encoding;
    std::string bytes;
    std::string cp932;
    size_t replaced;
    size_t first;  // offset in the CP932 text of the first 〓
  };
  // This matches first_replaced when no 〓 was written.
  const size_t none = std::string::npos;
  // Offsets count CP932 bytes. In the emoji case the four kana take two bytes each, so the first 〓
  // sits at offset 8.
  const std::vector<Case> cases = {
      {"UTF-8, one invalid byte", TextEncoding::kUtf8, "ab\xFF" "c", "ab〓c", 1, 2},
      {"UTF-8, a character cut off at the end", TextEncoding::kUtf8, "a\xE3\x81", "a〓", 1, 1},
      {"UTF-8, a lead without its continuation", TextEncoding::kUtf8, "\xE3\x81" "A", "〓A", 1, 0},
      {"UTF-8, continuation bytes alone", TextEncoding::kUtf8, "\x80\x80", "〓〓", 2, 0},
      {"UTF-8, an overlong form", TextEncoding::kUtf8, "\xC0\xAF", "〓〓", 2, 0},
      {"UTF-8, a surrogate", TextEncoding::kUtf8, "\xED\xA0\x80", "〓", 1, 0},
      {"UTF-8, an overlong form of three bytes", TextEncoding::kUtf8, "\xE0\x80\xAF" "a", "〓a", 1, 0},
      {"UTF-8, an emoji", TextEncoding::kUtf8, Utf8(u8"よろしく\U0001F600!"), "よろしく〓!", 1, 8},
      {"UTF-8, a Latin letter CP932 has not", TextEncoding::kUtf8, Utf8(u8"caf\u00E9"), "caf〓", 1, 3},
      {"UTF-8, two in different places", TextEncoding::kUtf8, Utf8(u8"a\u00E9\r\nb\u00E9"), "a〓\r\nb〓", 2, 1},
      {"UTF-16LE, a high surrogate alone", TextEncoding::kUtf16Le, std::string("\x00\xD8" "a\x00", 4), "〓a", 1, 0},
      {"UTF-16LE, a low surrogate alone", TextEncoding::kUtf16Le, std::string("a\x00\x00\xDC", 4), "a〓", 1, 1},
      {"UTF-16LE, an emoji", TextEncoding::kUtf16Le, std::string("\x3D\xD8\x00\xDE" "a\x00", 6), "〓a", 1, 0},
      {"UTF-16LE, an odd byte at the end", TextEncoding::kUtf16Le, std::string("a\x00" "b", 3), "a〓", 1, 1},
      {"UTF-16BE", TextEncoding::kUtf16Be, std::string("\x30\x42\x00" "a", 4), "あa", 0, none},
      {"EUC-JP, a byte no character starts with", TextEncoding::kEucJp, "a\x80" "b", "a〓b", 1, 1},
      {"EUC-JP, an unassigned row", TextEncoding::kEucJp, "\xA9\xA1", "〓", 1, 0},
      {"EUC-JP, kana shift without kana", TextEncoding::kEucJp, "\x8E" "A", "〓A", 1, 0},
      {"EUC-JP, a lead at the end", TextEncoding::kEucJp, "\xA4\xA2\xA4", "あ〓", 1, 2},
      {"EUC-JP, a supplementary character CP932 has not", TextEncoding::kEucJp, "\x8F\xB0\xA1", "〓", 1, 0},
      {"ISO-2022-JP, a byte above 0x7F", TextEncoding::kIso2022Jp, "a\xA4" "b", "a〓b", 1, 1},
      {"ISO-2022-JP, an unassigned row", TextEncoding::kIso2022Jp, "\x1B$B)!\x1B(B", "〓", 1, 0},
      {"ISO-2022-JP, a pair cut off", TextEncoding::kIso2022Jp, "\x1B$B$\"$", "あ〓", 1, 2},
      {"ISO-2022-JP, kana beyond its range", TextEncoding::kIso2022Jp, "\x1B(I`\x1B(B", "〓", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Cp932Text read = ConvertToCp932(c.bytes, c.encoding);
    EXPECT_EQ(read.text, c.cp932);
    EXPECT_EQ(read.replaced, c.replaced);
    EXPECT_EQ(read.first_replaced, c.first);
    // Blocks of up to four bytes cut every character shorter than five at each inner position.
    // first_replaced must still be an offset into the whole output, not into the current block.
    for (size_t block = 1; block <= 4; ++block) {
      const Cp932Text blocks = InBlocks(c.bytes, c.encoding, block);
      EXPECT_EQ(blocks.text, c.cp932) << "blocks of " << block;
      EXPECT_EQ(blocks.replaced, c.replaced) << "blocks of " << block;
      EXPECT_EQ(blocks.first_replaced, c.first) << "blocks of " << block;
    }
  }
}

// Checks the exact output bytes for characters with more than one Unicode form, kana, NUL, the
// rows and sets specific to each encoding, ISO-2022-JP escape handling, and CP932 passing through
// unchanged. The text is the only thing compared.
TEST(TextToCp932Test, TheCharactersOfEachEncodingThatNeedCare) {
  struct Case {
    std::string name;
    TextEncoding encoding;
    std::string bytes;
    std::string cp932;
  };
  // Inputs containing NUL bytes are built with an explicit length, because a plain literal would
  // end at the first NUL.
  const std::vector<Case> cases = {
      // CP932, not JIS: both look-alikes of ～ are 0x81 0x60, and so on.
      {"WAVE DASH", TextEncoding::kUtf8, Utf8(u8"\u301C\uFF5E"), "\x81\x60\x81\x60"},
      {"MINUS SIGN", TextEncoding::kUtf8, Utf8(u8"\u2212\uFF0D"), "\x81\x7C\x81\x7C"},
      {"DOUBLE VERTICAL LINE", TextEncoding::kUtf8, Utf8(u8"\u2016\u2225"), "\x81\x61\x81\x61"},
      {"EM DASH", TextEncoding::kUtf8, Utf8(u8"\u2014\u2015"), "\x81\x5C\x81\x5C"},
      {"YEN SIGN, not the backslash", TextEncoding::kUtf8, Utf8(u8"\u00A5\uFFE5\\"), "\x81\x8F\x81\x8F\\"},
      {"OVERLINE, not the tilde", TextEncoding::kUtf8, Utf8(u8"\u203E\uFFE3~"), "\x81\x50\x81\x50~"},
      {"BROKEN BAR", TextEncoding::kUtf8, Utf8(u8"\u00A6\uFFE4"), "\xFA\x55\xFA\x55"},
      {"CENT, POUND, NOT", TextEncoding::kUtf8, Utf8(u8"\u00A2\u00A3\u00AC"), "\x81\x91\x81\x92\x81\xCA"},
      {"half-width kana", TextEncoding::kUtf8, Utf8(u8"\uFF9B\uFF78\uFF9E"), "ﾛｸﾞ"},
      {"NUL stays", TextEncoding::kUtf16Le, std::string("\x00\x00", 2), std::string("\0", 1)},
      // EUC-JP: NEC row 13, the NEC-selected rows 89-92 as nkf writes them,
      // the IBM extensions in the supplementary set as eucJP-ms has them, and
      // the user-defined rows.
      {"EUC-JP kana", TextEncoding::kEucJp, "\xA4\xA2\x8E\xB1", "あｱ"},
      {"EUC-JP NEC row 13", TextEncoding::kEucJp, "\xAD\xA1\xAD\xF0", "\x87\x40\x87\x90"},
      {"EUC-JP NEC-selected rows", TextEncoding::kEucJp, "\xF9\xA1\xFC\xFE", "\xED\x40\xEE\xFC"},
      {"EUC-JP IBM extensions", TextEncoding::kEucJp, "\x8F\xF3\xF3\x8F\xD4\xE3", "\xFA\x40\xFA\x5C"},
      {"EUC-JP user-defined rows", TextEncoding::kEucJp, "\xF5\xA1\xFE\xFE\x8F\xF5\xA1", "\xF0\x40\xF4\xFC\xF5\x40"},
      // ISO-2022-JP: the sets, NEC row 13, the shifts, and what is not a set.
      {"ISO-2022-JP sets", TextEncoding::kIso2022Jp, "a\x1B$B$\"\x1B(I1\x1B(Jc\x1B$@$$\x1B(B", "aあｱcい"},
      {"ISO-2022-JP NEC row 13", TextEncoding::kIso2022Jp, "\x1B$B-!-p\x1B(B", "\x87\x40\x87\x90"},
      {"ISO-2022-JP JIS X 0212", TextEncoding::kIso2022Jp, "\x1B$(Dss\x1B(B", "\xFA\x40"},
      {"ISO-2022-JP shift out and in", TextEncoding::kIso2022Jp, "\x0E" "1\x0F" "1", "ｱ1"},
      {"ISO-2022-JP blanks in a two-byte set", TextEncoding::kIso2022Jp, "\x1B$B$\" $\"\x1B(B", "あ あ"},
      {"ISO-2022-JP line start in ASCII", TextEncoding::kIso2022Jp, "\x1B$B$\"\r\n$\"", "あ\r\n$\""},
      {"ISO-2022-JP other escapes stay", TextEncoding::kIso2022Jp, "\x1B[0mx", "\x1B[0mx"},
      // CP932 passes as it is, invalid bytes too.
      {"CP932", TextEncoding::kCp932, "\x82\xA0\xFF\x81", "\x82\xA0\xFF\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertToCp932(c.bytes, c.encoding).text, c.cp932);
  }
}

// CP932 gives some characters two codes (NEC row 13 and NEC-selected IBM
// extensions beside JIS and IBM codes). Through Unicode they are one; which
// code comes back depends on the converter that wrote the log.
TEST(TextToCp932Test, WhichOfCp932sDuplicateCodesComesBack) {
  struct Tool {
    std::string command;
    TextEncoding encoding;
  };
  // The tools are listed in the order that each Row's `back` follows.
  const std::vector<Tool> tools = {
      {"iconv -f CP932 -t UTF-8", TextEncoding::kUtf8},   {"iconv -f CP932 -t EUC-JP-MS", TextEncoding::kEucJp},
      {"nkf -x -S -e", TextEncoding::kEucJp},             {"nkf -x -S -j", TextEncoding::kIso2022Jp},
      {"nkf -x -S -w", TextEncoding::kUtf8},
  };
  struct Row {
    std::string code;
    std::vector<std::string> back;  // by tool, in the order above
  };
  // Each row pairs one CP932 code with the code expected back through each tool in turn. The
  // expected code differs between tools, because each converter maps the duplicate codes to
  // Unicode in its own way.
  const std::vector<Row> rows = {
      {"\x87\x90", {"\x81\xE0", "\x81\xE0", "\x87\x90", "\x87\x90", "\x81\xE0"}},  // ≒ of NEC row 13
      {"\xED\x40", {"\xFA\x5C", "\xFA\x5C", "\xED\x40", "\xED\x40", "\xFA\x5C"}},  // 纊, NEC-selected
      {"\xFA\x5C", {"\xFA\x5C", "\xFA\x5C", "\xED\x40", "\xED\x40", "\xFA\x5C"}},  // 纊, IBM
      {"\xFA\x40", {"\xFA\x40", "\xFA\x40", "\xEE\xEF", "\xEE\xEF", "\xFA\x40"}},  // ⅰ, IBM
      {"\xEE\xEF", {"\xFA\x40", "\xFA\x40", "\xEE\xEF", "\xEE\xEF", "\xFA\x40"}},  // ⅰ, NEC-selected
      {"\xFA\x4A", {"\x87\x54", "\x87\x54", "\x87\x54", "\x87\x54", "\x87\x54"}},  // Ⅰ, IBM
      {"\xEE\xF9", {"\x81\xCA", "\x81\xCA", "\xEE\xF9", "\xEE\xF9", "\x81\xCA"}},  // ￢, NEC-selected
      {"\xFA\x54", {"\x81\xCA", "\x81\xCA", "\x81\xCA", "\x81\xCA", "\x81\xCA"}},  // ￢, IBM
  };
  for (const Row& row : rows) {
    for (size_t k = 0; k < tools.size(); ++k) {
      SCOPED_TRACE(::testing::PrintToString(row.code) + " through " + tools[k].command);
      // ToolOutput converts the CP932 code into the tool's encoding, and ConvertToCp932 reads the
      // result back.
      EXPECT_EQ(ConvertToCp932(ToolOutput(tools[k].command, row.code), tools[k].encoding).text, row.back[k]);
    }
  }
}

// Per the expectations below, U+301C and U+2212 count as JIS style and U+FF5E as Windows style.
// Two FF5E against one 301C does not prefer JIS style, while two JIS-style against one
// Windows-style does.
TEST(TextToCp932Test, CountsTheLookalikesOfEachKind) {
  const Cp932Text windows = ConvertToCp932(Utf8(u8"\uFF5E\uFF5E\u301C"), TextEncoding::kUtf8);
  EXPECT_FALSE(windows.lookalikes.PrefersJisStyle());
  const Cp932Text jis = ConvertToCp932(Utf8(u8"\u301C\u2212\uFF5E"), TextEncoding::kUtf8);
  EXPECT_TRUE(jis.lookalikes.PrefersJisStyle());
  EXPECT_EQ(jis.lookalikes.jis_style, 2u);
  EXPECT_EQ(jis.lookalikes.windows_style, 1u);
}

}  // namespace
}  // namespace fenrik
