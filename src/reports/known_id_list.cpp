#include "reports/known_id_list.h"

#include <cstdint>
#include <string>

#include "logmodel/make_mes_list.h"
#include "logmodel/text_format.h"
#include "reports/known_id_lines.h"
#include "reports/message_order.h"

namespace fenrik {

void MakeKnownIdList(const RunContext& run, const KnownIdFile& known_ids, ReportSink& sink) {
  if (known_ids.path.empty()) return;
  sink.SetStatus(known_ids.text + " にログファイルを読み込んで既出IDを追加します");
  MessageList messages;
  KnownIdLines lines;
  lines.Load(known_ids);
  for (const LogFileEntry& entry : run.files) {
    if (!entry.ticked) continue;
    sink.SetStatus(entry.text + " を読み込み...");
    FreeMesList(messages);
    MakeMesList(messages, entry.path, entry.text, run.delimiter_switch);
    const std::string checking = entry.text + " のIDを確認中...";
    sink.SetStatus(checking);
    if (messages.empty()) continue;
    std::vector<MessageRecord*> sorted = PointersOf(messages);
    SortByNumber(sorted);
    const size_t n = sorted.size();
    int last_percent = -1;
    AddUnseenIds(lines, entry.text, run.now, sorted, [&](size_t k) {
      if (n < 2) return;
      const int percent = static_cast<int>(static_cast<uint64_t>(k) * 100 / (n - 1));
      if (percent == last_percent) return;
      last_percent = percent;
      sink.SetStatus(checking + Format(" %2d%%", {percent}));
    });
  }
  lines.Save(known_ids);
  sink.SetStatus("");
}

}  // namespace fenrik
