#include "logmodel/count_mes_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace fenrik {
namespace {

TEST(CountMesCharsTest, ByteClasses) {
  struct Case {
    std::string text;
    int count;
  } cases[] = {
      {"", 0},
      {"ABC", 3},
      {"  　　 ", 0},          // blanks and full-width spaces
      {"`A", 0},                // a grave accent swallows the next byte
      {"漢字", 2},
      {"ｱｲｳ", 3},              // half-width katakana
      {"a\tb\x1a", 2},          // control bytes count 0
      {"\x7f" "A", 0},
      {"\x80" "A", 0},
      {"\xa0" "A", 1},          // 0xA0 pairs with the next byte and counts
      {"\x81\x40", 0},          // the full-width space
      {"\x81\x3f", 0},          // a pair below the full-width space
      {"\x81\x41", 1},          // "、"
      {"\x81", 0},              // a lone lead byte at the end pairs with 0
      {"\x82", 1},
      {"A\xe0", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CountMesChars(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace fenrik
