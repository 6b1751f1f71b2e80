/*
 * Produces the post statistics report from the ticked log files. Each file's messages are tested
 * against the run's period and totalled into a FileTally of their own, and these tallies are
 * merged into one. StatsTally keeps the per-participant records, the longest message and the graph
 * counts together. Ranked sorts pointers to those records three times, and each sort writes one
 * competition rank; the last sort leaves the printed order. The optional figures callback gets
 * copies of the numbers before WriteRanking and WriteGraphs write the text, and the RankOrder
 * points into the tally, so the tally must outlive it.
 */
#include "reports/post_stats.h"

#include <memory>
#include <string>
#include <string_view>

#include "logmodel/date_time.h"
#include "logmodel/list_sort.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/text_format.h"
#include "reports/distribution_graphs.h"
#include "reports/report_runner.h"

namespace fenrik {
namespace {

// The double rule opens and closes the section, the star rule follows the column header and the
// totals line, and the single rule separates the rows from the totals.
constexpr std::string_view kDoubleRule =
    "===========================================================================";
constexpr std::string_view kSingleRule =
    "---------------------------------------------------------------------------";
constexpr std::string_view kStarRule =
    "*-------------------------------------------------------------------------*";

// -1 when a goes first (the larger key), +1 when b does, 0 when equal.
template <typename Key>
int CompareDescending(Key a, Key b) {
  // Only > is used, so the same template serves both the int32_t counts and the double averages.
  if (a > b) return -1;
  if (b > a) return 1;
  return 0;
}

// Competition ranking over the sorted order: a record whose key equals the
// previous one shares the rank where that key began.
template <typename KeyOf, typename SetRank>
void AssignRanks(const RankOrder& order, KeyOf key_of, SetRank set_rank) {
  // decltype does not evaluate its operand, so an empty order is never dereferenced. previous
  // starts at the key type's zero; a first key of zero still gets rank 1, because start is also 0.
  decltype(key_of(*order.front())) previous{};
  int32_t start = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const auto key = key_of(*order[i]);
    const int32_t position = static_cast<int32_t>(i);
    // Example: sorted keys 100, 100, 60, 50 get 1, 1, 3, 4. A tie keeps the rank where its run
    // began, and the next different key takes its own 1-based position.
    if (key == previous) {
      set_rank(*order[i], start + 1);
    } else {
      set_rank(*order[i], position + 1);
      start = position;
    }
    previous = key;
  }
}

// The cast truncates toward zero, so 38.75 prints as 38 and 3.5 as 3, while ranking still uses the
// exact value.
int64_t TruncatedAverage(double average) { return static_cast<int64_t>(average); }

void WriteRow(const RankRecord& rank, bool by_posts, std::string& line) {
  // One buffer is reused for every row, so it is cleared first. The leading number is the rank in
  // the report's own order; the other two keys show their ranks in brackets.
  line.clear();
  if (!by_posts) {
    AppendFormat(line, "%4d  %s  %-16s", {rank.OrderChar, rank.Id.view(), rank.Handle.view()});
    AppendFormat(line, "%12s ", {FormatThousands(rank.Chars)});
    AppendFormat(line, "%7s(%4d) ", {FormatThousands(rank.Posts), rank.OrderMes});
    AppendFormat(line, " %9s(%4d)", {FormatThousands(TruncatedAverage(rank.Average)), rank.OrderAve});
  } else {
    AppendFormat(line, "%4d  %s  %-16s", {rank.OrderMes, rank.Id.view(), rank.Handle.view()});
    AppendFormat(line, "  %7s", {FormatThousands(rank.Posts)});
    AppendFormat(line, "%11s(%4d)  ", {FormatThousands(rank.Chars), rank.OrderChar});
    AppendFormat(line, "%9s(%4d)", {FormatThousands(TruncatedAverage(rank.Average)), rank.OrderAve});
  }
}

std::string TotalsLine(size_t participants, int32_t chars, int32_t posts, bool by_posts) {
  // The average comes from the wrapped 32-bit totals and is truncated: 310 characters over 8 posts
  // gives 38. Zero posts, as in an empty ranking, prints 0 instead of dividing.
  const int64_t average = posts == 0 ? 0 : TruncatedAverage(static_cast<double>(chars) / posts);
  std::string line = Format("合計%7s 人", {FormatThousands(static_cast<int64_t>(participants))});
  if (!by_posts) {
    // The 19 or 20 spaces, together with the fixed widths, place each sum under its column in that
    // order's header.
    line.append(19, ' ');
    AppendFormat(line, "%11s", {FormatThousands(chars)});
    line.push_back(' ');
    AppendFormat(line, "%7s", {FormatThousands(posts)});
  } else {
    line.append(20, ' ');
    AppendFormat(line, "%7s", {FormatThousands(posts)});
    AppendFormat(line, "%11s", {FormatThousands(chars)});
  }
  line.append(10, ' ');
  AppendFormat(line, "%7s", {FormatThousands(average)});
  return line;
}

std::string LongestMessageLine(const MessageRecord& longest) {
  // %.5d pads the number to five digits, so message 1 shows as #00001; the date follows the
  // closing bracket with no space.
  std::string line = Format("最高文字数発言 #%.5d(%2d)", {longest.Number, longest.ParenNumber});
  AppendDateTime(line, "yy/mm/dd hh:nn", longest.PostedAt);
  AppendFormat(line, " %s %-16s", {longest.Id.view(), longest.Handle.view()});
  AppendFormat(line, "%6s文字", {FormatThousands(longest.CharCount)});
  return line;
}

// The ranking section, from the heading to the closing rule.
void WriteRanking(const RankOrder& order, const MessageRecord& longest, bool by_posts, ReportSink& sink) {
  sink.AppendLine(by_posts ? "【発言数順集計】" : "【発言文字数順集計】");
  sink.AppendLine(kDoubleRule);
  sink.AppendLine(by_posts
                      ? "順位      ＩＤ  ハンドル           発言数       発言文字数       平均文字数"
                      : "順位      ＩＤ  ハンドル          発言文字数        発言数       平均文字数");
  sink.AppendLine(kStarRule);
  std::string line;
  for (const RankRecord* rank : order) {
    WriteRow(*rank, by_posts, line);
    sink.AppendLine(line);
  }
  // The totals are summed over the same records the rows print, so the participant count,
  // characters and posts agree with the rows.
  const RankTotals totals = TotalsOf(order);
  sink.AppendLine(kSingleRule);
  sink.AppendLine(TotalsLine(order.size(), totals.chars, totals.posts, by_posts));
  sink.AppendLine(kStarRule);
  sink.AppendLine(LongestMessageLine(longest));
  sink.AppendLine(kDoubleRule);
}

}  // namespace

