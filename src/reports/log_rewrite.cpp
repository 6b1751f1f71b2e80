#include "reports/log_rewrite.h"

namespace fenrik {

void LogOut(const ProcessingSettings&, DateTime, bool, ReportSink&) {
  throw FenrikError("process: not built yet");
}

}  // namespace fenrik
