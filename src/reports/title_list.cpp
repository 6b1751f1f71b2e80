#include "reports/title_list.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "logmodel/make_mes_list.h"
#include "logmodel/message_order.h"
#include "reports/aggregation_period.h"
#include "reports/report_runner.h"
#include "reports/title_rows.h"

namespace fenrik {

namespace {

void TitleListOfFile(const RunContext& run, TitleLayout layout, const TickedFile& file, ReportSink& sink) {
  const InPeriod in_period(run.period);
  sink.SetStatus(file.text() + " を出力中...");
  MessageList messages;
  file.ReadMessages(messages);
  if (messages.empty()) return;
  sink.AppendLine("");
  sink.AppendLine("《" + file.text() + "》");
  sink.AppendLine(TitleHeaderLine(layout));
  std::vector<MessageRecord*> sorted = SortedPointersOf(messages);
  CountCommentsInWindow(sorted);
  std::string row;
  for (const MessageRecord* record : sorted) {
    if (!in_period(*record)) continue;
    row.clear();
    if (layout == TitleLayout::kNifty) {
      AppendNiftyRowHead(row, *record, false);
      AppendNiftyRowTail(row, *record);
    } else {
      AppendBrowseRow(row, *record);
    }
    sink.AppendLine(row);
  }
}

}  // namespace

void MakeTitleList(const RunContext& run, TitleLayout layout, ReportSink& sink) {
  ForEachTickedFile(run, sink, [&](const TickedFile& file, ReportSink& file_sink) {
    TitleListOfFile(run, layout, file, file_sink);
  });
  sink.SetStatus("");
}

namespace {

// The same count through sorted references and binary searches, for numbers
// spread too widely for a table.
void CountCommentsBySearch(std::vector<MessageRecord*>& sorted) {
  const size_t n = sorted.size();
  // Every comment-to reference with its position, grouped by the number it
  // names and rising by position within a group. The records examined for
  // the record at i are those at i+1 .. end-1, where `end` is the first
  // position whose number lies more than 998 above; the count is the number
  // of references to it among them.
  std::vector<std::pair<int32_t, uint32_t>> references;
  references.reserve(n);
  for (size_t i = 0; i < n; ++i) references.emplace_back(sorted[i]->CommentTo, static_cast<uint32_t>(i));
  std::sort(references.begin(), references.end());
  size_t end = 0;
  for (size_t i = 0; i < n; ++i) {
    MessageRecord& record = *sorted[i];
    if (end < i + 1) end = i + 1;
    while (end < n && int64_t{sorted[end]->Number} - record.Number <= 998) ++end;
    auto from = std::lower_bound(references.begin(), references.end(),
                                 std::make_pair(record.Number, static_cast<uint32_t>(i + 1)));
    auto to = std::lower_bound(references.begin(), references.end(),
                               std::make_pair(record.Number, static_cast<uint32_t>(end)));
    record.CommentCount = static_cast<int32_t>(to - from);
  }
}

}  // namespace

void CountCommentsInWindow(std::vector<MessageRecord*>& sorted) {
  const size_t n = sorted.size();
  if (n == 0) return;
  const int64_t low = sorted.front()->Number;
  const int64_t high = sorted.back()->Number;
  if (n > UINT32_MAX || high - low >= int64_t{4} * static_cast<int64_t>(n) + 100000) {
    CountCommentsBySearch(sorted);
    return;
  }
  // The records examined for the record at i are those at i+1 .. end-1,
  // where `end` is the first position whose number lies more than 998
  // above. Walking i down, that window gains position i+1 on the left and
  // loses positions on the right as `end` falls; `references` counts the
  // comment-to numbers in it.
  std::vector<int32_t> references(static_cast<size_t>(high - low + 1), 0);
  auto change = [&](size_t position, int32_t by) {
    const int64_t to = int64_t{sorted[position]->CommentTo} - low;
    if (to >= 0 && to <= high - low) references[static_cast<size_t>(to)] += by;
  };
  size_t end = n;  // the window is left .. end-1
  size_t left = n;
  for (size_t i = n; i-- > 0;) {
    MessageRecord& record = *sorted[i];
    while (end > i + 1 && int64_t{sorted[end - 1]->Number} - record.Number > 998) {
      --end;
      if (end >= left) change(end, -1);
    }
    left = i + 1;
    if (left < end) change(left, +1);
    record.CommentCount = references[static_cast<size_t>(record.Number - low)];
  }
}

}  // namespace fenrik
