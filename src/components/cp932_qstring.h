#pragma once
// The windows' one way between the core's CP932 bytes and QString, over the
// core's converter (logmodel/cp932.h).
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

// Invalid or unmapped bytes become U+FFFD.
QString FromCp932(std::string_view cp932);
// nullopt when `text` holds a character CP932 cannot hold.
std::optional<std::string> ToCp932(const QString& text);
// CP932 of `text`, with "?" for what CP932 cannot hold: for texts that are
// only shown, and for a file's text in messages.
std::string ToCp932Lossy(const QString& text);

}  // namespace fenrik
