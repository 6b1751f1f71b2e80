#pragma once
// Converts a log's bytes from the encoding they came in to the CP932 the core
// reads, block by block, so that a log is converted as it is read and only
// its CP932 text is held. A character that CP932 cannot hold, and bytes that
// are invalid in the encoding, become 〓 (0x81 0xAC), counted.
//
// The conversions are Fenrik's own rather than the C library's: glibc's
// CP932 turns U+00A5 and U+203E into ASCII and has no U+00A6 (the JIS-style
// look-alikes other converters write), and its ISO-2022-JP has no NEC row 13.
// EUC-JP and ISO-2022-JP go by the JIS arithmetic (jis_code.h), which keeps
// every code that converters of CP932 write, and by eucJP-ms's tables for the
// supplementary set; UTF-8 and UTF-16 by the CP932 table of cp932.h. CP932
// passes as it is (its invalid bytes too: the core reads damaged captures).
#include <cstddef>
#include <string>
#include <string_view>

#include "logsource/character_steps.h"
#include "logsource/lookalike_characters.h"
#include "logsource/text_encoding.h"

namespace fenrik {

class TextToCp932 {
 public:
  // A byte order mark is not part of the text: pass the bytes after it.
  explicit TextToCp932(TextEncoding encoding) : encoding_(encoding) {}

  // Converts `bytes`, the next block of the text, appending to `out`. A
  // character cut off at the end of the block is finished by the next one.
  void Add(std::string_view bytes, std::string& out);
  // Ends the text: a character left cut off becomes 〓.
  void Finish(std::string& out);

  // Characters written as 〓 so far, and the offset in `out` of the first
  // (npos when none).
  size_t replaced() const { return replaced_; }
  size_t first_replaced() const { return first_replaced_; }
  // The look-alike characters the text used (UTF-8 and UTF-16).
  const LookalikeCount& lookalikes() const { return lookalikes_; }

 private:
  // Converts the whole characters at the start of `bytes` (all of them when
  // `final`) from `out`'s end on; returns the bytes used.
  size_t Convert(std::string_view bytes, bool final, std::string& out);
  size_t ConvertUtf8(std::string_view s, bool final, char* out, char*& end);
  size_t ConvertUtf16(std::string_view s, bool final, char* out, char*& end);
  size_t ConvertEucJp(std::string_view s, bool final, char* out, char*& end);
  size_t ConvertIso2022Jp(std::string_view s, bool final, char* out, char*& end);
  // Writes what `step` read at `p`; `out_start` is where the slice's output begins.
  char* Put(const CharacterStep& step, char* p, const char* out_start);

  TextEncoding encoding_;
  std::string pending_;  // the start of a character cut off at the end of the last block
  JisSet set_ = JisSet::kAscii;  // ISO-2022-JP: the set called in
  JisSet unshifted_ = JisSet::kAscii;  // ISO-2022-JP: the set before a shift out (SO)
  bool shifted_ = false;
  size_t out_base_ = 0;  // the size of `out` where the slice being converted goes
  size_t replaced_ = 0;
  size_t first_replaced_ = std::string::npos;
  LookalikeCount lookalikes_;
};

// The whole of `bytes` in one go.
struct Cp932Text {
  std::string text;
  size_t replaced = 0;
  size_t first_replaced = std::string::npos;
  LookalikeCount lookalikes;
};
Cp932Text ConvertToCp932(std::string_view bytes, TextEncoding encoding);

}  // namespace fenrik
