/*
 * Default NewPart: a RecordedSink that keeps output for later hand-over.
 */
#include "reports/report_sink.h"

#include "reports/recorded_sink.h"

namespace fenrik {

std::unique_ptr<ReportPart> ReportSink::NewPart() { return std::make_unique<RecordedSink>(); }

}  // namespace fenrik
