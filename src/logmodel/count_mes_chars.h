#pragma once
// Counts the characters of a message text the way the statistics count them:
// blanks and control bytes count 0; other single-byte characters and
// half-width katakana count 1; a double-byte character counts 1 except the
// full-width space; a grave accent, 0x7F or 0x80 counts 0 and swallows the
// byte after it.
#include <cstdint>
#include <string_view>

namespace fenrik {

int32_t CountMesChars(std::string_view text);

// The builds of the count, which CountMesChars picks one of as
// UseAvx2Scans (line_scan.h) says.
int32_t CountMesCharsPortable(std::string_view text);
int32_t CountMesCharsAvx2(std::string_view text);

}  // namespace fenrik
