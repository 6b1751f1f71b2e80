#include "logmodel/count_mes_chars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include "testing/test_random.h"

namespace fenrik {
namespace {

// CountMesChars and each build of it this processor can run.
struct Variant {
  const char* name;
  int32_t (*count)(std::string_view);
};

std::vector<Variant> Variants() {
  std::vector<Variant> variants = {{"chosen", CountMesChars}, {"portable", CountMesCharsPortable}};
#if defined(FENRIK_HAVE_AVX2_SCAN)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) variants.push_back({"avx2", CountMesCharsAvx2});
#endif
  return variants;
}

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
  for (const Variant& variant : Variants())
    for (const Case& c : cases) EXPECT_EQ(variant.count(c.text), c.count) << variant.name << ": " << c.text;
}

// The counting rule byte by byte, as plainly as it can be said.
int32_t Reference(const std::string& text) {
  int32_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b <= 0x20) {
      ++i;
    } else if ((b >= 0x21 && b <= 0x5F) || (b >= 0x61 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) {
      ++count;
      ++i;
    } else {
      const auto second = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      if (b > 0x81 || (b == 0x81 && second > 0x40)) ++count;
      i += 2;
    }
  }
  return count;
}

// Texts of every length around the 64-byte blocks the count works in, made
// of the bytes at the edges of the classes, so that runs of pair bytes of
// either parity cross block ends and 0x81 falls last in a block and a text.
TEST(CountMesCharsTest, AgreesWithTheRuleOnMixedBytesAcrossBlockEnds) {
  const unsigned char edges[] = {0x00, 0x20, 0x21, 0x40, 0x41, 0x5F, 0x60, 0x61, 0x7E, 0x7F, 0x80, 0x81,
                                 0x82, 0x9F, 0xA0, 0xA1, 0xDF, 0xE0, 0xFC, 0xFF, 0x88, 0x8A, 'A', ' '};
  testing_support::TestRandom next(0x9E3779B97F4A7C15ull);
  for (int round = 0; round < 4000; ++round) {
    const size_t size = static_cast<size_t>(next() % 200);
    std::string text(size, '\0');
    // Some texts mostly of pair bytes, some mixed.
    const bool pairs = round % 3 == 0;
    for (char& c : text)
      c = static_cast<char>(pairs && next() % 4 != 0 ? 0x81 + next() % 0x7F : edges[next() % sizeof edges]);
    for (const Variant& variant : Variants())
      ASSERT_EQ(variant.count(text), Reference(text)) << variant.name << ", round " << round << ", " << size << " bytes";
  }
  for (size_t size : {63u, 64u, 65u, 127u, 128u, 129u}) {
    for (unsigned char fill : {0x81, 0x82, 0x60}) {
      std::string text(size, static_cast<char>(fill));
      for (const Variant& variant : Variants()) {
        EXPECT_EQ(variant.count(text), Reference(text)) << variant.name << ", " << size << " bytes of " << int{fill};
        std::string ending = text;
        ending.back() = 0x41;
        EXPECT_EQ(variant.count(ending), Reference(ending)) << variant.name << ", " << size << " bytes then A";
      }
    }
  }
}

}  // namespace
}  // namespace fenrik
