/*
 * Writes the title tree report for each ticked file. The messages are read, sorted, cut down to
 * one record per number, given their comment counts and filtered by the run's period, and then
 * thread building places them in order, one row per message under a heading and a column header.
 * Order matters here: counts come before the filter, so CO counts the whole file, and period
 * values are converted only after the header is written, so a conversion error leaves the heading
 * and header in the output. Progress goes to the sink's status line.
 */
#include "reports/title_tree.h"

#include <string>

#include "logmodel/make_mes_list.h"
#include "logmodel/message_order.h"
#include "logmodel/thread_building.h"
#include "reports/aggregation_period.h"
#include "reports/report_runner.h"
#include "reports/title_rows.h"

namespace fenrik {

namespace {

void TitleTreeOfFile(const RunContext& run, TitleLayout layout, const TickedFile& file, ReportSink& sink) {
  const InPeriod in_period(run.period);
  std::string row;
  sink.SetStatus(file.text() + " を出力します..");
  MessageList messages;
  ThreadList threads;
  file.ReadMessages(messages);
  // An empty file gets a status but no heading, not even the blank line before it.
  if (messages.empty()) return;
  sink.AppendLine("");
  sink.AppendLine("《" + file.text() + "》");
  std::vector<MessageRecord*> sorted = SortedPointersOf(messages);
  RemoveDuplicateNumbers(sorted);
  // Counting runs before the period filter, so a message outside the period still adds to its
  // parent's CO.
  CountCommentsInWindow(sorted);
  sink.AppendLine(TitleHeaderLine(layout));

  // Per the tests, conversion runs whatever the mode, and a bad value ends the whole report here,
  // after this file's header.
  in_period.ConvertAll();
  if (in_period.active())
    std::erase_if(sorted, [&](const MessageRecord* record) { return !in_period(*record); });

  const std::string split_prefix = file.text() + " を分析、集計中:";
  SplitThreadRoots(sorted, threads, [&](int percent) {
    sink.SetStatus(split_prefix + std::to_string(percent) + "％");
  });
  const std::string output_prefix = file.text() + " を出力：";
  sink.SetStatus(output_prefix + "ソート中...");
  PlaceComments(sorted, threads, [&](int percent) {
    sink.SetStatus(output_prefix + "ソート中 : " + std::to_string(percent) + "％");
  });
  sink.SetStatus(output_prefix + "表示中...");

  // After PlaceComments, threads holds the rows in display order, each with its TreeLevel.
  for (const MessageRecord* record : threads) {
    row.clear();
    if (layout == TitleLayout::kNifty) {
      // There are two blanks per level before a head that starts with its own blank, so level 1
      // gives "   00020".
      row.append(2 * size_t{record->TreeLevel}, ' ');
      AppendNiftyRowHead(row, *record, true);
      AppendNiftyRowTail(row, *record);
    } else {
      // Roots have no prefix at all; level n gets 2n blanks and "+-". For example, level 2 gives "
      // +-00025".
      if (record->TreeLevel > 0) {
        row.append(2 * size_t{record->TreeLevel}, ' ');
        row.append("+-");
      }
      AppendBrowseRow(row, *record);
    }
    sink.AppendLine(row);
  }
}

}  // namespace

void MakeTitleTree(const RunContext& run, TitleLayout layout, ReportSink& sink) {
  ForEachTickedFile(run, sink, [&](const TickedFile& file, ReportSink& file_sink) {
    TitleTreeOfFile(run, layout, file, file_sink);
  });
  // This clears the status line once every file has been written.
  sink.SetStatus("");
}

}  // namespace fenrik
