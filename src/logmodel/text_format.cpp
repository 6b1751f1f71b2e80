/*
 * Formats report lines by walking a printf-like format byte by byte: plain bytes are copied, and
 * each directive takes the next argument. AppendFormat reads the flag, width and precision, builds
 * the field, then pads it with spaces. Format wraps AppendFormat into a fresh string, and
 * FormatThousands reuses AppendDecimal before inserting commas.
 */
#include "logmodel/text_format.h"

#include <cstdlib>
#include <stdexcept>

namespace fenrik {
namespace {

// Collects the digits in reverse, then writes the sign, zeros up to min_digits, and the digits.
// For example, -7 with min_digits 5 gives "-00007".
void AppendDecimal(std::string& out, int64_t value, int min_digits) {
  char digits[24];
  int n = 0;
  // Negating in unsigned arithmetic keeps INT64_MIN from overflowing.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out.push_back('-');
  for (int i = n; i < min_digits; ++i) out.push_back('0');
  while (n > 0) out.push_back(digits[--n]);
}

void Pad(std::string& out, size_t count) { out.append(count, ' '); }

}  // namespace

void AppendFormat(std::string& out, std::string_view format, std::initializer_list<FormatArg> args) {
  auto next = args.begin();
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i < format.size() && format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    size_t width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') width = width * 10 + (format[i++] - '0');
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        precision = precision * 10 + (format[i++] - '0');
    }
    // A format that ends inside a directive, or that runs out of arguments, throws. Arguments left
    // over at the end are ignored.
    if (i >= format.size() || next == args.end()) throw std::logic_error("bad format directive");
    char kind = format[i++];
    const FormatArg& arg = *next++;
    std::string field;
    if (kind == 'd' && !arg.is_text()) {
      // For %d the precision is a minimum digit count, 1 by default, so 0 prints as "0".
      AppendDecimal(field, arg.number(), precision < 0 ? 1 : precision);
    } else if (kind == 's' && arg.is_text()) {
      std::string_view text = arg.text();
      // For %s the precision truncates the text to that many bytes.
      if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text = text.substr(0, precision);
      field.assign(text);
    } else {
      throw std::logic_error("format directive does not match its argument");
    }
    // Width only ever adds spaces and never cuts, so "%-4s" with "abcdef" stays "abcdef".
    if (!left && field.size() < width) Pad(out, width - field.size());
    out.append(field);
    if (left && field.size() < width) Pad(out, width - field.size());
  }
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  AppendFormat(out, format, args);
  return out;
}

std::string FormatThousands(int64_t value) {
  std::string digits;
  AppendDecimal(digits, value < 0 ? -value : value, 1);
  std::string out;
  if (value < 0) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before digit i when the count of digits left is a multiple of 3. With "1234567"
    // that is i=1 and i=4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace fenrik
