#pragma once
// Writes CP932 text back in the form a log came in: its encoding (with its
// byte order mark, and the look-alike characters it used) and its line ends,
// so that a cleaned copy of a converted log can replace the original. The
// text is taken with CR LF line ends, as the core writes it.
//
// Every CP932 character comes back as it was read, with these exceptions:
// what the encoding has no code for becomes 〓 (U+FFFD in UTF-8 and UTF-16
// for bytes that are no CP932); in EUC-JP, the user-defined characters that
// eucJP-ms puts in rows 89-92 read back as the NEC-selected IBM extensions
// there (text_to_cp932.h); in ISO-2022-JP, the IBM extensions are written in
// JIS X 0212 (ESC $ ( D) and the user-defined characters as 〓.
#include <string>
#include <string_view>

#include "logsource/line_ends.h"
#include "logsource/text_encoding.h"

namespace fenrik {

struct TextForm {
  TextEncoding encoding = TextEncoding::kCp932;
  bool bom = false;             // starts with a byte order mark (UTF-8, UTF-16)
  bool jis_lookalikes = false;  // UTF-8, UTF-16: WAVE DASH for ～ and the like (lookalike_characters.h)
  LineEnd line_end = LineEnd::kCrLf;

  bool operator==(const TextForm&) const = default;
};

class Cp932ToText {
 public:
  explicit Cp932ToText(const TextForm& form) : form_(form) {}

  // Writes `cp932`, the next block of the text, to `out`. A character cut
  // off at the end of the block is finished by the next one.
  void Add(std::string_view cp932, std::string& out);
  // Ends the text (ISO-2022-JP returns to ASCII).
  void Finish(std::string& out);

 private:
  enum class Mode { kAscii, kKana, kJisX0208, kJisX0212 };

  // Writes the whole characters at the start of `cp932` (all when `final`);
  // returns the bytes used.
  size_t Write(std::string_view cp932, bool final, std::string& out);
  void PutLineEnd(std::string& out);
  void PutAscii(char c, std::string& out);
  void PutCodePoint(char32_t cp, std::string& out);
  void PutEuc(const unsigned char* bytes, size_t size, std::string& out);
  void PutJis(Mode mode, const unsigned char* bytes, size_t size, std::string& out);

  TextForm form_;
  bool started_ = false;  // the byte order mark is written
  Mode mode_ = Mode::kAscii;
  std::string pending_;
};

// The whole of `cp932` in one go.
std::string ConvertFromCp932(std::string_view cp932, const TextForm& form);

}  // namespace fenrik
