#pragma once
// UTF-16 text met in Windows files (shell links, the registry) turned into the
// encodings the rest of the system uses.
#include <string>
#include <string_view>

namespace fenrik {

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);
// What CP932 cannot hold becomes "?", as the ANSI functions of Windows give it.
std::string Utf16ToCp932Lossy(std::u16string_view units);

}  // namespace fenrik
