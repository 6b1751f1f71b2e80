/*
 * Stores each line or status text as an offset and length into one shared string, with a flag, and
 * replays them in their original order.
 */
#include "reports/recorded_sink.h"

namespace fenrik {

void RecordedSink::Record(std::string_view text, bool status) {
  entries_.push_back(Entry{text_.size(), static_cast<uint32_t>(text.size()), status});
  text_.append(text);
}

void RecordedSink::ReplayTo(ReportSink& sink) const {
  const std::string_view all(text_);
  for (const Entry& entry : entries_) {
    const std::string_view text = all.substr(entry.offset, entry.size);
    if (entry.status)
      sink.SetStatus(text);
    else
      sink.AppendLine(text);
  }
}

void RecordedSink::Clear() {
  // Swapping with empty objects frees the capacity that clear() would keep.
  std::string().swap(text_);
  std::vector<Entry>().swap(entries_);
}

}  // namespace fenrik
