/*
 * Implements the line store. Add appends a line's bytes and a '\n' to one buffer and records where
 * the next line starts, so Line, Joined and SaveText only slice that buffer, and widest_ grows
 * with each Add.
 */
#include "shell/report_lines.h"

#include <algorithm>
#include <cstring>

namespace fenrik {
namespace {

size_t Columns(std::string_view cp932) {
  if (std::memchr(cp932.data(), '\t', cp932.size()) == nullptr) return cp932.size();
  size_t columns = 0;
  // A tab jumps to the next multiple of kTabColumns: in "ab\tc" the count reaches 8 at the tab and
  // 9 after the c.
  for (char c : cp932)
    columns = c == '\t' ? (columns / ReportLines::kTabColumns + 1) * ReportLines::kTabColumns : columns + 1;
  return columns;
}

}  // namespace

void ReportLines::Clear() {
  store_.clear();
  starts_.assign(1, 0);
  widest_ = 0;
}

void ReportLines::Add(std::string_view cp932) {
  store_.append(cp932);
  store_.push_back('\n');
  starts_.push_back(store_.size());
  widest_ = std::max(widest_, Columns(cp932));
}

std::string_view ReportLines::Joined(size_t first, size_t end) const {
  if (first >= end || first >= Count()) return {};
  end = std::min(end, Count());
  return std::string_view(store_).substr(starts_[first], starts_[end] - starts_[first] - 1);
}

std::string ReportLines::SaveText() const {
  std::string out;
  out.reserve(store_.size() + Count());
  for (size_t i = 0; i < Count(); ++i) {
    out.append(Line(i));
    out.append("\r\n");
  }
  return out;
}

}  // namespace fenrik
