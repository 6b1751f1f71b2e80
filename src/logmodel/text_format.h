#pragma once
// printf-style formatting of report lines over bytes: "%5d", "%.5d" (zero
// padded), "%8s" (right-aligned), "%-16s" (left-aligned), "%%". Widths count
// bytes, so a double-byte character takes two columns, and no directive ever
// cuts a longer value. Texts may hold any byte, NUL included.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fenrik {

class FormatArg {
 public:
  FormatArg(int value) : is_text_(false), number_(value) {}           // NOLINT
  FormatArg(long value) : is_text_(false), number_(value) {}          // NOLINT
  FormatArg(long long value) : is_text_(false), number_(value) {}     // NOLINT
  FormatArg(unsigned value) : is_text_(false), number_(value) {}      // NOLINT
  FormatArg(std::string_view text) : is_text_(true), text_(text) {}   // NOLINT
  FormatArg(const std::string& text) : is_text_(true), text_(text) {} // NOLINT
  FormatArg(const char* text) : is_text_(true), text_(text) {}        // NOLINT

  bool is_text() const { return is_text_; }
  int64_t number() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  bool is_text_;
  int64_t number_ = 0;
  std::string_view text_;
};

void AppendFormat(std::string& out, std::string_view format, std::initializer_list<FormatArg> args);
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

// Decimal text with "," before every group of three digits from the right:
// 999 -> "999", 1000 -> "1,000", 1234567 -> "1,234,567".
std::string FormatThousands(int64_t value);

}  // namespace fenrik
