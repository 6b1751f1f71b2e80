#include "logsource/text_to_cp932.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "logsource/character_steps.h"

namespace fenrik {
namespace {

constexpr char kGeta[] = "\x81\xAC";  // 〓
constexpr uint8_t kEsc = 0x1B;

// Copies the ASCII bytes from `i` on to `p`; returns the first byte that is
// not ASCII (or the end). Eight bytes at a time where it can.
size_t CopyAscii(std::string_view s, size_t i, char*& p) {
  const size_t n = s.size();
  size_t j = i;
  while (j + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, s.data() + j, 8);
    if (word & 0x8080808080808080ULL) break;
    j += 8;
  }
  while (j < n && static_cast<uint8_t>(s[j]) < 0x80) ++j;
  std::memcpy(p, s.data() + i, j - i);
  p += j - i;
  return j;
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
  if (replaced_++ == 0) first_replaced_ = static_cast<size_t>(p - out_start);
  std::memcpy(p, kGeta, 2);
  return p + 2;
}

size_t TextToCp932::ConvertUtf8(std::string_view s, bool final, char* out, char*& p) {
  size_t i = 0;
  while (i < s.size()) {
    i = CopyAscii(s, i, p);
    if (i >= s.size()) break;
    const CharacterStep step = Utf8Step(s, i, final);
    if (step.kind == CharacterStep::kCut) break;
    p = Put(step, p, out);
    i += step.length;
  }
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
  // No byte gives more than two (〓 for one invalid byte).
  const size_t start = out.size();
  out.resize(start + 2 * bytes.size() + 2);
  char* const begin = out.data();
  char* end = begin + start;
  size_t used = 0;
  switch (encoding_) {
    case TextEncoding::kUtf8: used = ConvertUtf8(bytes, final, begin, end); break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: used = ConvertUtf16(bytes, final, begin, end); break;
    case TextEncoding::kEucJp: used = ConvertEucJp(bytes, final, begin, end); break;
    case TextEncoding::kIso2022Jp: used = ConvertIso2022Jp(bytes, final, begin, end); break;
    case TextEncoding::kCp932: break;
  }
  out.resize(static_cast<size_t>(end - begin));
  return used;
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
