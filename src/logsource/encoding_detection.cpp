#include "logsource/encoding_detection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "logsource/character_steps.h"

namespace fenrik {
namespace {

constexpr unsigned char kEsc = 0x1B;

// What one encoding makes of the span.
struct Fit {
  size_t chars = 0;   // characters beyond ASCII
  size_t errors = 0;  // bytes it cannot read, codes it leaves unassigned
  size_t rare = 0;    // characters it reads that a log hardly holds (user-defined, not in CP932)
  size_t kana = 0;    // EUC-JP: characters of rows 4 and 5
  size_t wide = 0;    // UTF-8: characters of three bytes

  size_t penalty() const { return errors * 4 + rare; }
  bool fits() const { return errors <= 1 + chars / 50; }
};

uint8_t Byte(std::string_view text, size_t i) { return static_cast<uint8_t>(text[i]); }

// One encoding's reading of the span, which goes on in rounds.
struct Reading {
  Fit fit;
  size_t at = 0;  // where it goes on
  bool cut = false;  // it met a character cut off by the span's end
  JisSet set = JisSet::kAscii;  // ISO-2022-JP: the set called in
  size_t designations = 0;      // ISO-2022-JP: escapes that call a set
};

// Reads on up to `to` with `step` (a character step of character_steps.h)
// from every byte above 0x7F, tallying each character with `tally(read, at,
// fit)`. `at_end`: the span ends where the text does, so that a character
// cut off at its end is an error rather than the start of one beyond it.
template <typename Step, typename Tally>
void Advance(std::string_view s, size_t to, bool at_end, Reading& r, Step&& step, Tally&& tally) {
  size_t i = r.at;
  while (i < to && !r.cut) {
    if (Byte(s, i) < 0x80) {
      ++i;
      continue;
    }
    const CharacterStep read = step(s, i, at_end);
    if (read.kind == CharacterStep::kCut) {
      r.cut = true;
      break;
    }
    if (read.kind == CharacterStep::kInvalid) {
      ++r.fit.errors;
    } else {
      ++r.fit.chars;
      tally(read, i, r.fit);
    }
    i += read.length;
  }
  r.at = i;
}

void AdvanceUtf8(std::string_view s, size_t to, bool at_end, Reading& r) {
  Advance(s, to, at_end, r, Utf8Step, [](const CharacterStep& read, size_t, Fit& fit) {
    if (read.length == 3) ++fit.wide;
    if (read.code < 0) ++fit.rare;  // not in CP932: an emoji added later, say
  });
}

void AdvanceCp932(std::string_view s, size_t to, bool at_end, Reading& r) {
  Advance(s, to, at_end, r, Cp932Step, [](const CharacterStep& read, size_t, Fit& fit) {
    if (read.code >= 0xF040 && read.code <= 0xF9FC) ++fit.rare;  // user-defined
  });
}

void AdvanceEucJp(std::string_view s, size_t to, bool at_end, Reading& r) {
  Advance(s, to, at_end, r, EucJpStep, [&s](const CharacterStep& read, size_t at, Fit& fit) {
    const uint8_t lead = Byte(s, at);
    if (read.length == 2 && (lead == 0xA4 || lead == 0xA5)) ++fit.kana;
    if (lead == 0x8F || (read.code >= 0xF040 && read.code <= 0xF9FC)) ++fit.rare;
  });
}

void AdvanceIso2022Jp(std::string_view s, size_t to, Reading& r) {
  size_t i = r.at;
  while (i < to && !r.cut) {
    const uint8_t b = Byte(s, i);
    if (b == kEsc) {
      JisSet called;
      bool cut;
      if (const size_t length = Iso2022JpDesignation(s, i, true, called, cut)) {
        ++r.designations;
        r.set = called;
        i += length;
        continue;
      }
    }
    if (b == '\r' || b == '\n') r.set = JisSet::kAscii;
    const CharacterStep read = Iso2022JpStep(s, i, false, r.set);
    if (read.kind == CharacterStep::kCut) {
      r.cut = true;
      break;
    }
    if (read.kind == CharacterStep::kInvalid) {
      ++r.fit.errors;
    } else if (read.code >= 0x80) {
      ++r.fit.chars;
    }
    i += read.length;
  }
  r.at = i;
}

Fit ScoreUtf8(std::string_view s, bool at_end) {
  Reading r;
  AdvanceUtf8(s, s.size(), at_end, r);
  return r.fit;
}

// Whether `winner` already reads without an error where every other reading
// has failed often: the rest of the span would hardly change the choice.
bool ClearWinner(const Reading& winner, std::initializer_list<const Reading*> others, const Reading& iso) {
  constexpr size_t kClear = 16;
  if (winner.fit.errors != 0 || winner.fit.chars < kClear) return false;
  for (const Reading* other : others)
    if (other->fit.errors < kClear) return false;
  return iso.designations == 0 || iso.fit.errors >= kClear;
}

// UTF-16 of the given byte order: characters CP932 cannot hold are errors
// here, so that binary data with zero bytes in every other place is no text.
Fit ScoreUtf16(std::string_view s, bool little_endian) {
  Fit fit;
  size_t i = 0;
  while (i < s.size()) {
    const CharacterStep read = Utf16Step(s, i, false, little_endian);
    if (read.kind == CharacterStep::kCut) break;
    i += read.length;
    if (read.kind == CharacterStep::kInvalid) {
      ++fit.errors;
    } else if (read.cp < 0x20) {
      // The control characters a log holds; NUL and the rest are no text.
      if (read.cp != '\r' && read.cp != '\n' && read.cp != '\t' && read.cp != 0x08 && read.cp != 0x1A &&
          read.cp != kEsc)
        ++fit.errors;
    } else if (read.cp >= 0x80) {
      ++fit.chars;
      if (read.cp > 0xFFFF) {
        ++fit.rare;  // an emoji, most likely
      } else if (read.code < 0) {
        ++fit.errors;
      }
    }
  }
  return fit;
}

// The byte order of UTF-16 without a mark, from where its zero bytes fall:
// the high byte of every ASCII character is zero, and a log has many. 0 when
// the bytes do not look so, 1 little-endian, 2 big-endian.
int Utf16ByteOrderByZeros(std::string_view s) {
  size_t zeros[2] = {0, 0};
  const size_t n = s.size() & ~size_t{1};
  for (size_t i = 0; i < n; ++i)
    if (s[i] == '\0') ++zeros[i & 1];
  const size_t units = n / 2;
  if (units < 2) return 0;
  if (zeros[1] * 10 >= units && zeros[0] * 4 < zeros[1]) return 1;
  if (zeros[0] * 10 >= units && zeros[1] * 4 < zeros[0]) return 2;
  return 0;
}

DetectedEncoding Utf16Of(bool little_endian, bool bom) {
  return {little_endian ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be, bom, true};
}

}  // namespace

size_t DetectionStart(std::string_view text, size_t from) {
  const size_t n = text.size();
  size_t i = from;
  for (;;) {
    // Eight bytes at a time while none is above 0x7F or an ESC.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      const uint64_t esc = word ^ 0x1B1B1B1B1B1B1B1BULL;
      const uint64_t has_esc = (esc - 0x0101010101010101ULL) & ~esc & 0x8080808080808080ULL;
      if ((word & 0x8080808080808080ULL) != 0 || has_esc != 0) break;
      i += 8;
    }
    while (i < n && Byte(text, i) < 0x80 && Byte(text, i) != kEsc) ++i;
    if (i >= n) return std::string_view::npos;
    JisSet set;
    bool cut;
    if (Byte(text, i) >= 0x80 || Iso2022JpDesignation(text, i, true, set, cut) != 0) return i;
    ++i;  // an ESC of another kind (a terminal's, say): plain ASCII here
  }
}

