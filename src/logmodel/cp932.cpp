/*
 * Converts between CP932 and Unicode through generated tables: single bytes decode through
 * kDecodeSingle, lead and trail pairs through kDecodePair, and code points up to U+FFFF encode
 * through kEncode. Every CP932 reader goes through DecodeAt, so unmapped or broken bytes become
 * U+FFFD. A lead with a missing or out-of-range trail costs only the lead byte. NextUtf8 refuses
 * overlong, surrogate and out-of-range UTF-8 for the UTF-8 readers. The strict conversions give
 * nullopt at the first character CP932 cannot hold, while the lossy one puts a replacement byte in
 * its place.
 */
#include "logmodel/cp932.h"

#include <cstdint>

namespace fenrik {
namespace {

#include "cp932_tables.inc"

constexpr char32_t kReplacement = 0xFFFD;


// Decodes one character at `i`, advancing it.
char32_t DecodeAt(std::string_view text, size_t& i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (!IsCp932Lead(b)) {
    ++i;
    uint16_t cp = kDecodeSingle[b];
    // A table entry of 0xFFFF means the byte has no character.
    return cp == 0xFFFF ? kReplacement : cp;
  }
  if (i + 1 >= text.size()) {
    ++i;
    return kReplacement;
  }
  const auto t = static_cast<unsigned char>(text[i + 1]);
  if (t < 0x40 || t > 0xFC) {
    ++i;  // the second byte is not a trail byte: only the lead is lost
    return kReplacement;
  }
  i += 2;
  const char32_t cp = Cp932PairCodePoint(b, t);
  // A 0 from the pair table means no character, and it becomes U+FFFD.
  return cp == 0 ? kReplacement : cp;
}

// Reads one UTF-8 character at `i`; false on an invalid sequence.
bool NextUtf8(std::string_view text, size_t& i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(text[i]);
  int extra;
  char32_t min;
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F, extra = 1, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F, extra = 2, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07, extra = 3, min = 0x10000;
  } else {
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    // A sequence cut short by the end of the text fails without reading past it.
    if (i + k >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // i moves only on success, so after a failure each caller decides how far to skip.
  i += extra + 1;
  return true;
}

// Appends the CP932 bytes of `cp`; false when CP932 cannot hold it.
bool AppendCp932(std::string& out, char32_t cp) {
  const int code = Cp932CodeOf(cp);
  if (code < 0) return false;
  // Codes above 0xFF are double-byte, with the lead in the high byte and the trail in the low one.
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
  return true;
}

}  // namespace

bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

char32_t NextCp932Char(std::string_view cp932, size_t& i) { return DecodeAt(cp932, i); }

char32_t Cp932PairCodePoint(unsigned char lead, unsigned char trail) {
  if (!IsCp932Lead(lead) || trail < 0x40 || trail > 0xFC) return 0;
  // Leads 0x81–0x9F index rows 0–30 and leads 0xE0–0xFC index rows 31–59. Each row holds 189
  // entries for trails 0x40–0xFC, so 0x82 0x41 reads entry 1*189+1 = 190.
  const int lead_index = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return kDecodePair[lead_index * 189 + (trail - 0x40)];
}

const uint16_t* Cp932CodesOfBmp() { return kEncode; }

int Cp932CodeOf(char32_t cp) {
  // U+0000 is mapped to byte 0 here, because a 0 in kEncode otherwise means the code point has no
  // CP932 form.
  if (cp == 0) return 0;
  if (cp > 0xFFFF || kEncode[cp] == 0) return -1;
  return kEncode[cp];
}

void AppendCp932AsUtf8(std::string& out, std::string_view cp932) {
  // The UTF-8 bytes are gathered in a small local block and appended a block
  // at a time: report output runs through here line by line.
  constexpr size_t kBlock = 512;
  char block[kBlock];
  size_t n = 0;
  size_t i = 0;
  while (i < cp932.size()) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    if (b < 0x80 && kDecodeSingle[b] == b) {  // the common ASCII case
      block[n++] = static_cast<char>(b);
      ++i;
    } else {
      const char32_t cp = DecodeAt(cp932, i);  // always within the BMP: at most three bytes
      if (cp < 0x80) {
        block[n++] = static_cast<char>(cp);
      } else if (cp < 0x800) {
        block[n++] = static_cast<char>(0xC0 | (cp >> 6));
        block[n++] = static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        block[n++] = static_cast<char>(0xE0 | (cp >> 12));
        block[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        block[n++] = static_cast<char>(0x80 | (cp & 0x3F));
      }
    }
    // The block is flushed once more than 508 bytes are used, so at most 508 plus the three bytes
    // of a BMP character, 511, ever fill the 512-byte block.
    if (n > kBlock - 4) {
      out.append(block, n);
      n = 0;
    }
  }
  out.append(block, n);
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  // The extra half covers double-byte pairs that grow to three UTF-8 bytes.
  out.reserve(cp932.size() + cp932.size() / 2);
  AppendCp932AsUtf8(out, cp932);
  return out;
}

std::u16string Cp932ToUtf16(std::string_view cp932) {
  std::u16string out;
  // Each decoded character lies in the BMP and uses at least one input byte, so one UTF-16 unit
  // per character never exceeds the byte count.
  out.reserve(cp932.size());
  size_t i = 0;
  while (i < cp932.size()) out.push_back(static_cast<char16_t>(DecodeAt(cp932, i)));
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    if (!NextUtf8(utf8, i, cp) || !AppendCp932(out, cp)) return std::nullopt;
  }
  return out;
}

std::optional<std::string> Utf16ToCp932(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  for (char16_t unit : utf16) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return std::nullopt;  // beyond the BMP: not in CP932
    if (!AppendCp932(out, unit)) return std::nullopt;
  }
  return out;
}

std::string Utf8ToCp932Lossy(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    // NextUtf8 leaves i unchanged on a bad sequence, so one replacement is emitted per skipped
    // byte until decoding resynchronizes. An unencodable character has already advanced i past all
    // of its bytes.
    if (!NextUtf8(utf8, i, cp)) {
      out.push_back(replacement);
      ++i;
    } else if (!AppendCp932(out, cp)) {
      out.push_back(replacement);
    }
  }
  return out;
}

// This applies the same rules as NextUtf8, so it accepts exactly the input that Utf8ToCp932
// decodes before its CP932 check.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    if (!NextUtf8(text, i, cp)) return false;
  }
  return true;
}

}  // namespace fenrik
