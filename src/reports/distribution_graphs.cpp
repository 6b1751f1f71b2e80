#include "reports/distribution_graphs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/list_sort.h"
#include "logmodel/text_format.h"

namespace fenrik {
namespace {

constexpr std::string_view kDoubleRule =
    "===============================================================================";
constexpr std::string_view kSingleRule =
    "-------------------------------------------------------------------------------";
constexpr std::string_view kDateColumnRuler =
    "------------+------+-----------------------------------------------------------";
constexpr std::string_view kHourColumnRuler =
    "--+------+---------------------------------------------------------------------";

// One bucket of the day and month graphs: midnight of the day (or of the
// first day of the month) and its message count.
struct DayCount {
  DateTime date;
  int32_t count = 0;
};

int64_t DayNumber(DateTime value) {
  const int64_t seconds = value.seconds();
  int64_t days = seconds / DateTime::kSecondsPerDay;
  if (seconds % DateTime::kSecondsPerDay < 0) --days;
  return days;
}

// Counts the messages in the period per key. `key_of` maps a message's
// PostedAt to its bucket key, `date_of` a key to the bucket's date. Buckets
// are found through a hash (and the last one used, as logs run in date order)
// and come out sorted by date, earliest first.
template <typename KeyOf, typename DateOf>
std::vector<DayCount> CountPerDate(const MessageList& messages, const InPeriod& in_period, KeyOf key_of,
                                   DateOf date_of) {
  std::vector<DayCount> buckets;
  std::unordered_map<int64_t, size_t> index_of;
  int64_t last_key = 0;
  size_t last_index = SIZE_MAX;
  for (const MessageRecord& message : messages) {
    if (!in_period(message)) continue;
    const int64_t key = key_of(message.PostedAt);
    if (last_index == SIZE_MAX || key != last_key) {
      auto [found, added] = index_of.try_emplace(key, buckets.size());
      if (added) buckets.push_back(DayCount{date_of(key), 0});
      last_key = key;
      last_index = found->second;
    }
    ++buckets[last_index].count;
  }
  std::vector<DayCount*> order;
  order.reserve(buckets.size());
  for (DayCount& bucket : buckets) order.push_back(&bucket);
  ListSort(order, [](const DayCount* a, const DayCount* b) {
    if (a->date < b->date) return -1;
    if (a->date > b->date) return 1;
    return 0;
  });
  std::vector<DayCount> sorted;
  sorted.reserve(order.size());
  for (const DayCount* bucket : order) sorted.push_back(*bucket);
  return sorted;
}

// "| %5d|" and the bar of `count` for `unit`, appended to `line`.
void AppendCountAndBar(std::string& line, int32_t count, int32_t unit) {
  AppendFormat(line, "| %5d|", {count});
  if (count > 0) line.append(static_cast<size_t>(count / unit), '*');
}

void AppendHead(ReportSink& sink, std::string_view heading, const std::string& scale,
                std::string_view ruler) {
  sink.AppendLine("");
  sink.AppendLine(heading);
  sink.AppendLine(kDoubleRule);
  sink.AppendLine(scale);
  sink.AppendLine(ruler);
}

int32_t LargestCount(const std::vector<DayCount>& buckets) {
  int32_t largest = 0;
  for (const DayCount& bucket : buckets) largest = std::max(largest, bucket.count);
  return largest;
}

void WriteDateGraph(const std::vector<DayCount>& buckets, std::string_view heading,
                    std::string_view scale_label, std::string_view label_pattern, ReportSink& sink) {
  const int32_t unit = BarUnit(LargestCount(buckets));
  std::string scale(scale_label);
  scale += std::to_string(unit);
  scale += "発言";
  AppendHead(sink, heading, scale, kDateColumnRuler);
  std::string line;
  for (const DayCount& bucket : buckets) {
    line.clear();
    AppendDateTime(line, label_pattern, bucket.date);
    AppendCountAndBar(line, bucket.count, unit);
    sink.AppendLine(line);
  }
  sink.AppendLine(kSingleRule);
}

template <size_t N, typename LabelOf>
void WriteCounterGraph(const std::array<int32_t, N>& counts, std::string_view heading, LabelOf label_of,
                       ReportSink& sink) {
  const int32_t unit = BarUnit(*std::max_element(counts.begin(), counts.end()));
  AppendHead(sink, heading, "時|発言数| * = " + std::to_string(unit), kHourColumnRuler);
  std::string line;
  for (size_t i = 0; i < N; ++i) {
    line.clear();
    label_of(line, static_cast<int>(i));
    AppendCountAndBar(line, counts[i], unit);
    sink.AppendLine(line);
  }
  sink.AppendLine(kSingleRule);
}

}  // namespace

int32_t BarUnit(int32_t largest) {
  if (largest <= 50) return 1;
  if (largest <= 100) return 2;
  if (largest <= 200) return 4;
  if (largest <= 500) return 10;
  if (largest <= 1000) return 20;
  if (largest <= 2000) return 40;
  if (largest <= 5000) return 100;
  return 500;
}

void OptDairyLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  const std::vector<DayCount> buckets = CountPerDate(
      messages, in_period, [](DateTime at) { return DayNumber(at); },
      [](int64_t day) { return DateTime::FromSeconds(day * DateTime::kSecondsPerDay); });
  WriteDateGraph(buckets, "【日付別発言集計】", "年/月/日(曜)|発言数| * = ", "yy/mm/dd(aaa)", sink);
}

void OptMonthLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  const std::vector<DayCount> buckets = CountPerDate(
      messages, in_period,
      [](DateTime at) {
        const DateTime::Parts parts = at.parts();
        return static_cast<int64_t>(parts.year) * 12 + (parts.month - 1);
      },
      [](int64_t month) {
        return *DateTime::FromParts(static_cast<int>(month / 12), static_cast<int>(month % 12) + 1, 1);
      });
  WriteDateGraph(buckets, "【月別発言集計】", "     年/月  |発言数| * = ", "   yyyy/mm  ", sink);
}

void OptHourLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  std::array<int32_t, 24> counts{};
  for (const MessageRecord& message : messages) {
    if (!in_period(message)) continue;
    ++counts[static_cast<size_t>(message.PostedAt.parts().hour)];
  }
  WriteCounterGraph(
      counts, "【時間帯別発言集計】",
      [](std::string& line, int hour) { AppendFormat(line, "%.2d", {hour}); }, sink);
}

void OptWeekLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  std::array<int32_t, 7> counts{};  // Sunday first
  for (const MessageRecord& message : messages) {
    if (!in_period(message)) continue;
    ++counts[static_cast<size_t>(message.PostedAt.parts().weekday)];
  }
  WriteCounterGraph(
      counts, "【曜日別発言集計】",
      [](std::string& line, int weekday) { AppendFormat(line, "%2s", {WeekdayName(weekday)}); }, sink);
}

}  // namespace fenrik