size_t ByteOrderMarkSize(const DetectedEncoding& detected) {
  if (!detected.bom) return 0;
  return detected.encoding == TextEncoding::kUtf8 ? 3 : 2;
}

DetectedEncoding DetectEncoding(std::string_view text) {
  // A byte order mark says it, when what follows agrees.
  if (text.starts_with("\xEF\xBB\xBF")) {
    const std::string_view span = text.substr(3, kDetectionSpan);
    if (ScoreUtf8(span, span.size() + 3 == text.size()).fits()) return {TextEncoding::kUtf8, true, true};
  }
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    const bool little_endian = text[0] == '\xFF';
    if (ScoreUtf16(text.substr(2, kDetectionSpan), little_endian).fits()) return Utf16Of(little_endian, true);
  }
  // (Its zeros show in the first few kB.)
  if (const int order = Utf16ByteOrderByZeros(text.substr(0, 4096))) {
    if (ScoreUtf16(text.substr(0, kDetectionSpan), order == 1).fits()) return Utf16Of(order == 1, false);
  }

  const size_t start = DetectionStart(text);
  if (start == std::string_view::npos) return {};  // ASCII: CP932
  const std::string_view span = text.substr(start, kDetectionSpan);
  const bool at_end = start + span.size() == text.size();

  // The readings go on in rounds, and stop early once one is clearly right
  // (the usual CP932 log, after its first round).
  constexpr size_t kRound = 4096;
  Reading iso, utf8_reading, cp932_reading, euc_reading;
  for (size_t to = std::min(kRound, span.size());; to = std::min(to + kRound, span.size())) {
    AdvanceIso2022Jp(span, to, iso);
    AdvanceUtf8(span, to, at_end, utf8_reading);
    AdvanceCp932(span, to, at_end, cp932_reading);
    AdvanceEucJp(span, to, at_end, euc_reading);
    if (to == span.size() || ClearWinner(cp932_reading, {&utf8_reading, &euc_reading}, iso) ||
        ClearWinner(utf8_reading, {&cp932_reading, &euc_reading}, iso) ||
        ClearWinner(euc_reading, {&cp932_reading, &utf8_reading}, iso))
      break;
  }
  if (iso.designations > 0 && iso.fit.fits()) return {TextEncoding::kIso2022Jp, false, true};
  const Fit& utf8 = utf8_reading.fit;
  const Fit& cp932 = cp932_reading.fit;
  const Fit& euc = euc_reading.fit;

  DetectedEncoding best{TextEncoding::kCp932, false, cp932.fits()};
  Fit best_fit = cp932;
  // EUC-JP over CP932 on fewer errors, or on a tie with kana enough.
  if (euc.penalty() < cp932.penalty() || (euc.penalty() == cp932.penalty() && euc.kana * 5 >= euc.chars && euc.chars > 0)) {
    best = {TextEncoding::kEucJp, false, euc.fits()};
    best_fit = euc;
  }
  // UTF-8 over both on fewer errors, or on a tie with characters of three bytes.
  if (utf8.chars > 0 &&
      (utf8.penalty() < best_fit.penalty() || (utf8.penalty() == best_fit.penalty() && utf8.wide > 0))) {
    best = {TextEncoding::kUtf8, false, utf8.fits()};
    best_fit = utf8;
  }
  if (!best.recognised) return {TextEncoding::kCp932, false, false};
  return best;
}

DetectedEncoding ChooseEncoding(std::string_view text, InputEncoding choice) {
  switch (choice) {
    case InputEncoding::kAuto: return DetectEncoding(text);
    case InputEncoding::kCp932: return {TextEncoding::kCp932, false, true};
    case InputEncoding::kUtf8: return {TextEncoding::kUtf8, text.starts_with("\xEF\xBB\xBF"), true};
    case InputEncoding::kUtf16:
      if (text.starts_with("\xFF\xFE")) return Utf16Of(true, true);
      if (text.starts_with("\xFE\xFF")) return Utf16Of(false, true);
      return Utf16Of(Utf16ByteOrderByZeros(text.substr(0, kDetectionSpan)) != 2, false);
    case InputEncoding::kEucJp: return {TextEncoding::kEucJp, false, true};
    case InputEncoding::kIso2022Jp: return {TextEncoding::kIso2022Jp, false, true};
  }
  return {};
}

}  // namespace fenrik
