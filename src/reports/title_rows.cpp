#include "reports/title_rows.h"

#include "logmodel/date_time.h"
#include "logmodel/text_format.h"

namespace fenrik {

std::string_view TitleHeaderLine(TitleLayout layout) {
  return layout == TitleLayout::kNifty ? "番号   ID       登録日      TO     CO 題名"
                                       : " 番号 登録日ID       発言者           題名";
}

void AppendNiftyRowTail(std::string& row, const MessageRecord& record) {
  AppendDateTime(row, "mm/dd hh:nn ", record.PostedAt);
  if (record.CommentTo != 0)
    AppendFormat(row, "%.5d %3d ", {record.CommentTo, record.CommentCount});
  else
    AppendFormat(row, "      %3d ", {record.CommentCount});
  row.append(record.Title.view());
}

void AppendBrowseRow(std::string& row, const MessageRecord& record) {
  AppendFormat(row, "%.5d ", {record.Number});
  AppendDateTime(row, "mm/dd ", record.PostedAt);
  AppendFormat(row, "%8s %-16s ", {record.Id.view(), record.Handle.view()});
  row.append(record.Title.view());
}

}  // namespace fenrik
