#pragma once
// The result view's line store: the report lines as the report produced
// them (CP932 bytes, without line ends), kept one after another in one
// buffer. A report of hundreds of thousands of lines costs a few buffer
// growths, any line is found in constant time, and saving writes each line's
// own bytes (decoding and re-encoding CP932 is not byte-preserving).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class ReportLines {
 public:
  // A tab moves to the next multiple of this many columns.
  static constexpr size_t kTabColumns = 8;

  size_t Count() const { return starts_.size() - 1; }
  void Clear();
  // Appends one line (no line end).
  void Add(std::string_view cp932);

  // Line `index` (below Count()).
  std::string_view Line(size_t index) const {
    return std::string_view(store_).substr(starts_[index], starts_[index + 1] - starts_[index] - 1);
  }
  // Lines `first` up to `end` (not included) joined by '\n', which is never
  // part of a CP932 character; empty when there are none.
  std::string_view Joined(size_t first, size_t end) const;

  // The columns of the widest line: one per byte (a full-width character is
  // two bytes and two columns), a tab to the next stop.
  size_t WidestColumns() const { return widest_; }

  // Every line followed by CR LF.
  std::string SaveText() const;

 private:
  std::string store_;                // the lines, each followed by '\n'
  std::vector<uint64_t> starts_{0};  // line i is store_[starts_[i], starts_[i+1]-1)
  size_t widest_ = 0;
};

}  // namespace fenrik
