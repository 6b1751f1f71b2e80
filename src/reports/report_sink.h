#pragma once
// Where a report writes: the seam between the report code and a front end.
// The window's result view and status bar are one sink, stdout and stderr of
// fenrik-cli another. Texts are CP932 bytes.
#include <memory>
#include <string_view>

namespace fenrik {

class ReportPart;

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // Appends one line (without a line end) to the result.
  virtual void AppendLine(std::string_view line) = 0;
  // Sets the status text and shows it at once ("" clears it).
  virtual void SetStatus(std::string_view text) = 0;
  // A sink for a part of the output written on another thread and handed to
  // this sink later (ReportPart::HandTo). The default keeps the lines and
  // status texts as they come; a sink may give a part that already puts them
  // in its own form, so that this work is done on the writing thread too.
  virtual std::unique_ptr<ReportPart> NewPart();
};

// Output kept for a sink, to be passed on to it in order.
class ReportPart : public ReportSink {
 public:
  // Passes everything written to this part on to `sink` (the sink that made
  // it), in the order it came.
  virtual void HandTo(ReportSink& sink) = 0;
};

}  // namespace fenrik
