#include "logmodel/cp932.h"

#include <gtest/gtest.h>

namespace fenrik {
namespace {

// The test source is compiled with CP932 literals; u8 literals stay UTF-8.
std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

TEST(Cp932Test, RoundTripOfReportTexts) {
  EXPECT_EQ(Cp932ToUtf8("【発言文字数順集計】～ ﾌｧｲﾙ ＭＳ Ｐゴシック"),
            U8(u8"【発言文字数順集計】～ ﾌｧｲﾙ ＭＳ Ｐゴシック"));
  EXPECT_EQ(Utf8ToCp932(U8(u8"【発言文字数順集計】～ ﾌｧｲﾙ")), std::string("【発言文字数順集計】～ ﾌｧｲﾙ"));
  // The wave dash of the report texts is 0x81 0x60, and back and forth it stays so.
  EXPECT_EQ(std::string("～"), "\x81\x60");
  EXPECT_EQ(Cp932ToUtf8("\x81\x60"), U8(u8"～"));
  EXPECT_EQ(Cp932ToUtf8("\\~"), "\\~");  // CP932, not JIS: ASCII stays ASCII
}

TEST(Cp932Test, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(Cp932ToUtf8("a\x81"), U8(u8"a\uFFFD"));          // lead byte at the end
  EXPECT_EQ(Cp932ToUtf8("\x81\x20" "b"), U8(u8"\uFFFD b"));  // not a trail byte: only the lead is lost
  EXPECT_EQ(Cp932ToUtf16("ab"), u"ab");
}

TEST(Cp932Test, EncodingWhatCp932CannotHold) {
  EXPECT_FALSE(Utf8ToCp932(U8(u8"emoji \U0001F600")).has_value());
  EXPECT_FALSE(Utf8ToCp932("\xff\xfe").has_value());  // not UTF-8
  EXPECT_EQ(Utf8ToCp932Lossy(U8(u8"a\U0001F600b")), "a?b");
  EXPECT_FALSE(Utf16ToCp932(u"\U0001F600").has_value());
  EXPECT_EQ(Utf16ToCp932(u"テスト"), std::string("テスト"));
  EXPECT_TRUE(IsValidUtf8(U8(u8"日本語")));
  EXPECT_FALSE(IsValidUtf8("\x93\xfa"));
}

}  // namespace
}  // namespace fenrik
