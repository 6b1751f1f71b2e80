#include "logsource/text_to_cp932.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "logsource/character_steps.h"

namespace fenrik {
namespace {

constexpr char kGeta[] = "\x81\xAC";  // 〓
constexpr uint8_t kEsc = 0x1B;

// Copies the ASCII bytes from `i` on to `p`; returns the first byte that is
// not ASCII (or the end). Sixteen bytes at a time where it can (the output
// has room for sixteen more than it is given).
size_t CopyAscii(std::string_view s, size_t i, char*& p) {
  const size_t n = s.size();
#ifdef __SSE2__
  while (i + 16 <= n) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), block);
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (high != 0) {
      const unsigned ascii = static_cast<unsigned>(__builtin_ctz(high));
      p += ascii;
      return i + ascii;
    }
    p += 16;
    i += 16;
  }
#endif
  while (i < n && static_cast<uint8_t>(s[i]) < 0x80) *p++ = s[i++];
  return i;
}

}  // namespace

// Writes what `step` read at `p`: its CP932 code, or 〓 (counted) for an
// invalid sequence or a character CP932 cannot hold.
char* TextToCp932::Put(const CharacterStep& step, char* p, const char* out_start) {
  if (step.kind == CharacterStep::kChar) {
    lookalikes_.Add(step.cp);
    if (step.code >= 0) {
      if (step.code > 0xFF) *p++ = static_cast<char>(step.code >> 8);
      *p++ = static_cast<char>(step.code & 0xFF);
      return p;
    }
  }
  if (replaced_++ == 0) first_replaced_ = out_base_ + static_cast<size_t>(p - out_start);
  std::memcpy(p, kGeta, 2);
  return p + 2;
}

size_t TextToCp932::ConvertUtf8(std::string_view s, bool final, char* out, char*& end) {
  const size_t n = s.size();
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const uint16_t* const codes = Cp932CodesOfBmp();
  char* p = end;  // (a local: stores through `end` would make every iteration reload it)
  size_t i = 0;
  while (i < n) {
    // Most of a log, a character an iteration without a branch that depends
    // on the text: ASCII, or three bytes of kana, kanji or a full-width sign
    // (U+3000-U+FF0C but WAVE DASH: no look-alike) that CP932 holds in two.
    // How far the input and output go on depends on the first byte only, so
    // that the table look-ups of consecutive characters overlap.
    while (i + 3 <= n) {
      if (i + 16 <= n && (bytes[i] | bytes[i + 15]) < 0x80) {
        // A long run of ASCII (a header line), sixteen bytes at a time.
        const size_t from = i;
        i = CopyAscii(s, i, p);
        if (i > from) continue;
      }
      const uint32_t b0 = bytes[i];
      const uint32_t b1 = bytes[i + 1];
      const uint32_t b2 = bytes[i + 2];
      const uint32_t cp = (b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
      const uint32_t code = codes[cp];
      const bool ascii = b0 < 0x80;
      const bool three = ((b0 & 0xF0) == 0xE0) & ((b1 & 0xC0) == 0x80) & ((b2 & 0xC0) == 0x80) &
                         (cp - 0x3000 <= 0xFF0C - 0x3000) & (cp != 0x301C) & (code > 0xFF);
      if (!(ascii | three)) break;
      p[0] = static_cast<char>(ascii ? b0 : code >> 8);
      p[1] = static_cast<char>(code);
      p += ascii ? 1 : 2;
      i += ascii ? 1 : 3;
    }
    if (i >= n) break;
    if (bytes[i] < 0x80) {  // the last two bytes
      *p++ = static_cast<char>(bytes[i++]);
      continue;
    }
    // Everything else, a character at a time.
    const CharacterStep step = Utf8Step(s, i, final);
    if (step.kind == CharacterStep::kCut) break;
    p = Put(step, p, out);
    i += step.length;
  }
  end = p;
  return i;
}

size_t TextToCp932::ConvertUtf16(std::string_view s, bool final, char* out, char*& p) {
  const bool little_endian = encoding_ == TextEncoding::kUtf16Le;
  size_t i = 0;
  while (i < s.size()) {
    const CharacterStep step = Utf16Step(s, i, final, little_endian);
    if (step.kind == CharacterStep::kCut) break;
    p = Put(step, p, out);
    i += step.length;
  }
  return i;
}

size_t TextToCp932::ConvertEucJp(std::string_view s, bool final, char* out, char*& p) {
  size_t i = 0;
  while (i < s.size()) {
    i = CopyAscii(s, i, p);
    if (i >= s.size()) break;
    const CharacterStep step = EucJpStep(s, i, final);
    if (step.kind == CharacterStep::kCut) break;
    p = Put(step, p, out);
    i += step.length;
  }
  return i;
}

size_t TextToCp932::ConvertIso2022Jp(std::string_view s, bool final, char* out, char*& p) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (b == kEsc) {
      JisSet called;
      bool cut;
      if (const size_t length = Iso2022JpDesignation(s, i, final, called, cut)) {
        set_ = called;
        shifted_ = false;
        i += length;
        continue;
      }
      if (cut) break;
      // An ESC of another kind stays as it is.
    } else if (b == 0x0E && !shifted_) {  // shift out to kana
      unshifted_ = set_;
      set_ = JisSet::kKana;
      shifted_ = true;
      ++i;
      continue;
    } else if (b == 0x0F && shifted_) {  // and back
      set_ = unshifted_;
      shifted_ = false;
      ++i;
      continue;
    } else if (b == '\r' || b == '\n') {  // every line starts in ASCII
      set_ = JisSet::kAscii;
      shifted_ = false;
    }
    const CharacterStep step = Iso2022JpStep(s, i, final, set_);
    if (step.kind == CharacterStep::kCut) break;
    p = Put(step, p, out);
    i += step.length;
  }
  return i;
}

