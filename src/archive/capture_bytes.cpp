#include "archive/capture_bytes.h"

#include <algorithm>
#include <tuple>

#include "logmodel/file_system.h"

namespace fenrik {

namespace {

// Captures less than this far apart in a log are read in one read: the
// bytes between cost less than another read.
constexpr uint64_t kJoinGap = 16 << 10;

}  // namespace

bool CaptureBytes::Load(std::span<const Capture* const> captures) {
  ranges_.clear();
  for (const Capture* capture : captures)
    if (archive_.files()[capture->file].on_disk.get() >= 0)
      ranges_.push_back(Range{capture->file, capture->begin, capture->end, 0});
  std::sort(ranges_.begin(), ranges_.end(),
            [](const Range& a, const Range& b) { return std::tie(a.file, a.begin) < std::tie(b.file, b.begin); });
  size_t joined = 0;
  for (const Range& range : ranges_) {
    if (joined > 0) {
      Range& last = ranges_[joined - 1];
      if (last.file == range.file && range.begin <= last.end + kJoinGap) {
        last.end = std::max(last.end, range.end);
        continue;
      }
    }
    ranges_[joined++] = range;
  }
  ranges_.resize(joined);
  size_t total = 0;
  for (Range& range : ranges_) {
    range.at = total;
    total += range.end - range.begin;
  }
  if (capacity_ < total) {
    capacity_ = std::max(total, capacity_ * 2);
    buffer_.reset(new char[capacity_]);
  }
  for (const Range& range : ranges_) {
    if (!ReadBytesAt(archive_.file_system(), archive_.files()[range.file].on_disk.get(), range.begin,
                     range.end - range.begin, buffer_.get() + range.at)) {
      failed_file_ = range.file;
      return false;
    }
  }
  return true;
}

std::string_view CaptureBytes::Text(const Capture& capture) const {
  if (archive_.files()[capture.file].on_disk.get() < 0) return archive_.Text(capture);
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), capture, [](const Capture& c, const Range& r) {
    return std::tie(c.file, c.begin) < std::tie(r.file, r.begin);
  });
  const Range& range = *(after - 1);  // a loaded capture lies in the last range that starts at or before it
  return std::string_view(buffer_.get() + range.at + (capture.begin - range.begin), capture.end - capture.begin);
}

}  // namespace fenrik
