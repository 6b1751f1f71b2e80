#pragma once
// Reading one character of each encoding a log may come in: what the
// detection tallies (encoding_detection.cpp) and the conversion writes as
// CP932 (text_to_cp932.cpp), so that both read the bytes alike.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logmodel/cp932.h"
#include "logsource/euc_jp_ms_extension.h"
#include "logsource/jis_code.h"
#include "logsource/lookalike_characters.h"

namespace fenrik {

struct CharacterStep {
  enum Kind : uint8_t {
    kCut,      // the text ends within the character: wait for more bytes
    kInvalid,  // `length` bytes that make no character: one 〓
    kChar,     // a character of `length` bytes
  };
  Kind kind = kInvalid;
  uint8_t length = 1;
  int code = -1;      // kChar: its CP932 code (one byte, or lead << 8 | trail); -1 when CP932 cannot hold it
  char32_t cp = 0;    // kChar of UTF-8 and UTF-16: its code point
};

namespace character_steps_detail {

inline uint8_t At(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }
inline bool IsEucByte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

// The CP932 code of the JIS X 0208 place `jis`, -1 when CP932 leaves it unassigned.
inline int Cp932OfJis(JisPair jis) {
  const SjisPair sjis = SjisOfJis(jis);
  return Cp932PairCodePoint(sjis.lead, sjis.trail) != 0 ? (sjis.lead << 8 | sjis.trail) : -1;
}

}  // namespace character_steps_detail

// The UTF-8 character at `i` (a byte above 0x7F). `final`: no bytes follow
// `s`. An invalid sequence is its lead and the continuation bytes that fit it.
inline CharacterStep Utf8Step(std::string_view s, size_t i, bool final) {
  using character_steps_detail::At;
  const uint8_t b = At(s, i);
  size_t length;
  char32_t cp;
  char32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return {};
  }
  size_t k = 1;
  for (; k < length && i + k < s.size(); ++k) {
    const uint8_t c = At(s, i + k);
    if ((c & 0xC0) != 0x80) break;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (k < length && i + k == s.size() && !final) return {CharacterStep::kCut, 0};
  if (k < length || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return {CharacterStep::kInvalid, static_cast<uint8_t>(k)};
  return {CharacterStep::kChar, static_cast<uint8_t>(length), Cp932CodeOfUnicode(cp), cp};
}

// The UTF-16 character at `i`. A character beyond the BMP is a kChar that
// CP932 cannot hold; a surrogate alone is invalid, and so is an odd byte at
// the end.
inline CharacterStep Utf16Step(std::string_view s, size_t i, bool final, bool little_endian) {
  using character_steps_detail::At;
  auto unit = [&](size_t at) -> char32_t {
    const uint8_t a = At(s, at);
    const uint8_t b = At(s, at + 1);
    return little_endian ? (b << 8 | a) : (a << 8 | b);
  };
  if (i + 1 >= s.size()) return final ? CharacterStep{} : CharacterStep{CharacterStep::kCut, 0};
  const char32_t u = unit(i);
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (i + 3 >= s.size()) return final ? CharacterStep{CharacterStep::kInvalid, 2} : CharacterStep{CharacterStep::kCut, 0};
    const char32_t low = unit(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) return {CharacterStep::kInvalid, 2};
    return {CharacterStep::kChar, 4, -1, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)};
  }
  if (u >= 0xDC00 && u <= 0xDFFF) return {CharacterStep::kInvalid, 2};
  return {CharacterStep::kChar, 2, Cp932CodeOfUnicode(u), u};
}

// The EUC-JP character at `i` (a byte above 0x7F), as eucJP-ms reads it,
// except that rows 89-92 are the NEC-selected IBM extensions (as converters
// of CP932 write them) rather than user-defined characters.
inline CharacterStep EucJpStep(std::string_view s, size_t i, bool final) {
  using character_steps_detail::At;
  using character_steps_detail::IsEucByte;
  const uint8_t b = At(s, i);
  const size_t length = b == 0x8F ? 3 : 2;
  if (b != 0x8E && b != 0x8F && !IsEucByte(b)) return {};
  if (i + length > s.size() && !final) {
    // Cut off, unless a byte already there says it is no character.
    bool so_far = true;
    for (size_t k = i + 1; k < s.size(); ++k) so_far = so_far && IsEucByte(At(s, k));
    if (so_far) return {CharacterStep::kCut, 0};
  }
  if (b == 0x8E) {  // half-width kana
    if (i + 1 < s.size() && At(s, i + 1) >= 0xA1 && At(s, i + 1) <= 0xDF)
      return {CharacterStep::kChar, 2, At(s, i + 1)};
    return {};
  }
  if (i + 1 >= s.size() || !IsEucByte(At(s, i + 1))) return {};
  if (b == 0x8F) {  // the supplementary set: IBM extensions and user-defined characters
    if (i + 2 >= s.size() || !IsEucByte(At(s, i + 2))) return {};
    const int code = Cp932OfEucSupplement(At(s, i + 1), At(s, i + 2));
    return {code < 0 ? CharacterStep::kInvalid : CharacterStep::kChar, 3, code};
  }
  // Rows 85-88 and 93-94 hold eucJP-ms's user-defined characters, CP932's
  // from 0xF0 0x40 on (ten rows further in the arithmetic).
  const int row = b - 0xA0;
  const bool user_defined = (row >= 85 && row <= 88) || row >= 93;
  const int code = character_steps_detail::Cp932OfJis(
      {static_cast<uint8_t>((b & 0x7F) + (user_defined ? 10 : 0)), static_cast<uint8_t>(At(s, i + 1) & 0x7F)});
  return {code < 0 ? CharacterStep::kInvalid : CharacterStep::kChar, 2, code};
}

