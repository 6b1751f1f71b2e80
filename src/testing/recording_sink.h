#pragma once
// Test helpers for the reports: a sink that records what a report writes.
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_sink.h"

namespace fenrik::testing_support {

class RecordingSink : public ReportSink {
 public:
  void AppendLine(std::string_view line) override { lines.emplace_back(line); }
  void SetStatus(std::string_view text) override { statuses.emplace_back(text); }

  std::vector<std::string> lines;
  std::vector<std::string> statuses;
};

}  // namespace fenrik::testing_support
