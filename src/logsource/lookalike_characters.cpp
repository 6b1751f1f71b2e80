#include "logsource/lookalike_characters.h"

#include <array>

#include "logmodel/cp932.h"

namespace fenrik {
namespace {

struct Lookalike {
  char32_t windows;  // as CP932 decodes the character
  char32_t jis;      // as JIS-style converters write it
};

constexpr std::array<Lookalike, 10> kLookalikes = {{
    {0xFFE3, 0x203E},  // ￣ 0x81 0x50
    {0x2015, 0x2014},  // ― 0x81 0x5C
    {0xFF5E, 0x301C},  // ～ 0x81 0x60
    {0x2225, 0x2016},  // ∥ 0x81 0x61
    {0xFF0D, 0x2212},  // － 0x81 0x7C
    {0xFFE5, 0x00A5},  // ￥ 0x81 0x8F
    {0xFFE0, 0x00A2},  // ￠ 0x81 0x91
    {0xFFE1, 0x00A3},  // ￡ 0x81 0x92
    {0xFFE2, 0x00AC},  // ￢ 0x81 0xCA
    {0xFFE4, 0x00A6},  // ￤ 0xFA 0x55
}};

}  // namespace

int Cp932CodeOfUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  // The C library's table takes most JIS-style look-alikes already, but gives
  // U+00A5 and U+203E the ASCII backslash and tilde, and has no U+00A6.
  const int code = Cp932CodeOf(cp);
  if (code > 0x7F || !MayBeLookalike(cp)) return code;
  for (const Lookalike& pair : kLookalikes)
    if (cp == pair.jis) return Cp932CodeOf(pair.windows);
  return code;
}

char32_t JisStyleLookalike(char32_t cp) {
  if (!MayBeLookalike(cp)) return cp;
  for (const Lookalike& pair : kLookalikes)
    if (cp == pair.windows) return pair.jis;
  return cp;
}

void LookalikeCount::Add(char32_t cp) {
  if (!MayBeLookalike(cp)) return;
  for (const Lookalike& pair : kLookalikes) {
    if (cp == pair.windows) ++windows_style;
    if (cp == pair.jis) ++jis_style;
  }
}

}  // namespace fenrik
