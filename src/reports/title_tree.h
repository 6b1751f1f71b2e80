#pragma once
// The title tree report: the discussion threads of every ticked file.
#include "reports/report_sink.h"
#include "reports/run_context.h"
#include "reports/title_list.h"

namespace fenrik {

void MakeTitleTree(const RunContext& run, TitleLayout layout, ReportSink& sink);

}  // namespace fenrik
