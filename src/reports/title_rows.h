#pragma once
// The column header lines and the rows shared by the title list and the
// title tree.
#include <string>
#include <string_view>

#include "logmodel/message_record.h"
#include "reports/title_list.h"

namespace fenrik {

// "番号   ID       登録日      TO     CO 題名" or " 番号 登録日ID       発言者           題名".
std::string_view TitleHeaderLine(TitleLayout layout);

// The NiftyMode row up to the date: " %5d %8s " (the number blank-padded, as
// in the title list) or " %.5d %8s " (zero-padded, as in the title tree).
void AppendNiftyRowHead(std::string& row, const MessageRecord& record, bool zero_padded);

// The NiftyMode row from the date on: "mm/dd hh:nn ", the comment-to number
// ("%.5d ", six blanks when 0), the comment count ("%3d ") and the title.
void AppendNiftyRowTail(std::string& row, const MessageRecord& record);

// The BrowseMode row from the number on: "%.5d ", "mm/dd ", the ID in eight
// columns, the handle in sixteen, the title.
void AppendBrowseRow(std::string& row, const MessageRecord& record);

}  // namespace fenrik
