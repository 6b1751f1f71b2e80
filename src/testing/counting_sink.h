#pragma once
// A sink for the fuzz targets that swallows the report.
#include <cstdint>
#include <string_view>

#include "reports/report_sink.h"

namespace fenrik::fuzz {

// Keeps only a checksum of what is written; reading every byte makes the
// sanitizers see a line that points past its buffer.
class CountingSink : public ReportSink {
 public:
  void AppendLine(std::string_view line) override { Touch(line); }
  void SetStatus(std::string_view text) override { Touch(text); }
  uint64_t sum() const { return sum_; }

 private:
  void Touch(std::string_view text) {
    for (char c : text) sum_ = sum_ * 31 + static_cast<unsigned char>(c);
    ++sum_;
  }
  uint64_t sum_ = 0;
};

}  // namespace fenrik::fuzz
