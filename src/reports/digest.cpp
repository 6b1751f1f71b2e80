#include "reports/digest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/int_text.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/message_order.h"
#include "logmodel/text_format.h"
#include "logmodel/thread_building.h"
#include "reports/aggregation_period.h"
#include "reports/known_id_lines.h"
#include "reports/report_runner.h"

namespace fenrik {
namespace {

// Bytes `from` (1-based) .. from+count-1 of `line`, cut at its end.
std::string_view Chars(std::string_view line, size_t from, size_t count) {
  if (from > line.size()) return {};
  return line.substr(from - 1, count);
}

// The two lines of every listed thread start whose entry passes `wanted`.
template <typename Wanted>
void AppendThreadStarts(const ThreadList& threads, const std::vector<int32_t>& comments, ReportSink& sink,
                        Wanted wanted) {
  std::string line;
  for (size_t i = 0; i < threads.size(); ++i) {
    const MessageRecord& record = *threads[i];
    if (!wanted(record) || IsSysopDeleted(record)) continue;
    line.clear();
    AppendFormat(line, "%.5d %s %-16s %s",
                 {record.Number, record.Id.view(), record.Handle.view(), record.Title.view()});
    sink.AppendLine(line);
    line.assign("                        コメント数 :");
    AppendFormat(line, "%5d 件", {comments[i]});
    sink.AppendLine(line);
  }
}

// The ID lines added for this file whose first message lies in the period,
// as "#nnnnn yyyy/mm/dd hh:nn ID handle".
void AppendNewParticipants(const KnownIdLines& lines, size_t first_new, const AggregationPeriod& period,
                           ReportSink& sink) {
  const bool by_date = period.Mode == 1;
  DateTime from, to_next_day;
  int32_t num_from = 0, num_to = 0;
  if (by_date) {
    from = ParseDateTime(period.DateFrom);
    to_next_day = ParseDateTime(period.DateTo).AddDays(1);
  } else {
    num_from = StrToInt(period.NumFrom);
    num_to = StrToInt(period.NumTo);
  }
  for (size_t i = first_new; i < lines.size(); ++i) {
    const std::string_view line = lines.line(i);
    if (line.starts_with(";")) continue;
    if (Chars(line, 1, 8) == kDeletedMarker) continue;
    const auto number = TryStrToInt(Chars(line, 10, 5));
    const auto posted = TryParseDateTime(Chars(line, 16, 16));
    if (!number || !posted) continue;
    if (by_date) {
      if (*posted < from || *posted > to_next_day) continue;
    } else if (*number < num_from || *number > num_to) {
      continue;
    }
    std::string text = "#";
    text.append(Chars(line, 10, 6));
    text.append(Chars(line, 16, 17));
    text.append(Chars(line, 1, 9));
    text.append(Chars(line, 33, 16));
    sink.AppendLine(text);
  }
}

// The number of different IDs among the records that pass `in_period` and
// are not deleted (by the SYSOP or by their poster): the participants the
// post statistics would list for them. IDs compare byte for byte.
size_t CountParticipants(const std::vector<MessageRecord*>& records, const InPeriod& in_period) {
  // An open-addressed set of the IDs, each packed with its length into 16
  // bytes; an empty slot is all zero.
  struct Key {
    uint64_t a = 0, b = 0;
    bool operator==(const Key&) const = default;
    bool empty() const { return a == 0 && b == 0; }
    size_t Hash() const {
      uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  std::vector<Key> slots(1024);
  size_t count = 0;
  auto insert = [](std::vector<Key>& table, const Key& key) {
    const size_t mask = table.size() - 1;
    for (size_t at = key.Hash() & mask;; at = (at + 1) & mask) {
      if (table[at].empty()) {
        table[at] = key;
        return true;
      }
      if (table[at] == key) return false;
    }
  };
  for (const MessageRecord* record : records) {
    if (!in_period(*record)) continue;
    if (IsSysopDeleted(*record) || IsAuthorDeleted(*record)) continue;
    const std::string_view id = record->Id.view();
    char bytes[16] = {};
    // The length byte is 1 more than the length, so that the empty ID
    // differs from an empty slot.
    bytes[0] = static_cast<char>(id.size() + 1);
    std::memcpy(bytes + 1, id.data(), id.size());
    Key key;
    std::memcpy(&key.a, bytes, 8);
    std::memcpy(&key.b, bytes + 8, 8);
    if (!insert(slots, key)) continue;
    if (++count * 2 > slots.size()) {
      std::vector<Key> larger(slots.size() * 2);
      for (const Key& old : slots)
        if (!old.empty()) insert(larger, old);
      slots.swap(larger);
    }
  }
  return count;
}

}  // namespace

namespace {

// The digest of one file; with the known-ID list in use, the known-ID file is
// loaded before and saved after it.
void DigestOfFile(const RunContext& run, const KnownIdFile& known_ids, const TickedFile& file, ReportSink& sink) {
  const InPeriod in_period(run.period);
  const DateTime no_earliest = run.now.Date().AddDays(10);
  const DateTime no_latest = *DateTime::FromParts(1987, 4, 1);
  sink.SetStatus(file.text() + "のダイジェストを出力...");
  MessageList messages;
  ThreadList threads;
  KnownIdLines lines;
  // The known-ID file is loaded once a log with messages has been read
  // (before that its result and its error do not count), then written back
  // with the new lines; an error in between leaves the old file.
  std::optional<KnownIdFileWork> id_file;
  if (known_ids.enabled) {
    id_file.emplace(run, known_ids, lines);
    id_file->StartLoad();
  }
  file.ReadMessages(messages);
  if (messages.empty()) return;
  std::vector<MessageRecord*> sorted = SortedPointersOf(messages);

  if (id_file) {
    id_file->FinishLoad();
  }
  const size_t first_new = lines.size();
  // The ID lines serve the new participants of a period and the saved
  // list; without either they would be made for nothing.
  if (known_ids.enabled || in_period.active()) AddUnseenIds(lines, file.text(), run.now, sorted);

  RemoveDuplicateNumbers(sorted);
  // The participants are counted over the file's records once each: the
  // different IDs among the counted messages.
  const size_t participants = CountParticipants(sorted, in_period);

  sink.AppendLine("");
  sink.AppendLine("【" + file.text() + " ダイジェスト】");
  sink.AppendLine("【ルート発言一覧】");

  in_period.ConvertAll();
  int32_t lowest = 65001, highest = 0;
  DateTime earliest = no_earliest, latest = no_latest;
  int32_t in_period_count = 0, sysop_deleted = 0, author_deleted = 0;
  size_t kept = 0;
  for (MessageRecord* record : sorted) {
    if (!in_period(*record)) continue;
    sorted[kept++] = record;
    ++in_period_count;
    if (IsSysopDeleted(*record)) ++sysop_deleted;
    if (IsAuthorDeleted(*record)) ++author_deleted;
    lowest = std::min(lowest, record->Number);
    highest = std::max(highest, record->Number);
    if (earliest > record->PostedAt) earliest = record->PostedAt;
    if (latest < record->PostedAt) latest = record->PostedAt;
  }
  sorted.resize(kept);

  const std::string split_prefix = file.text() + " を分析、集計中:";
  SplitThreadRoots(sorted, threads, [&](int percent) {
    sink.SetStatus(split_prefix + std::to_string(percent) + "％");
  });
  const std::string place_prefix = file.text() + "のダイジェストを出力 : ";
  PlaceComments(sorted, threads, [&](int percent) {
    sink.SetStatus(place_prefix + std::to_string(percent) + "％");
  });
  sink.SetStatus(file.text() + "のダイジェストを表示中...");

  // For every entry, how many entries right after it are not at level 0.
  std::vector<int32_t> comments(threads.size(), 0);
  for (size_t i = threads.size(); i-- > 1;)
    comments[i - 1] = threads[i]->TreeLevel != 0 ? comments[i] + 1 : 0;

  AppendThreadStarts(threads, comments, sink,
                     [](const MessageRecord& r) { return r.CommentTo == 0; });
  sink.AppendLine("");
  sink.AppendLine("【集計期間以前から引き続きの話題一覧】");
  AppendThreadStarts(threads, comments, sink,
                     [](const MessageRecord& r) { return r.CommentTo != 0 && r.TreeLevel == 0; });
  if (in_period.active()) {
    sink.AppendLine("");
    sink.AppendLine("【期間内に新たに参加された人一覧】");
    AppendNewParticipants(lines, first_new, run.period, sink);
  }
  sink.AppendLine("");
  sink.AppendLine("【集計期間】");
  sink.AppendLine(Format("   #%.5d ～ #%.5d ", {lowest, highest}));
  sink.AppendLine("       " + FormatDateTime("yyyy/mm/dd hh:nn", earliest) + " ～ " +
                  FormatDateTime("yyyy/mm/dd hh:nn", latest));
  sink.AppendLine(Format("      《期間内総発言者数》%5d 人", {static_cast<long long>(participants)}));
  sink.AppendLine(Format("      《期間内総発言数》  %5d 発言", {in_period_count}));
  sink.AppendLine(Format("      《削除発言数》 発言者削除:%5d 件  SYSOP削除:%5d 件",
                         {author_deleted, sysop_deleted}));
  sink.AppendLine("");
  if (id_file) id_file->FinishSave();
}

}  // namespace

void MakeDigest(const RunContext& run, const KnownIdFile& known_ids, ReportSink& sink) {
  auto digest_of_file = [&](const TickedFile& file, ReportSink& file_sink) {
    DigestOfFile(run, known_ids, file, file_sink);
  };
  // Each file reads the known-ID file the previous one wrote: one after the other.
  if (known_ids.enabled)
    ForEachTickedFileInTurn(run, sink, digest_of_file);
  else
    ForEachTickedFile(run, sink, digest_of_file);
  sink.SetStatus("");
}

}  // namespace fenrik
