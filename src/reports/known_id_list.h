#pragma once
// The known-ID list command ("既出ＩＤリスト作成"): appends the IDs of the ticked
// files not yet listed to the known-ID file. Writes nothing to the result.
#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

void MakeKnownIdList(const RunContext& run, const KnownIdFile& known_ids, ReportSink& sink);

}  // namespace fenrik
