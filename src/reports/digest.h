#pragma once
// The digest report: threads started in the period, continuing topics, new
// participants and totals, per ticked file.
#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

// With `known_ids.enabled` the known-ID file is reloaded and saved for every file.
void MakeDigest(const RunContext& run, const KnownIdFile& known_ids, ReportSink& sink);

}  // namespace fenrik
