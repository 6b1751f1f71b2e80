#include "reports/known_id_list.h"

#include <cstdint>
#include <string>
#include <vector>

#include "logmodel/make_mes_list.h"
#include "logmodel/message_order.h"
#include "logmodel/text_format.h"
#include "reports/known_id_lines.h"
#include "reports/report_runner.h"

namespace fenrik {
namespace {

// The messages of one log, and pointers to them by number.
struct ReadLog {
  MessageList messages;
  std::vector<MessageRecord*> sorted;
};

}  // namespace

void MakeKnownIdList(const RunContext& run, const KnownIdFile& known_ids, ReportSink& sink) {
  if (known_ids.path.empty()) return;
  sink.SetStatus(known_ids.text + " にログファイルを読み込んで既出IDを追加します");
  // The known-ID file is loaded while the logs are read, and its lines are
  // written out while the IDs are checked, log by log in list order; only
  // the new lines are left to write at the end.
  KnownIdLines lines;
  KnownIdFileWork id_file(run, known_ids, lines);
  auto read = [](const TickedFile& file, ReportSink& file_sink) {
    file_sink.SetStatus(file.text() + " を読み込み...");
    ReadLog log;
    file.ReadMessages(log.messages);
    log.sorted = PointersOf(log.messages);
    SortByNumber(log.sorted);
    return log;
  };
  auto check = [&](const TickedFile& file, ReadLog log, ReportSink& check_sink) {  // the log is freed when done
    const std::string checking = file.text() + " のIDを確認中...";
    check_sink.SetStatus(checking);
    if (log.sorted.empty()) return;
    const size_t n = log.sorted.size();
    int last_percent = -1;
    AddUnseenIds(lines, file.text(), run.now, log.sorted, [&](size_t k) {
      if (n < 2) return;
      const int percent = static_cast<int>(static_cast<uint64_t>(k) * 100 / (n - 1));
      if (percent == last_percent) return;
      last_percent = percent;
      check_sink.SetStatus(checking + Format(" %2d%%", {percent}));
    });
  };
  ForEachTickedFile(run, sink, read, check, [&] { id_file.Load(); });
  id_file.FinishLoad();  // without a ticked log
  id_file.FinishSave();
  sink.SetStatus("");
}

}  // namespace fenrik
