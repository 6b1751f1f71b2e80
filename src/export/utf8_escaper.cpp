#include "export/utf8_escaper.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "logmodel/cp932.h"

namespace fenrik {
namespace {

constexpr unsigned char kReplaced = 0x10;  // an entry's flag: the U+FFFD of an unmapped byte

bool IsLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The UTF-8 bytes of one character the helper made, with their count and flags.
uint32_t Entry(const std::string& utf8) {
  unsigned char bytes[4] = {};
  const size_t size = std::min<size_t>(utf8.size(), 3);
  std::memcpy(bytes, utf8.data(), size);
  bytes[3] = static_cast<unsigned char>(size | (utf8 == "\xEF\xBF\xBD" ? kReplaced : 0));
  uint32_t entry;
  std::memcpy(&entry, bytes, 4);
  return entry;
}

// The bytes the escapes leave as they are, 16 at a time: one mask bit per byte.
#if defined(__SSE2__)
template <Utf8Escaper::Style kStyle>
unsigned PlainMask(__m128i v) {
  __m128i special;
  __m128i plain;
  if constexpr (kStyle == Utf8Escaper::kPlain) {
    // ASCII but CR.
    plain = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
    special = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
  } else if constexpr (kStyle == Utf8Escaper::kJson) {
    // 0x20..0x7E but the quote and the backslash (bytes from 0x80 on are negative).
    plain = _mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F));
    special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                           _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  } else {
    // ASCII but the comma, the quote and the line breaks.
    plain = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
    special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                           _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, plain)));
}
#endif

template <Utf8Escaper::Style kStyle>
bool IsPlain(unsigned b) {
  if constexpr (kStyle == Utf8Escaper::kPlain) return b < 0x80 && b != '\r';
  if constexpr (kStyle == Utf8Escaper::kJson) return b >= 0x20 && b < 0x7F && b != '"' && b != '\\';
  return b < 0x80 && b != ',' && b != '"' && b != '\r' && b != '\n';
}

}  // namespace

Utf8Escaper::Utf8Escaper() : pair_(128 * 256) {
  for (unsigned b = 0; b < 256; ++b) single_[b] = Entry(Cp932ToUtf8(std::string(1, static_cast<char>(b))));
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLead(lead)) continue;
    for (unsigned second = 0; second < 256; ++second) {
      // A byte that cannot follow a lead leaves the lead alone, unmapped.
      const bool pair = second >= 0x40 && second <= 0xFC;
      pair_[(lead - 0x80) * 256 + second] =
          pair ? Entry(Cp932ToUtf8(std::string{static_cast<char>(lead), static_cast<char>(second)}))
               : single_[lead];
    }
  }
}

template <Utf8Escaper::Style kStyle, bool kLines>
uint64_t Utf8Escaper::Append(std::string& out, std::string_view cp932, bool& quote) const {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = p + cp932.size();
  // The output is written in place: room for the usual 1.5 bytes a byte,
  // more when needed, and the rest cut off at the end.
  size_t used = out.size();
  out.resize(used + cp932.size() + cp932.size() / 2 + 64);
  char* o = out.data() + used;
  char* limit = out.data() + out.size();
  uint64_t replaced = 0;
  while (p < end) {
    if (limit - o < 32) {  // the most one step writes (16), with room to spare
      used = static_cast<size_t>(o - out.data());
      out.resize(out.size() + static_cast<size_t>(end - p) * 2 + 64);
      o = out.data() + used;
      limit = out.data() + out.size();
    }
    const unsigned b = *p;
    if (b >= 0x80) {
      // A run of characters outside ASCII, while there is room for them.
      // The next character's place comes from the bytes themselves, not from
      // the table, so that the table's reads of successive characters overlap.
      char* const stop = limit - 8;
      do {
        const unsigned lead = *p;
        uint32_t entry;
        if (IsLead(lead) && p + 1 < end) {
          const unsigned second = p[1];
          entry = pair_[(lead - 0x80) * 256 + second];
          p += second >= 0x40 && second <= 0xFC ? 2 : 1;
        } else {
          entry = single_[lead];
          ++p;
        }
        unsigned char bytes[4];
        std::memcpy(bytes, &entry, 4);
        std::memcpy(o, bytes, 4);  // the fourth byte is overwritten by what follows, or cut off
        o += bytes[3] & 0x0F;
        replaced += (bytes[3] & kReplaced) ? 1 : 0;
      } while (p < end && *p >= 0x80 && o < stop);
      continue;
    }
#if defined(__SSE2__)
    if (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
      const unsigned plain = PlainMask<kStyle>(v);
      const unsigned run = plain == 0xFFFF ? 16 : static_cast<unsigned>(__builtin_ctz(~plain));
      p += run;
      o += run;
      if (run > 0) continue;
    }
#endif
    if (IsPlain<kStyle>(b)) {
      *o++ = static_cast<char>(b);
      ++p;
      continue;
    }
    // A byte the format escapes (or, in a body, a line end).
    ++p;
    if (kLines && b == '\r' && p < end && *p == '\n') ++p;
    if constexpr (kStyle == kPlain) {
      *o++ = kLines ? '\n' : '\r';  // only CR comes here
    } else if constexpr (kStyle == kJson) {
      *o++ = '\\';
      switch (b) {
        case '"': *o++ = '"'; break;
        case '\\': *o++ = '\\'; break;
        case '\n': *o++ = 'n'; break;
        case '\r': *o++ = kLines ? 'n' : 'r'; break;
        case '\t': *o++ = 't'; break;
        default:
          std::memcpy(o, "u00", 3);
          o[3] = kHex[b >> 4];
          o[4] = kHex[b & 15];
          o += 5;
      }
    } else {
      quote = true;
      if (b == '"') *o++ = '"';
      *o++ = kLines && b == '\r' ? '\n' : static_cast<char>(b);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return replaced;
}

uint64_t Utf8Escaper::AppendUtf8(std::string& out, std::string_view cp932, bool body_lines) const {
  bool quote = false;
  return body_lines ? Append<kPlain, true>(out, cp932, quote) : Append<kPlain, false>(out, cp932, quote);
}

uint64_t Utf8Escaper::AppendJson(std::string& out, std::string_view cp932, bool body_lines) const {
  bool quote = false;
  return body_lines ? Append<kJson, true>(out, cp932, quote) : Append<kJson, false>(out, cp932, quote);
}

uint64_t Utf8Escaper::AppendCsvCell(std::string& out, std::string_view cp932, bool body_lines) const {
  // Written after a quote that stays only when the cell needs it.
  const size_t start = out.size();
  out += '"';
  bool quote = false;
  const uint64_t replaced =
      body_lines ? Append<kCsv, true>(out, cp932, quote) : Append<kCsv, false>(out, cp932, quote);
  if (!quote && out.size() > start + 1) quote = out[start + 1] == ' ' || out.back() == ' ';
  if (quote)
    out += '"';
  else
    out.erase(start, 1);
  return replaced;
}

}  // namespace fenrik
