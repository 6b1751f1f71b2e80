/*
 * Cp932ToText writes CP932 bytes out in the encoding, line end and byte order mark chosen by a
 * TextForm: UTF-8, UTF-16 LE or BE, CP932, EUC-JP or ISO-2022-JP. Input comes in blocks through
 * Add. Write holds back a CR or a lead byte that ends a block, and Add keeps it in pending_ until
 * the next block arrives. mode_ carries the ISO-2022-JP character set across calls. Finish must
 * come last: it flushes pending_ as final and returns ISO-2022-JP to ASCII. ConvertFromCp932 does
 * one Add and then Finish for a whole text.
 */
#include "logsource/cp932_to_text.h"

#include <algorithm>
#include <cstdint>

#include "logmodel/cp932.h"
#include "logsource/euc_jp_ms_extension.h"
#include "logsource/jis_code.h"
#include "logsource/lookalike_characters.h"

namespace fenrik {
namespace {

// 〓 is written in place of any character that the target encoding cannot hold.
constexpr unsigned char kEucGeta[] = {0xA2, 0xAE};  // 〓 in EUC-JP
constexpr unsigned char kJisGeta[] = {0x22, 0x2E};  // and in ISO-2022-JP

}  // namespace

// In UTF-16 each ASCII byte becomes a unit whose high byte is zero. In ISO-2022-JP the escape ESC
// ( B is written only when another set is active.
void Cp932ToText::PutAscii(char c, std::string& out) {
  switch (form_.encoding) {
    case TextEncoding::kUtf16Le:
      out.push_back(c);
      out.push_back('\0');
      return;
    case TextEncoding::kUtf16Be:
      out.push_back('\0');
      out.push_back(c);
      return;
    case TextEncoding::kIso2022Jp:
      if (mode_ != Mode::kAscii) {
        out.append("\x1B(B");
        mode_ = Mode::kAscii;
      }
      out.push_back(c);
      return;
    default:
      out.push_back(c);
  }
}

// Only CRLF pairs reach this function; a lone CR or LF goes out through PutAscii unchanged.
void Cp932ToText::PutLineEnd(std::string& out) {
  switch (form_.line_end) {
    case LineEnd::kCrLf:
      PutAscii('\r', out);
      PutAscii('\n', out);
      return;
    case LineEnd::kLf: PutAscii('\n', out); return;
    case LineEnd::kCr: PutAscii('\r', out); return;
  }
}

// UTF-8 needs at most three bytes here, because CP932 holds only BMP characters: U+3042 gives 0xE3
// 0x81 0x82.
void Cp932ToText::PutCodePoint(char32_t cp, std::string& out) {
  if (form_.jis_lookalikes) cp = JisStyleLookalike(cp);
  if (form_.encoding == TextEncoding::kUtf8) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {  // CP932 holds nothing beyond the BMP
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return;
  }
  const char high = static_cast<char>(cp >> 8);
  const char low = static_cast<char>(cp & 0xFF);
  if (form_.encoding == TextEncoding::kUtf16Le) {
    out.push_back(low);
    out.push_back(high);
  } else {
    out.push_back(high);
    out.push_back(low);
  }
}

void Cp932ToText::PutEuc(const unsigned char* bytes, size_t size, std::string& out) {
  out.append(reinterpret_cast<const char*>(bytes), size);
}

// Writes the escape sequence only when the set changes, then strips the high bit from each byte,
// so EUC-form bytes become 7-bit JIS: kana 0xB1 becomes 0x31 under ESC ( I.
void Cp932ToText::PutJis(Mode mode, const unsigned char* bytes, size_t size, std::string& out) {
  if (mode_ != mode) {
    out.append(mode == Mode::kKana ? "\x1B(I" : mode == Mode::kJisX0212 ? "\x1B$(D" : "\x1B$B");
    mode_ = mode;
  }
  for (size_t k = 0; k < size; ++k) out.push_back(static_cast<char>(bytes[k] & 0x7F));
}

// Returns how many bytes of s it used. When final is false, it stops before a CR or a lead byte at
// the very end, and the caller keeps that byte.
size_t Cp932ToText::Write(std::string_view s, bool final, std::string& out) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b == '\r') {
      if (i + 1 == n && !final) return i;  // the LF may follow in the next block
      if (i + 1 < n && s[i + 1] == '\n') {
        PutLineEnd(out);
        i += 2;
        continue;
      }
    }
    if (b < 0x80) {
      PutAscii(static_cast<char>(b), out);
      ++i;
      continue;
    }
    if (IsCp932Lead(b) && i + 1 == n && !final) return i;
    if (form_.encoding == TextEncoding::kUtf8 || form_.encoding == TextEncoding::kUtf16Le ||
        form_.encoding == TextEncoding::kUtf16Be) {
      // NextCp932Char advances i past the character it decodes and returns 0xFFFD when the bytes
      // make none.
      PutCodePoint(NextCp932Char(s, i), out);
      continue;
    }
    if (form_.encoding == TextEncoding::kCp932) {
      // The bytes pass through unchanged; a trail byte below 0x80 goes through the ASCII branch,
      // which writes it as it is.
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // EUC-JP and ISO-2022-JP.
    const bool euc = form_.encoding == TextEncoding::kEucJp;
    if (b >= 0xA1 && b <= 0xDF) {  // half-width kana
      const unsigned char kana[] = {0x8E, b};
      if (euc) {
        PutEuc(kana, 2, out);
      } else {
        PutJis(Mode::kKana, kana + 1, 1, out);
      }
      ++i;
      continue;
    }
    const size_t at = i;
    // A single byte that is not kana, or a pair that does not decode, becomes 〓.
    const bool valid = NextCp932Char(s, i) != 0xFFFD && i - at == 2;
    if (!valid) {
      if (euc) {
        PutEuc(kEucGeta, 2, out);
      } else {
        PutJis(Mode::kJisX0208, kJisGeta, 2, out);
      }
      continue;
    }
    const auto trail = static_cast<uint8_t>(s[at + 1]);
    // The pair is mapped through JIS, and EUC sets the high bits: 0x88 0x9F becomes JIS 0x30 0x21,
    // which is EUC 0xB0 0xA1.
    if (b < 0xF0) {  // JIS X 0208, NEC row 13 and the NEC-selected rows 89-92 included
      const JisPair jis = JisOfSjis({b, trail});
      const unsigned char pair[] = {static_cast<unsigned char>(jis.first | 0x80),
                                    static_cast<unsigned char>(jis.second | 0x80)};
      if (euc) {
        PutEuc(pair, 2, out);
      } else {
        PutJis(Mode::kJisX0208, pair, 2, out);
      }
      continue;
    }
    // ISO-2022-JP can carry only the three-byte supplementary codes, written as JIS X 0212 without
    // the 0x8F. Two-byte codes, and codes with size 0, become 〓 there.
    const EucCode code = EucOfCp932Extension(b, trail);
    if (euc && code.size > 0) {
      PutEuc(code.bytes, code.size, out);
    } else if (!euc && code.size == 3) {
      PutJis(Mode::kJisX0212, code.bytes + 1, 2, out);
    } else if (euc) {
      PutEuc(kEucGeta, 2, out);
    } else {
      PutJis(Mode::kJisX0208, kJisGeta, 2, out);
    }
  }
  return i;
}

