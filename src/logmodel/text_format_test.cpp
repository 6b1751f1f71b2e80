/*
 * Checks Format's directives on numbers, byte widths, alignment, "%%" and NUL bytes,
 * FormatThousands' grouping, and which texts TryStrToInt accepts or rejects.
 */
#include "logmodel/text_format.h"

#include <gtest/gtest.h>

#include "logmodel/int_text.h"

namespace fenrik {
namespace {

TEST(FormatTest, Directives) {
  // A width smaller than the value, as with "%2d" and 12345, leaves the value whole.
  EXPECT_EQ(Format("%5d|%.5d|%2d", {42, 42, 12345}), "   42|00042|12345");
  // Widths count bytes, so the multibyte text gets fewer pad spaces than its character count would
  // suggest.
  EXPECT_EQ(Format("%8s|%-16s|", {"ab", "ぽち"}), "      ab|ぽち            |");
  EXPECT_EQ(Format("%-4s|%2s", {"abcdef", "xyz"}), "abcdef|xyz");  // never cut
  // The sign is written ahead of the zero padding and does not count toward the precision.
  EXPECT_EQ(Format("%.5d %3d ", {-7, 0}), "-00007   0 ");
  EXPECT_EQ(Format("100%%", {}), "100%");
  std::string with_nul("a\0b", 3);
  EXPECT_EQ(Format("[%s]", {with_nul}), "[" + with_nul + "]");
}

TEST(FormatTest, Thousands) {
  struct Case {
    long long value;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {65000, "65,000"}, {1234567, "1,234,567"},
               {100000, "100,000"}, {2147483647, "2,147,483,647"}};
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text);
}

TEST(IntTextTest, Reading) {
  EXPECT_EQ(TryStrToInt("00123"), 123);
  EXPECT_EQ(TryStrToInt("  12"), 12);
  EXPECT_EQ(TryStrToInt("-5"), -5);
  EXPECT_EQ(TryStrToInt("2147483647"), 2147483647);
  // Written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
  EXPECT_EQ(TryStrToInt("-2147483648"), -2147483647 - 1);
  // Leading spaces are accepted, but trailing spaces, a lone sign, hex, and values past 32 bits
  // are rejected.
  for (const char* bad : {"", " ", "12 ", "1x", "2147483648", "99999999999999999999", "+", "0x10"})
    EXPECT_FALSE(TryStrToInt(bad).has_value()) << bad;
}

}  // namespace
}  // namespace fenrik
