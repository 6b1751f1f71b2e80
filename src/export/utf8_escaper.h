#pragma once
// CP932 text written straight into a JSON string or a CSV cell as UTF-8, in
// one pass: the conversion, the line ends of a body and the format's escapes
// together, without a UTF-8 copy of the text in between. The characters are
// the ones the one CP932 helper makes (its conversion fills the table).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class Utf8Escaper {
 public:
  enum Style { kPlain, kJson, kCsv };

  Utf8Escaper();

  // Appends `cp932` in UTF-8 as it is (as Cp932ToUtf8 makes it). With
  // `body_lines`, CR LF and a lone CR become a line feed, as the exports
  // write a body. Returns the characters written as U+FFFD.
  uint64_t AppendUtf8(std::string& out, std::string_view cp932, bool body_lines) const;

  // Appends `cp932` in UTF-8 as the inside of a JSON string literal (the
  // quotes not included; escapes as AppendJsonText makes them).
  // `body_lines` and the result as for AppendUtf8.
  uint64_t AppendJson(std::string& out, std::string_view cp932, bool body_lines) const;
  // Appends `cp932` in UTF-8 as a CSV cell (RFC 4180): quoted, with its
  // quotes doubled, when it holds a comma, a quote or a line break or starts
  // or ends with a blank. `body_lines` and the result as for AppendUtf8.
  uint64_t AppendCsvCell(std::string& out, std::string_view cp932, bool body_lines) const;

 private:
  template <Style kStyle, bool kLines>
  uint64_t Append(std::string& out, std::string_view cp932, bool& quote) const;

  // A character's UTF-8 bytes in the first three bytes of an entry (as
  // memory holds it), their count in the low half of the fourth, 0x10 there
  // when it is the U+FFFD of an unmapped byte. A lead byte without a second
  // byte that may follow it is such a U+FFFD on its own.
  uint32_t single_[256];
  // [(lead - 0x80) * 256 + second byte]: indexed by the bytes themselves
  // (the rows of bytes that are no lead stay unused), which saves the
  // conversion's inner loop the lead's row number.
  std::vector<uint32_t> pair_;
};

}  // namespace fenrik
