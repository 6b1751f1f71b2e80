#pragma once
// Reading decimal integers from texts: leading blanks, an optional sign, the
// digits and nothing after them; the value must fit 32 bits.
#include <cstdint>
#include <optional>
#include <string_view>

namespace fenrik {

std::optional<int32_t> TryStrToInt(std::string_view text);
// Ends the run with "'%s' は整数ではありません" when the text does not convert.
int32_t StrToInt(std::string_view text);

}  // namespace fenrik