void MakeOrderRankChar(RankOrder& order) {
  ListSort(order, [](const RankRecord* a, const RankRecord* b) { return CompareDescending(a->Chars, b->Chars); });
  AssignRanks(order, [](const RankRecord& r) { return r.Chars; },
              [](RankRecord& r, int32_t rank) { r.OrderChar = rank; });
}

void MakeOrderRankMes(RankOrder& order) {
  ListSort(order, [](const RankRecord* a, const RankRecord* b) { return CompareDescending(a->Posts, b->Posts); });
  AssignRanks(order, [](const RankRecord& r) { return r.Posts; },
              [](RankRecord& r, int32_t rank) { r.OrderMes = rank; });
}

void MakeOrderRankAve(RankOrder& order) {
  // Average is a double division, so 10/3 and 20/6 round to the same value and share a rank. 7/2 =
  // 3.5 ranks above them, although all three print as 3.
  for (RankRecord* rank : order) rank->Average = static_cast<double>(rank->Chars) / rank->Posts;
  ListSort(order,
           [](const RankRecord* a, const RankRecord* b) { return CompareDescending(a->Average, b->Average); });
  AssignRanks(order, [](const RankRecord& r) { return r.Average; },
              [](RankRecord& r, int32_t rank) { r.OrderAve = rank; });
}

void SortRank(RankOrder& order, bool by_posts) {
  // The mode's own key is sorted last, so its order is the one left in the list and printed.
  MakeOrderRankAve(order);
  if (!by_posts) {
    MakeOrderRankMes(order);
    MakeOrderRankChar(order);
  } else {
    MakeOrderRankChar(order);
    MakeOrderRankMes(order);
  }
}

MessageRecord InitialMaxMessage() {
  // When no message counts, the longest-message line prints this record unchanged: number 0 and
  // the date 87/04/01 00:00.
  MessageRecord longest;
  longest.Number = 0;
  longest.Id = kDeletedMarker;
  longest.PostedAt = *DateTime::FromParts(1987, 4, 1);
  return longest;
}

RankOrder StatsTally::Ranked(bool by_posts) {
  RankOrder order;
  order.reserve(ranks.size());
  // The pointers aim into ranks, so the tally must stay alive and ranks unchanged while the order
  // is in use.
  for (RankRecord& rank : ranks) order.push_back(&rank);
  SortRank(order, by_posts);
  return order;
}

