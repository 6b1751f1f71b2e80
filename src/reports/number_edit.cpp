/*
 * Normalises a five-digit number field: digits shift right, blanks become zeros, and an unreadable
 * value or one outside 1..65000 returns the fallback.
 */
#include "reports/number_edit.h"

#include "logmodel/int_text.h"

namespace fenrik {

std::string NormaliseNumberEdit(std::string text, std::string_view fallback) {
  while (text.size() < 5) text.insert(text.begin(), '0');
  // Each pass moves the text one place right, so "12   " takes three passes to become "00012".
  while (text[4] == ' ') {
    text.erase(4, 1);
    text.insert(text.begin(), '0');
  }
  for (size_t i = 0; i < 5; ++i)
    if (text[i] == ' ') text[i] = '0';
  auto value = TryStrToInt(text);
  if (!value || *value < 1 || *value > 65000) return std::string(fallback);
  return text;
}

}  // namespace fenrik
