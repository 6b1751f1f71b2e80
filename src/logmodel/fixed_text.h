#pragma once
// A text of at most N bytes stored inline in a record; a longer value is cut
// to N bytes when stored (a double-byte character may be cut in half).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fenrik {

template <size_t N>
class FixedText {
  static_assert(N < 256);

 public:
  constexpr FixedText() = default;
  FixedText(std::string_view text) { assign(text); }  // NOLINT: records are built from texts

  void assign(std::string_view text) {
    size_ = static_cast<uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), size_, data_);
  }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  std::string_view view() const { return std::string_view(data_, size_); }
  operator std::string_view() const { return view(); }  // NOLINT
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

 private:
  uint8_t size_ = 0;
  char data_[N] = {};
};

}  // namespace fenrik
