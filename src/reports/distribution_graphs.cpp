/*
 * Counts messages per day, month, hour of day and weekday, and writes each count set as a text bar
 * graph. GraphTally::Add finds a post's day and month buckets through Buckets::At. It caches
 * pointers to the counters of the last day seen, so posts of the same day skip the date split.
 * Buckets hold a dense vector over a key span shorter than kMaxSpan, and a map for keys that would
 * stretch it further. Merge folds in another tally and drops the cached pointers. Each Opt*Lst
 * function tallies the in-period messages and writes one graph, scaled by BarUnit.
 */
#include "reports/distribution_graphs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logmodel/date_time.h"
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

// Floor division, so a time before the epoch falls on the earlier day. For example, -1 second
// gives -1 rather than the truncated 0.
int64_t DayNumber(DateTime value) {
  const int64_t seconds = value.seconds();
  int64_t days = seconds / DateTime::kSecondsPerDay;
  if (seconds % DateTime::kSecondsPerDay < 0) --days;
  return days;
}

// The buckets sorted by date, earliest first (keys grow with the date).
template <typename DateOf>
std::vector<DateCount> SortedByDate(const std::vector<std::pair<int64_t, int32_t>>& keyed, DateOf date_of) {
  std::vector<DateCount> sorted;
  sorted.reserve(keyed.size());
  for (const auto& [key, count] : keyed) sorted.push_back(DateCount{date_of(key), count});
  return sorted;
}

// "| %5d|" and the bar of `count` for `unit`, appended to `line`.
void AppendCountAndBar(std::string& line, int32_t count, int32_t unit) {
  AppendFormat(line, "| %5d|", {count});
  if (count > 0) line.append(static_cast<size_t>(count / unit), '*');
}

// Writes a blank line, the heading, the double rule, the scale line and the column ruler, in that
// order.
void AppendHead(ReportSink& sink, std::string_view heading, const std::string& scale,
                std::string_view ruler) {
  sink.AppendLine("");
  sink.AppendLine(heading);
  sink.AppendLine(kDoubleRule);
  sink.AppendLine(scale);
  sink.AppendLine(ruler);
}

// Returns 0 for no buckets, which BarUnit turns into a unit of 1.
int32_t LargestCount(const std::vector<DateCount>& buckets) {
  int32_t largest = 0;
  for (const DateCount& bucket : buckets) largest = std::max(largest, bucket.count);
  return largest;
}

// One line per bucket, earliest first. Only days or months with posts appear, since Sorted drops
// zero dense counts.
void WriteDateGraph(const std::vector<DateCount>& buckets, std::string_view heading,
                    std::string_view scale_label, std::string_view label_pattern, ReportSink& sink) {
  const int32_t unit = BarUnit(LargestCount(buckets));
  std::string scale(scale_label);
  scale += std::to_string(unit);
  scale += "発言";
  AppendHead(sink, heading, scale, kDateColumnRuler);
  std::string line;
  for (const DateCount& bucket : buckets) {
    line.clear();
    AppendDateTime(line, label_pattern, bucket.date);
    AppendCountAndBar(line, bucket.count, unit);
    sink.AppendLine(line);
  }
  sink.AppendLine(kSingleRule);
}

// Unlike the date graphs, every slot is written, including those with a count of 0.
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

// Stars per post, chosen from the largest count. For example, 120 gives 4, and its bar is then 30
// stars long.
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

// The day and month pointers are fetched again only when the day changes. Those are the only calls
// here that can resize the buckets, so the cached pointers stay valid between them. A month key is
// year*12+month-1, so 1998/04 gives 23979. The hour index is the seconds since that day's midnight
// divided by 3600, which is 0..23.
void GraphTally::Add(DateTime posted_at) {
  const int64_t day = DayNumber(posted_at);
  if (!have_last_day_ || day != last_day_) {
    const DateTime::Parts parts = DateTime::FromSeconds(day * DateTime::kSecondsPerDay).parts();
    last_day_count_ = &days_.At(day);
    last_month_count_ = &months_.At(static_cast<int64_t>(parts.year) * 12 + (parts.month - 1));
    last_weekday_ = parts.weekday;
    last_day_ = day;
    have_last_day_ = true;
  }
  ++*last_day_count_;
  ++*last_month_count_;
  ++weekdays_[static_cast<size_t>(last_weekday_)];
  ++hours_[static_cast<size_t>((posted_at.seconds() - day * DateTime::kSecondsPerDay) / 3600)];
}

