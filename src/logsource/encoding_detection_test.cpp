/*
 * Tests DetectEncoding, ChooseEncoding, DetectionStart and ByteOrderMarkSize. The inputs are a few
 * CP932 lines, what iconv and nkf make of them and of the sample logs, and hand-built texts that
 * could pass for another encoding. The literals are CP932 bytes, so each ToolOutput command
 * converts from CP932. A result is compared on its encoding, its byte order mark and whether it
 * was recognised.
 */
#include "logsource/encoding_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_paths.h"
#include "testing/tool_output.h"

namespace fenrik {
namespace {

using testing_support::ToolOutput;

// A few lines of a forum log (the source is compiled with CP932 literals).
const std::string kLog =
    "00001/65000 KBB86955  のんびり屋       オフ会のお知らせ\r\n"
    "(58)   99/12/20 21:00\r\n"
    "私の環境では 28800bps で接続しています。また何かあったら教えてください。\r\n";
// The same with NEC special characters (row 13) in a body line.
const std::string kLogWithNecSpecials = kLog + "①②③ ㈱ №１ ≒ ∑ の件、よろしくお願いします。\r\n";
// Every byte beyond ASCII here is 0xA1-0xDF, which EUC-JP can read in pairs; the cases below still
// expect CP932.
const std::string kHalfWidthKana = "ｺﾝﾆﾁﾊ ﾃｽﾄﾃﾞｽ\r\nｱｲｳｴ\r\nﾛｸﾞﾉﾐﾅｵｼ\r\n";
// No byte above 0x7F, so DetectionStart finds nothing here. Each copy is 63 bytes, so 3000 copies
// are 189000 bytes, far beyond the 65536 of kDetectionSpan.
const std::string kAscii = "- FSAMPLE MES(10) 99/12/20 -\r\n00001/65000 KBB86955  Ken  test\r\n";

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
// Concatenates `times` copies; zero gives an empty string.
std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += text;
  return out;
}

// The usual results: no byte order mark, and an encoding that fits.
constexpr DetectedEncoding kCp932{TextEncoding::kCp932, false, true};
constexpr DetectedEncoding kUtf8{TextEncoding::kUtf8, false, true};
constexpr DetectedEncoding kEucJp{TextEncoding::kEucJp, false, true};
constexpr DetectedEncoding kIso2022Jp{TextEncoding::kIso2022Jp, false, true};

struct Case {
  std::string name;
  std::string bytes;
  DetectedEncoding expected;
};

TEST(EncodingDetectionTest, FindsTheEncodingOfLogsAndOfTheCasesThatMislead) {
  // Far more ASCII than the detection span, then one word of Japanese.
  const std::string long_ascii = Repeated(kAscii, 3000);
  // "CP932 after BOM-like bytes" expects CP932 because the UTF-8 mark counts only when what
  // follows scores as UTF-8. The terminal escapes are ESC [, which is no designation, so the
  // detection passes over them. The few NULs are far under the tenth of all units the UTF-16 zero
  // test needs. In "no encoding fits", every line holds 0x80, 0xA0 and 0xFF, so the result is
  // CP932 with recognised false.
  const std::vector<Case> cases = {
      {"empty", "", kCp932},
      {"ASCII only", kAscii, kCp932},
      {"CP932 log", kLog, kCp932},
      {"UTF-8", ToolOutput("iconv -f CP932 -t UTF-8", kLog), kUtf8},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + ToolOutput("iconv -f CP932 -t UTF-8", kLog),
       {TextEncoding::kUtf8, true, true}},
      {"UTF-16 with BOM (little-endian, as iconv writes it)", ToolOutput("iconv -f CP932 -t UTF-16", kLog),
       {TextEncoding::kUtf16Le, true, true}},
      {"UTF-16BE with BOM", "\xFE\xFF" + ToolOutput("iconv -f CP932 -t UTF-16BE", kLog),
       {TextEncoding::kUtf16Be, true, true}},
      {"UTF-16LE without BOM", ToolOutput("iconv -f CP932 -t UTF-16LE", kLog),
       {TextEncoding::kUtf16Le, false, true}},
      {"EUC-JP by iconv", ToolOutput("iconv -f CP932 -t EUC-JP-MS", kLog), kEucJp},
      {"EUC-JP by nkf", ToolOutput("nkf -x -S -e", kLog), kEucJp},
      {"ISO-2022-JP by nkf", ToolOutput("nkf -x -S -j", kLog), kIso2022Jp},
      {"ISO-2022-JP by iconv", ToolOutput("iconv -f CP932 -t ISO-2022-JP", kLog), kIso2022Jp},
      // Short logs: one line, one word.
      {"short CP932", "テスト\r\n", kCp932},
      {"short UTF-8", Utf8(u8"テスト\r\n"), kUtf8},
      {"short EUC-JP", ToolOutput("nkf -x -S -e", "テスト\r\n"), kEucJp},
      {"short ISO-2022-JP", ToolOutput("nkf -x -S -j", "テスト\r\n"), kIso2022Jp},
      {"one CP932 kanji", "猫", kCp932},
      // Nearly all ASCII: the Japanese comes after more than a detection span of ASCII.
      {"nearly all ASCII, CP932", long_ascii + "おわり\r\n", kCp932},
      {"nearly all ASCII, UTF-8", long_ascii + Utf8(u8"おわり\r\n"), kUtf8},
      {"nearly all ASCII, EUC-JP", long_ascii + ToolOutput("nkf -x -S -e", "おわり\r\n"), kEucJp},
      {"nearly all ASCII, ISO-2022-JP", long_ascii + ToolOutput("nkf -x -S -j", "おわり\r\n"), kIso2022Jp},
      // CP932 of half-width kana only: every byte 0xA1-0xDF, which EUC-JP
      // reads in pairs (and "ｱｲｳｴ" pairs up without an error).
      {"CP932 of half-width kana only", kHalfWidthKana, kCp932},
      {"CP932 of half-width kana in pairs only", "ｱｲｳｴ\r\nｶｷｸｹ\r\n", kCp932},
      // EUC-JP with NEC special characters, as both converters write them.
      {"EUC-JP with NEC specials by nkf", ToolOutput("nkf -x -S -e", kLogWithNecSpecials), kEucJp},
      {"EUC-JP with NEC specials by iconv", ToolOutput("iconv -f CP932 -t EUC-JP-MS", kLogWithNecSpecials), kEucJp},
      {"ISO-2022-JP with NEC specials by nkf", ToolOutput("nkf -x -S -j", kLogWithNecSpecials), kIso2022Jp},
      // UTF-8 with one byte that is not UTF-8 (a Latin-1 one, say).
      {"UTF-8 with one invalid byte",
       ToolOutput("iconv -f CP932 -t UTF-8", kLog) + "caf\xE9\r\n" + ToolOutput("iconv -f CP932 -t UTF-8", kLog),
       kUtf8},
      {"UTF-8 with an emoji added", ToolOutput("iconv -f CP932 -t UTF-8", kLog) + Utf8(u8"よろしく\U0001F600\r\n"),
       kUtf8},
      // A CP932 log that starts with the bytes of a UTF-8 BOM.
      {"CP932 after BOM-like bytes", "\xEF\xBB\xBF" + kLog, kCp932},
      // A damaged capture: stray NUL bytes in a noisy line.
      {"CP932 with stray NUL bytes", kLog + std::string("ﾉｲｽﾞ\0\0\0*\r\n", 11) + kLog, kCp932},
      // Terminal escapes are no ISO-2022-JP.
      {"CP932 with terminal escapes", "\x1B[2J\x1B[0m" + kLog, kCp932},
      // Bytes no encoding reads: read as CP932, but not recognised.
      {"no encoding fits", Repeated("abc\x80\xA0\xFF\r\n", 20), {TextEncoding::kCp932, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DetectedEncoding found = DetectEncoding(c.bytes);
    // Comparing names makes a failure print the encodings readably rather than as enum values.
    EXPECT_EQ(TextEncodingName(found.encoding), TextEncodingName(c.expected.encoding));
    EXPECT_EQ(found.bom, c.expected.bom);
    EXPECT_EQ(found.recognised, c.expected.recognised);
  }
}

TEST(EncodingDetectionTest, TheSamplesAsTheToolsConvertThem) {
  struct Conversion {
    std::string command;
    DetectedEncoding expected;
  };
  // "cat" leaves the sample as it is. "nkf -S -w" without -x turns half-width kana full-width, so
  // it tests UTF-8 with only wide characters. The -Lu and -Lm forms change only line ends.
  const std::vector<Conversion> conversions = {
      {"cat", kCp932},
      {"iconv -f CP932 -t UTF-8", kUtf8},
      {"nkf -x -S -w", kUtf8},
      {"nkf -S -w", kUtf8},  // half-width kana made full-width: still UTF-8
      {"iconv -f CP932 -t UTF-16", {TextEncoding::kUtf16Le, true, true}},
      {"iconv -f CP932 -t EUC-JP-MS", kEucJp},
      {"nkf -x -S -e", kEucJp},
      {"nkf -x -S -j", kIso2022Jp},
      {"nkf -x -s -Lu", kCp932},
      {"nkf -x -w -Lu", kUtf8},
      {"nkf -x -e -Lm", kEucJp},
  };
  for (const char* sample : {"fsample1.log", "froom3.log", "foldpc.log"}) {
    const std::string log = testing_support::ReadWhole(testing_support::SamplePath(sample));
    // Stops on an unreadable sample: an empty log detects as CP932 and would pass the "cat" case
    // without testing anything.
    ASSERT_FALSE(log.empty());
    for (const Conversion& conversion : conversions) {
      SCOPED_TRACE(std::string(sample) + " through " + conversion.command);
      EXPECT_EQ(DetectEncoding(ToolOutput(conversion.command, log)), conversion.expected);
    }
  }
}

TEST(EncodingDetectionTest, AChosenReadingOverridesTheDetection) {
  const std::string utf16le = ToolOutput("iconv -f CP932 -t UTF-16LE", kLog);
  const std::string utf16be = ToolOutput("iconv -f CP932 -t UTF-16BE", kLog);
  struct Choice {
    std::string name;
    std::string bytes;
    InputEncoding choice;
    DetectedEncoding expected;
  };
  // The choice overrides the bytes: EUC-JP bytes are read as CP932, and ASCII is read as
  // ISO-2022-JP. For the empty text, the zero count gives 0 because there are fewer than two
  // units, and "!= 2" turns that into little-endian.
  const std::vector<Choice> choices = {
      {"auto", kLog, InputEncoding::kAuto, kCp932},
      {"CP932 for EUC-JP bytes", ToolOutput("nkf -x -S -e", kLog), InputEncoding::kCp932, kCp932},
      {"EUC-JP for half-width kana", kHalfWidthKana, InputEncoding::kEucJp, kEucJp},
      {"UTF-8 keeps the BOM", "\xEF\xBB\xBF" "abc", InputEncoding::kUtf8, {TextEncoding::kUtf8, true, true}},
      {"UTF-8 without BOM", "abc", InputEncoding::kUtf8, kUtf8},
      {"UTF-16, little-endian by its zeros", utf16le, InputEncoding::kUtf16, {TextEncoding::kUtf16Le, false, true}},
      {"UTF-16, big-endian by its zeros", utf16be, InputEncoding::kUtf16, {TextEncoding::kUtf16Be, false, true}},
      {"UTF-16, big-endian by its BOM", "\xFE\xFF" + utf16be, InputEncoding::kUtf16,
       {TextEncoding::kUtf16Be, true, true}},
      {"UTF-16, little-endian when nothing tells", "", InputEncoding::kUtf16, {TextEncoding::kUtf16Le, false, true}},
      {"ISO-2022-JP", kAscii, InputEncoding::kIso2022Jp, kIso2022Jp},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseEncoding(c.bytes, c.choice), c.expected);
  }
}

TEST(EncodingDetectionTest, ByteOrderMarkSizes) {
  // A UTF-8 mark is three bytes and a UTF-16 one two; with bom false the size is 0 whatever the
  // encoding.
  EXPECT_EQ(ByteOrderMarkSize({TextEncoding::kUtf8, true, true}), 3u);
  EXPECT_EQ(ByteOrderMarkSize({TextEncoding::kUtf16Be, true, true}), 2u);
  EXPECT_EQ(ByteOrderMarkSize({TextEncoding::kUtf16Le, false, true}), 0u);
}

TEST(EncodingDetectionTest, TheStartIsTheFirstByteBeyondAsciiOrTheFirstDesignation) {
  EXPECT_EQ(DetectionStart("abc"), std::string::npos);
  // The first eight letters go by the eight-byte loop and the next three byte by byte, so the 0x82
  // at 11 is found.
  EXPECT_EQ(DetectionStart("abcdefghijk\x82\xA0"), 11u);
  // The ESC at 2 is followed by '[', which is no designation, so it is skipped; the ESC $ B at 8
  // is one.
  EXPECT_EQ(DetectionStart("ab\x1B[0mcd\x1B$Bxx"), 8u);  // a terminal's escape is passed over
  // Starting from 2 skips the first 0x82 0xA0; past "abc", the next byte above 0x7F is at 5.
  EXPECT_EQ(DetectionStart("\x82\xA0" "abc\x82\xA0", 2), 5u);
}

}  // namespace
}  // namespace fenrik
