#pragma once
// JSON texts for fenrik-cli's --json output: UTF-8 string literals from the
// core's CP932 bytes.
#include <string>
#include <string_view>

namespace fenrik::cli {

// Appends `cp932` as a JSON string literal in UTF-8 (quotes included);
// bytes CP932 cannot map become U+FFFD.
void AppendJsonString(std::string& out, std::string_view cp932);
// The same for a text that is UTF-8 already.
void AppendJsonUtf8String(std::string& out, std::string_view utf8);

}  // namespace fenrik::cli
