#pragma once
// Where a report writes: the seam between the report code and a front end.
// The window's result view and status bar are one sink, stdout and stderr of
// fenrik-cli another. Texts are CP932 bytes.
#include <string_view>

namespace fenrik {

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // Appends one line (without a line end) to the result.
  virtual void AppendLine(std::string_view line) = 0;
  // Sets the status text and shows it at once ("" clears it).
  virtual void SetStatus(std::string_view text) = 0;
};

}  // namespace fenrik
