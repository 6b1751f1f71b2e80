#pragma once
// The title list report, and the windowed comment recount it shares with the
// title tree.
#include <vector>

#include "logmodel/message_record.h"
#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

enum class TitleLayout {
  kNifty,   // "NiftyMode": the comment columns
  kBrowse,  // "BrowseMode": the handle
};

void MakeTitleList(const RunContext& run, TitleLayout layout, ReportSink& sink);

// Sets CommentCount of every record of a list sorted by Number: the later
// records within 998 numbers that comment on it.
void CountCommentsInWindow(std::vector<MessageRecord*>& sorted);

}  // namespace fenrik
