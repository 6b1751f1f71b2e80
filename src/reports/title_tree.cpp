#include "reports/title_tree.h"

#include "logmodel/fenrik_error.h"

namespace fenrik {

void MakeTitleTree(const RunContext&, TitleLayout, ReportSink&) {
  throw FenrikError("tree: not built yet");
}

}  // namespace fenrik
