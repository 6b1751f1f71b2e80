#include "reports/title_list.h"

#include "logmodel/fenrik_error.h"

namespace fenrik {

void MakeTitleList(const RunContext&, TitleLayout, ReportSink&) {
  throw FenrikError("titles: not built yet");
}

void CountCommentsInWindow(std::vector<MessageRecord*>&) {}

}  // namespace fenrik
