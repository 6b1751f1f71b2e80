#include "reports/post_stats.h"

#include "logmodel/fenrik_error.h"

namespace fenrik {

void MakeMesCount(const RunContext&, const StatsOptions&, ReportSink&) {
  throw FenrikError("stats: not built yet");
}

}  // namespace fenrik
