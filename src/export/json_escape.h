#pragma once
// JSON string literals of UTF-8 text, for the JSON Lines export and the
// variants cell of the CSV export.
#include <string>
#include <string_view>

namespace fenrik {

// Appends `utf8` as a JSON string literal, quotes included: the quote, the
// backslash and the control characters are escaped, everything else is kept.
void AppendJsonText(std::string& out, std::string_view utf8);

}  // namespace fenrik
