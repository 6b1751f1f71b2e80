#include "reports/digest.h"

#include "logmodel/fenrik_error.h"

namespace fenrik {

void MakeDigest(const RunContext&, const KnownIdFile&, ReportSink&) {
  throw FenrikError("digest: not built yet");
}

}  // namespace fenrik
