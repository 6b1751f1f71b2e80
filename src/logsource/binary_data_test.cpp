/*
 * Checks IsBinaryData against a table of cases: a plain log, empty input, each known signature
 * placed before log text, starts that only look like an executable, and control-byte shares on
 * either side of the 10% limit. A second test checks that bytes past kDetectionSpan are never
 * looked at.
 */
#include "logsource/binary_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logsource/encoding_detection.h"

namespace fenrik {
namespace {

// A sample log with CRLF line ends and Japanese text, used both alone and repeated as the text
// that follows a signature.
const std::string kLog =
    "00001/65000 KBB86955  のんびり屋       オフ会のお知らせ\r\n(58)   99/12/20 21:00\r\n本文です。\r\n";

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += text;
  return out;
}

// A Windows executable's start: "MZ", and "PE\0\0" where offset 0x3C says.
std::string PortableExecutable() {
  std::string bytes(0x80, 'x');
  bytes.replace(0, 2, "MZ");
  // Offset 0x40 is stored little-endian, so "PE\0\0" sits right after the 64 bytes that the header
  // check needs.
  bytes.replace(0x3C, 4, std::string("\x40\x00\x00\x00", 4));
  bytes.replace(0x40, 4, std::string("PE\0\0", 4));
  return bytes;
}

TEST(BinaryDataTest, TellsBinaryFilesFromLogs) {
  struct Case {
    std::string name;
    std::string bytes;
    bool binary;
  };
  std::string nul_heavy = kLog;
  // One byte in eight becomes NUL, which is 12.5% and so above the 10% limit.
  for (size_t k = 0; k < nul_heavy.size(); k += 8) nul_heavy[k] = '\0';  // 12.5% NUL
  std::string few_nuls = Repeated(kLog, 10);
  // One byte in fifty becomes NUL, which is 2%, so the text stays a log.
  for (size_t k = 0; k < few_nuls.size(); k += 50) few_nuls[k] = '\0';  // 2%
  const std::vector<Case> cases = {
      {"a log", kLog, false},
      {"empty", "", false},
      {"PNG", std::string("\x89PNG\r\n\x1A\n", 8) + kLog, true},
      {"JPEG", "\xFF\xD8\xFF\xE0" + kLog, true},
      {"GIF", "GIF89a" + kLog, true},
      {"PDF", "%PDF-1.4\n" + kLog, true},
      {"ELF", "\x7F" "ELF" + kLog, true},
      {"Windows executable", PortableExecutable() + kLog, true},
      {"a log that starts with MZ", "MZ-80K の思い出\r\n" + kLog, false},
      {"MZ with an offset far beyond", "MZ" + std::string(0x3A, 'a') + "\xFF\xFF\xFF\xFF" + kLog, false},
      {"more than 10% control bytes", nul_heavy, true},
      {"a few stray NUL bytes", few_nuls, false},
      // The control bytes a log holds: line ends, TAB, BS, ESC, EOF.
      {"only the control bytes of logs", Repeated("\t\b\x1B\x1A\r\n", 100), false},
      {"DEL counts", Repeated("a\x7F", 100), true},
      // Over the whole span: one control byte in eight, and in thirteen.
      {"12% control bytes over the span", Repeated("abcdefg\x01", 10000), true},
      {"8% control bytes over the span", Repeated("abcdefghijkl\x02", 10000), false},
  };
  for (const Case& c : cases) {
    // Names the failing case in the test output.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsBinaryData(c.bytes), c.binary);
  }
}

TEST(BinaryDataTest, OnlyTheStartCounts) {
  // The clean text is at least kDetectionSpan bytes long, so the NULs appended after it fall
  // outside the span that IsBinaryData keeps.
  std::string text = Repeated("abcdefgh\r\n", kDetectionSpan / 10 + 1);
  text += std::string(kDetectionSpan, '\0');
  EXPECT_FALSE(IsBinaryData(text));
}

}  // namespace
}  // namespace fenrik