RankTotals TotalsOf(const RankOrder& order) {
  RankTotals totals;
  for (const RankRecord* rank : order) {
    totals.chars = AddWrapping(totals.chars, rank->Chars);
    totals.posts = AddWrapping(totals.posts, rank->Posts);
  }
  return totals;
}

namespace {

// What the report needs of the messages of one or more files, totalled as
// they are read, so that no message is kept.
struct FileTally {
  StatsTally stats;
  bool unchecked = false;  // messages were left untested by a period that does not convert

  void Add(const MessageRecord& message, const InPeriod& in_period, bool period_converts) {
    // With a period that does not convert, no message is tested or counted; the flag makes
    // MakeMesCount raise the period's error once every file has been read.
    if (!period_converts) {
      unchecked = true;
      return;
    }
    if (!in_period(message)) return;
    stats.Add(message);
  }

  // Adds the totals of the files after those counted so far.
  void Merge(const FileTally& later) {
    stats.Merge(later.stats);
    // A flag set by any file survives the merge, so a single unchecked file is enough to raise the
    // error.
    unchecked = unchecked || later.unchecked;
  }
};

void WriteGraphs(const GraphTally& graphs, const StatsOptions& options, ReportSink& sink) {
  // The general status appears once, before the first chosen graph, and each chosen graph then
  // shows its own. The status is cleared at the end even when no graph was chosen.
  if (options.day || options.month || options.hour || options.week)
    sink.SetStatus("集計結果グラフを出力中...");
  if (options.day) {
    sink.SetStatus("日付別集計結果グラフを出力中...");
    graphs.WriteDays(sink);
  }
  if (options.month) {
    sink.SetStatus("月別集計結果グラフを出力中...");
    graphs.WriteMonths(sink);
  }
  if (options.hour) {
    sink.SetStatus("時間帯別集計結果グラフを出力中...");
    graphs.WriteHours(sink);
  }
  if (options.week) {
    sink.SetStatus("曜日別集計結果グラフを出力中...");
    graphs.WriteWeekdays(sink);
  }
  sink.SetStatus("");
}

// Each record is copied, so the figures stay valid after the tally is gone. All four distributions
// are copied whichever graphs the options chose.
StatsFigures FiguresOf(const RankOrder& order, const GraphTally& graphs, bool by_posts) {
  StatsFigures figures;
  figures.by_posts = by_posts;
  figures.ranking.reserve(order.size());
  for (const RankRecord* rank : order) figures.ranking.push_back(*rank);
  figures.days = graphs.Days();
  figures.months = graphs.Months();
  figures.hours = graphs.Hours();
  figures.weekdays = graphs.Weekdays();
  return figures;
}

}  // namespace

void MakeMesCount(const RunContext& run, const StatsOptions& options, ReportSink& sink) {
  // The run's statuses begin with an empty one, before any file's status.
  sink.SetStatus("");
  const InPeriod in_period(run.period);
  // A period whose values do not convert ends the run where the totals first
  // apply it: after every file is read, when some file had a message.
  const bool period_converts = in_period.Converts();
  // Each file is totalled on its own, and the totals are joined in list
  // order: the same totals, the same order of first appearance.
  FileTally total;
  ForEachTickedFile(
      run, sink,
      [&](const TickedFile& file, ReportSink& file_sink) {
        // Runs once for each ticked file, with that file's sink. Each file gets its own tally, so
        // files share no counting state while they are read.
        file_sink.SetStatus(file.text() + " を分析中...");
        auto tally = std::make_unique<FileTally>();
        file.ForEachMessage([&](const MessageRecord& message) { tally->Add(message, in_period, period_converts); });
        return tally;
      },
      [&](const TickedFile&, std::unique_ptr<FileTally> tally, ReportSink&) { total.Merge(*tally); });
  sink.SetStatus("集計中...");
  // The result is ignored; the call is made only for the error it raises, which ends the run
  // before the ranking is sorted or written.
  if (total.unchecked) in_period(MessageRecord());  // the period's error
  sink.SetStatus("集計結果を並び替え中...");
  // order points into total.stats.ranks, which lives until the end of this function.
  const RankOrder order = total.stats.Ranked(options.by_posts);
  // The numbers are complete here: a second view of them can be drawn while
  // the text is written.
  if (options.on_figures) options.on_figures(FiguresOf(order, total.stats.graphs, options.by_posts));

  sink.SetStatus("集計結果を出力中...");
  // The ranking is written in the order Ranked left it, and the graphs the options chose follow
  // it.
  WriteRanking(order, total.stats.longest, options.by_posts, sink);
  WriteGraphs(total.stats.graphs, options, sink);
}

}  // namespace fenrik
