/*
 * Parses decimal text into 32-bit integers: blanks, an optional sign and at least one digit,
 * nothing else; StrToInt throws FenrikError where TryStrToInt gives nullopt.
 */
#include "logmodel/int_text.h"

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"

namespace fenrik {

std::optional<int32_t> TryStrToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping past 2147483648 keeps the 64-bit total from overflowing on long digit runs yet lets
    // "-2147483648" through.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t StrToInt(std::string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw FenrikError(NotIntegerMessage(text));
}

}  // namespace fenrik