// The first call writes the byte order mark for Unicode forms when form_.bom is set.
void Cp932ToText::Add(std::string_view cp932, std::string& out) {
  if (!started_) {
    started_ = true;
    if (form_.bom) {
      if (form_.encoding == TextEncoding::kUtf8) out.append("\xEF\xBB\xBF");
      if (form_.encoding == TextEncoding::kUtf16Le) out.append("\xFF\xFE");
      if (form_.encoding == TextEncoding::kUtf16Be) out.append("\xFE\xFF");
    }
  }
  if (!pending_.empty()) {
    const size_t held = pending_.size();
    // A held byte is a single CR or lead, which needs at most one more byte, so two bytes of the
    // new block are enough to settle it.
    pending_.append(cp932.substr(0, std::min<size_t>(cp932.size(), 2)));
    const size_t used = Write(pending_, false, out);
    // The held bytes are still not used, for example when the block is empty, so the bytes that
    // remain are kept and the call ends.
    if (used < held) {
      pending_.erase(0, used);
      return;
    }
    // Skips the bytes of the new block that Write already used. With 0x82 held and a block of 0x82
    // 0xA0 "abc" (new block 0xA0 "abc"), used is 3, so 2 bytes are skipped and "bc" follows.
    cp932.remove_prefix(used - held);
    pending_.clear();
  }
  const size_t used = Write(cp932, false, out);
  // Keeps at most one byte, because Write stops short only at the last byte of s.
  pending_.assign(cp932.substr(used));
}

void Cp932ToText::Finish(std::string& out) {
  Add({}, out);  // the byte order mark of an empty text
  // With final set, a held CR goes out as a lone CR, and a lone lead byte is written as invalid.
  Write(pending_, true, out);
  pending_.clear();
  if (form_.encoding == TextEncoding::kIso2022Jp && mode_ != Mode::kAscii) {
    out.append("\x1B(B");
    mode_ = Mode::kAscii;
  }
}

std::string ConvertFromCp932(std::string_view cp932, const TextForm& form) {
  Cp932ToText writer(form);
  std::string out;
  out.reserve(cp932.size() + cp932.size() / 2);
  writer.Add(cp932, out);
  writer.Finish(out);
  return out;
}

}  // namespace fenrik