size_t TextToCp932::Convert(std::string_view bytes, bool final, std::string& out) {
  if (encoding_ == TextEncoding::kCp932) {
    out.append(bytes);
    return bytes.size();
  }
  // A slice at a time into a buffer of its own (no byte gives more than two:
  // 〓 for one invalid byte), then onto `out`.
  constexpr size_t kSlice = size_t{1} << 15;
  char buffer[2 * kSlice + 8];
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t take = std::min(kSlice, bytes.size() - done);
    const bool last = done + take == bytes.size();
    const std::string_view slice = bytes.substr(done, take);
    char* end = buffer;
    out_base_ = out.size();
    size_t used = 0;
    switch (encoding_) {
      case TextEncoding::kUtf8: used = ConvertUtf8(slice, final && last, buffer, end); break;
      case TextEncoding::kUtf16Le:
      case TextEncoding::kUtf16Be: used = ConvertUtf16(slice, final && last, buffer, end); break;
      case TextEncoding::kEucJp: used = ConvertEucJp(slice, final && last, buffer, end); break;
      case TextEncoding::kIso2022Jp: used = ConvertIso2022Jp(slice, final && last, buffer, end); break;
      case TextEncoding::kCp932: break;
    }
    out.append(buffer, static_cast<size_t>(end - buffer));
    done += used;
    // A character cut at the slice's end goes on in the next slice; at the
    // end of `bytes`, it waits for the next block.
    if (used == 0 || (last && used < take)) break;
  }
  return done;
}

void TextToCp932::Add(std::string_view bytes, std::string& out) {
  if (!pending_.empty()) {
    // The cut-off character with the first bytes of this block (no
    // character or designation is longer than eight).
    const size_t taken = std::min<size_t>(bytes.size(), 8);
    const size_t held = pending_.size();
    pending_.append(bytes.substr(0, taken));
    const size_t used = Convert(pending_, false, out);
    if (used < held) {  // still cut off: the block was shorter than the character
      pending_.erase(0, used);
      return;
    }
    bytes.remove_prefix(used - held);
    pending_.clear();
  }
  const size_t used = Convert(bytes, false, out);
  pending_.assign(bytes.substr(used));
}

void TextToCp932::Finish(std::string& out) {
  if (pending_.empty()) return;
  Convert(pending_, true, out);
  pending_.clear();
}

Cp932Text ConvertToCp932(std::string_view bytes, TextEncoding encoding) {
  TextToCp932 converter(encoding);
  Cp932Text result;
  result.text.reserve(bytes.size());
  converter.Add(bytes, result.text);
  converter.Finish(result.text);
  result.replaced = converter.replaced();
  result.first_replaced = converter.first_replaced();
  result.lookalikes = converter.lookalikes();
  return result;
}

}  // namespace fenrik
