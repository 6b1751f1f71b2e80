#include "cli/console_sink.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "logmodel/cp932.h"

namespace fenrik::cli {
namespace {

// A line goes out as the whole-line conversion gives it, however ASCII and
// other bytes mix: double-byte characters whose second byte is ASCII,
// half-width kana, a lead byte at the end, lead bytes before bytes that
// cannot follow them.
TEST(ConsoleSink, EncodesLinesAsTheWholeLineConversion) {
  OutputOptions options;
  options.utf8 = true;
  ConsoleSink sink(options);
  const unsigned char alphabet[] = {'A', ' ', '0', 0x40, 0x5C, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x9F, 0xA0,
                                    0xA1, 0xB1, 0xDF, 0xE0, 0xEA, 0xFC, 0xFD, 0xFF, 0x00, 0x3F};
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const size_t length = random() % 12;
    for (size_t i = 0; i < length; ++i) line.push_back(static_cast<char>(alphabet[random() % std::size(alphabet)]));
    std::string encoded;
    sink.EncodeLine(encoded, line);
    ASSERT_EQ(encoded, Cp932ToUtf8(line) + "\n") << round;
  }
  // "00001 あい Re: ソフト ｶﾅ" (the second byte of ソ is a backslash).
  std::string encoded;
  sink.EncodeLine(encoded, "00001 \x82\xA0\x82\xA2 Re: \x83\x5C\x83\x74\x83\x67 \xB6\xC5");
  EXPECT_EQ(encoded, "00001 \xE3\x81\x82\xE3\x81\x84 Re: \xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88 "
                     "\xEF\xBD\xB6\xEF\xBE\x85\n");
}

}  // namespace
}  // namespace fenrik::cli