// The character sets ISO-2022-JP calls in by its escape sequences.
enum class JisSet : uint8_t { kAscii, kKana, kJisX0208, kJisX0212 };

// The designation at `i` (an ESC): its length and the set it calls in; 0
// when it is none of those known. `cut` is set when the bytes end within one
// and `final` is false.
inline size_t Iso2022JpDesignation(std::string_view s, size_t i, bool final, JisSet& set, bool& cut) {
  struct Known {
    std::string_view bytes;
    JisSet set;
  };
  static constexpr Known kKnown[] = {
      {"\x1B(B", JisSet::kAscii},     {"\x1B(J", JisSet::kAscii},     {"\x1B(I", JisSet::kKana},
      {"\x1B$B", JisSet::kJisX0208},  {"\x1B$@", JisSet::kJisX0208},  {"\x1B$(B", JisSet::kJisX0208},
      {"\x1B$(Q", JisSet::kJisX0208}, {"\x1B$(O", JisSet::kJisX0208}, {"\x1B$(D", JisSet::kJisX0212},
  };
  const std::string_view rest = s.substr(i);
  cut = false;
  for (const Known& known : kKnown) {
    if (rest.starts_with(known.bytes)) {
      set = known.set;
      return known.bytes.size();
    }
    if (!final && rest.size() < known.bytes.size() && known.bytes.starts_with(rest)) cut = true;
  }
  return 0;
}

// The character at `i` of ISO-2022-JP text in the set `set` (no ESC, no
// shift): a pair in the two-byte sets, one byte of kana, else the byte as
// it is (ASCII, blanks and controls in any set). A byte above 0x7F is invalid.
inline CharacterStep Iso2022JpStep(std::string_view s, size_t i, bool final, JisSet set) {
  using character_steps_detail::At;
  const uint8_t b = At(s, i);
  if (b >= 0x80) return {};
  const bool graphic = b >= 0x21 && b <= 0x7E;
  if (set == JisSet::kKana && graphic) {
    if (b > 0x5F) return {};
    return {CharacterStep::kChar, 1, b + 0x80};
  }
  if ((set == JisSet::kJisX0208 || set == JisSet::kJisX0212) && graphic) {
    if (i + 1 >= s.size()) return final ? CharacterStep{} : CharacterStep{CharacterStep::kCut, 0};
    const uint8_t t = At(s, i + 1);
    if (t < 0x21 || t > 0x7E) return {};
    const int code = set == JisSet::kJisX0212 ? Cp932OfEucSupplement(b | 0x80, t | 0x80)
                                               : character_steps_detail::Cp932OfJis({b, t});
    return {code < 0 ? CharacterStep::kInvalid : CharacterStep::kChar, 2, code};
  }
  return {CharacterStep::kChar, 1, b};
}

// The CP932 character at `i` (a byte above 0x7F), as the core reads it: a
// lead with a trail, or a single byte (half-width kana; 0x80, 0xA0 and
// 0xFD-0xFF are invalid). A lead without a trail is invalid alone.
inline CharacterStep Cp932Step(std::string_view s, size_t i, bool final) {
  using character_steps_detail::At;
  const uint8_t b = At(s, i);
  if (b >= 0xA1 && b <= 0xDF) return {CharacterStep::kChar, 1, b};
  if (!IsCp932Lead(b)) return {};
  if (i + 1 >= s.size()) return final ? CharacterStep{} : CharacterStep{CharacterStep::kCut, 0};
  const uint8_t t = At(s, i + 1);
  if (t < 0x40 || t > 0xFC) return {};
  if (Cp932PairCodePoint(b, t) == 0) return {CharacterStep::kInvalid, 2};
  return {CharacterStep::kChar, 2, b << 8 | t};
}

}  // namespace fenrik
