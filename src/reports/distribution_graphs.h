#pragma once
// The distribution graphs that can follow the post statistics ranking: text
// bar graphs of the messages per calendar day, per month, per hour of the day
// and per weekday. Deleted messages count here like any other.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/message_record.h"
#include "reports/aggregation_period.h"
#include "reports/report_sink.h"

namespace fenrik {

// The number of messages one "*" stands for, from the graph's largest count.
int32_t BarUnit(int32_t largest);

// One bucket of the day and month graphs: midnight of the day (or of the
// first day of the month) and its message count.
struct DateCount {
  DateTime date;
  int32_t count = 0;
};

// The counts behind the four graphs, one message at a time, for reports that
// do not keep their messages.
class GraphTally {
 public:
  GraphTally() = default;
  GraphTally(const GraphTally&) = delete;  // holds pointers into its own buckets
  GraphTally& operator=(const GraphTally&) = delete;
  GraphTally(GraphTally&&) = default;      // the buckets' nodes move with it
  GraphTally& operator=(GraphTally&&) = default;

  // Counts a message posted at `posted_at` (that passed the period test).
  void Add(DateTime posted_at);
  // Adds the counts of another tally.
  void Merge(const GraphTally& other);

  // The buckets the graphs print, for the graphs and for other views of them
  // (the window's charts, the web archive's): days and months that have
  // messages, earliest first; hours 0 to 23; weekdays Sunday first.
  std::vector<DateCount> Days() const;
  std::vector<DateCount> Months() const;
  const std::array<int32_t, 24>& Hours() const { return hours_; }
  const std::array<int32_t, 7>& Weekdays() const { return weekdays_; }

  // Each appends its graph, beginning with an empty line.
  void WriteDays(ReportSink& sink) const;
  void WriteMonths(ReportSink& sink) const;
  void WriteHours(ReportSink& sink) const;
  void WriteWeekdays(ReportSink& sink) const;

 private:
  // The counts of day or month keys: an array from the earliest key to the
  // latest (a bucket exists where a message was counted, so its count is not
  // 0), which a merge adds up element by element. A key that would stretch
  // the array beyond kMaxSpan (no date a log gives) is counted in `far`.
  struct Buckets {
    static constexpr int64_t kMaxSpan = int64_t{1} << 20;
    int64_t first = 0;            // the key of counts[0]
    std::vector<int32_t> counts;  // keys first .. first + size - 1
    std::unordered_map<int64_t, int32_t> far;

    // The count of `key`, 0 when new; valid until the next call.
    int32_t& At(int64_t key);
    void Add(int64_t key, int32_t count) { At(key) += count; }
    // Every bucket, earliest key first.
    std::vector<std::pair<int64_t, int32_t>> Sorted() const;
  };

  Buckets days_;     // key: days since the calendar's day 0
  Buckets months_;   // key: year * 12 + month - 1
  std::array<int32_t, 24> hours_{};
  std::array<int32_t, 7> weekdays_{};  // Sunday first
  int64_t last_day_ = 0;
  bool have_last_day_ = false;
  int32_t* last_day_count_ = nullptr;
  int32_t* last_month_count_ = nullptr;
  int last_weekday_ = 0;
};

// Each appends its graph (beginning with an empty line) for the messages of
// `messages` that pass `in_period`.
void OptDairyLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);
void OptMonthLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);
void OptHourLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);
void OptWeekLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);

}  // namespace fenrik