// The first key starts the vector. A key outside the span widens it to cover both ends unless the
// span would reach kMaxSpan, in which case the key goes to the map. For example, with first=100
// and 3 counts, key 105 resizes the vector to 6, while key 98 inserts 2 zeros at the front and
// sets first to 98.
int32_t& GraphTally::Buckets::At(int64_t key) {
  if (counts.empty()) {
    first = key;
    counts.assign(1, 0);
    return counts[0];
  }
  if (key >= first && key - first < static_cast<int64_t>(counts.size()))
    return counts[static_cast<size_t>(key - first)];
  const int64_t low = std::min(first, key);
  const int64_t high = std::max(first + static_cast<int64_t>(counts.size()) - 1, key);
  if (high - low >= kMaxSpan) return far[key];
  if (key > first) {
    // Later dates come one after the other: room to grow at the end.
    counts.reserve(std::min<size_t>(static_cast<size_t>(kMaxSpan), 2 * static_cast<size_t>(high - low + 1)));
    counts.resize(static_cast<size_t>(high - low + 1), 0);
  } else {
    counts.insert(counts.begin(), static_cast<size_t>(first - key), 0);
    first = key;
  }
  return counts[static_cast<size_t>(key - first)];
}

// Map entries plus the nonzero dense counts, sorted by key.
std::vector<std::pair<int64_t, int32_t>> GraphTally::Buckets::Sorted() const {
  std::vector<std::pair<int64_t, int32_t>> keyed(far.begin(), far.end());
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] != 0) keyed.emplace_back(first + static_cast<int64_t>(i), counts[i]);
  std::sort(keyed.begin(), keyed.end());
  return keyed;
}

// Another tally's buckets are added key by key, so the two key ranges need not match. Hours and
// weekdays add slot by slot.
void GraphTally::Merge(const GraphTally& other) {
  for (size_t i = 0; i < other.days_.counts.size(); ++i)
    if (other.days_.counts[i] != 0) days_.Add(other.days_.first + static_cast<int64_t>(i), other.days_.counts[i]);
  for (const auto& [day, count] : other.days_.far) days_.Add(day, count);
  for (size_t i = 0; i < other.months_.counts.size(); ++i)
    if (other.months_.counts[i] != 0)
      months_.Add(other.months_.first + static_cast<int64_t>(i), other.months_.counts[i]);
  for (const auto& [month, count] : other.months_.far) months_.Add(month, count);
  have_last_day_ = false;  // the cached buckets may have moved
  for (size_t i = 0; i < hours_.size(); ++i) hours_[i] += other.hours_[i];
  for (size_t i = 0; i < weekdays_.size(); ++i) weekdays_[i] += other.weekdays_[i];
}

// Each day number maps back to that day's midnight.
std::vector<DateCount> GraphTally::Days() const {
  return SortedByDate(days_.Sorted(),
                      [](int64_t day) { return DateTime::FromSeconds(day * DateTime::kSecondsPerDay); });
}

// Each month key maps back to the first of its month; 23979 gives 1998/04/01.
std::vector<DateCount> GraphTally::Months() const {
  return SortedByDate(months_.Sorted(), [](int64_t month) {
    return *DateTime::FromParts(static_cast<int>(month / 12), static_cast<int>(month % 12) + 1, 1);
  });
}

void GraphTally::WriteDays(ReportSink& sink) const {
  WriteDateGraph(Days(), "【日付別発言集計】", "年/月/日(曜)|発言数| * = ", "yy/mm/dd(aaa)", sink);
}

void GraphTally::WriteMonths(ReportSink& sink) const {
  WriteDateGraph(Months(), "【月別発言集計】", "     年/月  |発言数| * = ", "   yyyy/mm  ", sink);
}

void GraphTally::WriteHours(ReportSink& sink) const {
  WriteCounterGraph(
      hours_, "【時間帯別発言集計】",
      [](std::string& line, int hour) { AppendFormat(line, "%.2d", {hour}); }, sink);
}

void GraphTally::WriteWeekdays(ReportSink& sink) const {
  WriteCounterGraph(
      weekdays_, "【曜日別発言集計】",
      [](std::string& line, int weekday) { AppendFormat(line, "%2s", {WeekdayName(weekday)}); }, sink);
}

namespace {

// Counts only the messages that `in_period` accepts. Each Opt*Lst function builds its own tally,
// so every graph walks the whole list again.
GraphTally TallyOf(const MessageList& messages, const InPeriod& in_period) {
  GraphTally tally;
  for (const MessageRecord& message : messages)
    if (in_period(message)) tally.Add(message.PostedAt);
  return tally;
}

}  // namespace

void OptDairyLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  TallyOf(messages, in_period).WriteDays(sink);
}

void OptMonthLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  TallyOf(messages, in_period).WriteMonths(sink);
}

void OptHourLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  TallyOf(messages, in_period).WriteHours(sink);
}

void OptWeekLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink) {
  TallyOf(messages, in_period).WriteWeekdays(sink);
}

}  // namespace fenrik
