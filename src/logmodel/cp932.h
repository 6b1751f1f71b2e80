#pragma once
// Conversion between CP932 (Windows-31J) and Unicode, for the edges only:
// display, editing, UTF-8 output and file names entering report text. The
// core never converts log text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

// Invalid or unmapped bytes become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
void AppendCp932AsUtf8(std::string& out, std::string_view cp932);
std::u16string Cp932ToUtf16(std::string_view cp932);

// nullopt when the text is not valid UTF-8 / UTF-16 or holds a character CP932 cannot hold.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
std::optional<std::string> Utf16ToCp932(std::u16string_view utf16);
// For texts that are only shown: what CP932 cannot hold becomes `replacement`.
std::string Utf8ToCp932Lossy(std::string_view utf8, char replacement = '?');

bool IsValidUtf8(std::string_view text);

// One character at a time, for the converters between CP932 and the other
// Japanese encodings (src/logsource):
bool IsCp932Lead(unsigned char byte);
// The code point of the character at `i` (one byte, or a lead and its trail),
// advancing `i` past it; U+FFFD for a byte that starts no character or a code
// CP932 leaves unassigned (only the lead is passed when no trail follows).
char32_t NextCp932Char(std::string_view cp932, size_t& i);
// The code point of the pair `lead` `trail`; 0 when CP932 leaves it unassigned.
char32_t Cp932PairCodePoint(unsigned char lead, unsigned char trail);
// The CP932 code of `cp`: a byte (< 0x100), or lead << 8 | trail; -1 when
// CP932 cannot hold it.
int Cp932CodeOf(char32_t cp);
// The table behind it, for converters that look up every character: the
// code of each BMP code point, 0 when CP932 cannot hold it (U+0000 aside).
const uint16_t* Cp932CodesOfBmp();

}  // namespace fenrik
