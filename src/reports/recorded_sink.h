#pragma once
// A sink that keeps what a report writes (lines and status texts, in order)
// so that it can be handed on to another sink later: the per-file part of a
// report prepared on a worker thread is replayed in list order this way.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_sink.h"

namespace fenrik {

class RecordedSink : public ReportPart {
 public:
  void AppendLine(std::string_view line) override { Record(line, false); }
  void SetStatus(std::string_view text) override { Record(text, true); }

  // Passes every recorded line and status text to `sink`, in the order they came.
  void ReplayTo(ReportSink& sink) const;
  void HandTo(ReportSink& sink) override { ReplayTo(sink); }
  // Drops everything recorded and releases the memory.
  void Clear();

 private:
  struct Entry {
    size_t offset;
    uint32_t size;
    bool status;
  };
  void Record(std::string_view text, bool status);

  std::string text_;  // the texts back to back
  std::vector<Entry> entries_;
};

}  // namespace fenrik
