#include "reports/known_id_list.h"

#include "logmodel/fenrik_error.h"

namespace fenrik {

void MakeKnownIdList(const RunContext&, const KnownIdFile&, ReportSink&) {
  throw FenrikError("known-ids: not built yet");
}

}  // namespace fenrik
