#pragma once
// The CP932 characters that converters give two different code points: the
// C library and Windows give FULLWIDTH TILDE for 0x81 0x60, converters that
// follow JIS give WAVE DASH, and so for nine more (￣ ― ∥ － ￥ ￠ ￡ ￢ ￤).
// Either reads back as the same CP932 character; a text written back in the
// encoding it came in uses the ones it held.
#include <cstddef>

namespace fenrik {

// The CP932 code of `cp` (as Cp932CodeOf gives it), taking the JIS-style
// look-alikes too (U+00A5 is ￥ 0x81 0x8F, not the backslash); -1 when CP932
// cannot hold it.
int Cp932CodeOfUnicode(char32_t cp);

// The JIS-style look-alike of `cp` as CP932 decodes it (U+FF5E gives
// U+301C); `cp` itself when it has none.
char32_t JisStyleLookalike(char32_t cp);

// False for most code points, at once (kana and kanji among them); true for
// the look-alikes and a few others near them.
inline bool MayBeLookalike(char32_t cp) {
  if (cp >= 0x3040 && cp < 0xFF0D) return false;
  return (cp >= 0x00A2 && cp <= 0x00AC) || (cp >= 0x2014 && cp <= 0x2225) || cp == 0x301C || cp >= 0xFF0D;
}

// Which look-alikes a text used: counts of the two kinds.
struct LookalikeCount {
  size_t windows_style = 0;  // U+FF5E FULLWIDTH TILDE and its kind
  size_t jis_style = 0;      // U+301C WAVE DASH and its kind

  void Add(char32_t cp);
  // True when the text is to be written back with the JIS-style ones.
  bool PrefersJisStyle() const { return jis_style > windows_style; }
};

}  // namespace fenrik
