/*
 * Tests the four distribution graphs by drawing them into a recording sink and comparing either
 * every line or just the rows, and checks that a GraphTally fed one date at a time writes the same
 * lines as the list-based functions. At builds a record at a given time, Draw runs a graph
 * function under a period filter, and Rows drops the five header lines and the closing rule. The
 * tests cover the scale steps of BarUnit, bars at the step edges, date order with empty days left
 * out, and the weekday and hour buckets. They also cover filtering by date and by number, tallies
 * merged from parts, and dates too far apart for one bucket array.
 */
#include "reports/distribution_graphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/recording_sink.h"
#include "testing/test_random.h"

namespace fenrik {
namespace {

using testing_support::RecordingSink;
using Lines = std::vector<std::string>;

// The rules are 79 characters wide, and the two rulers mark the column borders of the date graphs
// and of the hour and weekday graphs.
const std::string kDoubleRule(79, '=');
const std::string kSingleRule(79, '-');
const std::string kDateRuler = "------------+------+-----------------------------------------------------------";
const std::string kHourRuler = "--+------+---------------------------------------------------------------------";

// The FromParts result is dereferenced, so every date a test passes must be one it accepts; hour
// 12 keeps a default message in the middle of its day.
MessageRecord At(int year, int month, int day, int hour = 12, int minute = 0, int number = 1) {
  MessageRecord record;
  record.Number = number;
  record.Id = "ABC00001";
  record.PostedAt = *DateTime::FromParts(year, month, day, hour, minute);
  return record;
}

using Graph = void (*)(const MessageList&, const InPeriod&, ReportSink&);

// With the default period every message of these tests is counted, as the expected counts show.
Lines Draw(Graph graph, const MessageList& messages, const AggregationPeriod& period = {}) {
  RecordingSink sink;
  graph(messages, InPeriod(period), sink);
  return sink.lines;
}

// The rows between the column ruler and the closing rule.
Lines Rows(const Lines& lines) {
  // Every graph has at least six lines: empty line, title, double rule, scale header, column ruler
  // and closing rule; the rows lie from index 5 up to the closing rule.
  if (lines.size() < 6) return {};
  return Lines(lines.begin() + 5, lines.end() - 1);
}

// With no messages the day and month graphs have no rows, while the hour and weekday graphs still
// print each bucket with count 0 and an empty bar, the count right-aligned in six columns.
TEST(DistributionGraphsTest, EmptyGraphs) {
  const MessageList none;
  EXPECT_EQ(Draw(OptDairyLst, none),
            (Lines{"", "【日付別発言集計】", kDoubleRule, "年/月/日(曜)|発言数| * = 1発言", kDateRuler, kSingleRule}));
  EXPECT_EQ(Draw(OptMonthLst, none),
            (Lines{"", "【月別発言集計】", kDoubleRule, "     年/月  |発言数| * = 1発言", kDateRuler, kSingleRule}));

  Lines hours = {"", "【時間帯別発言集計】", kDoubleRule, "時|発言数| * = 1", kHourRuler};
  for (const char* hour : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
                           "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"})
    hours.push_back(std::string(hour) + "|     0|");
  hours.push_back(kSingleRule);
  EXPECT_EQ(Draw(OptHourLst, none), hours);

  Lines weekdays = {"", "【曜日別発言集計】", kDoubleRule, "時|発言数| * = 1", kHourRuler};
  for (const char* name : {"日", "月", "火", "水", "木", "金", "土"}) weekdays.push_back(std::string(name) + "|     0|");
  weekdays.push_back(kSingleRule);
  EXPECT_EQ(Draw(OptWeekLst, none), weekdays);
}

// Up to 5000 the unit keeps the longest bar at 50 stars or fewer (50 by 1, 100 by 2, 200 by 4, up
// to 5000 by 100); every larger count gets 500.
TEST(DistributionGraphsTest, BarUnitTable) {
  const std::pair<int, int> cases[] = {{0, 1},     {50, 1},    {51, 2},    {100, 2},    {101, 4},
                                       {200, 4},   {201, 10},  {500, 10},  {501, 20},   {1000, 20},
                                       {1001, 40}, {2000, 40}, {2001, 100}, {5000, 100}, {5001, 500},
                                       {100000, 500}};
  for (auto [largest, unit] : cases) EXPECT_EQ(BarUnit(largest), unit) << largest;
}

TEST(DistributionGraphsTest, BarsAtTheScaleEdges) {
  // The largest bucket (5 o'clock) sets the unit; the smaller 6 o'clock
  // bucket shows the rounding down, down to an empty bar.
  struct Case {
    int largest, smaller;
    std::string scale, row5, row6;
  };
  const Case cases[] = {
      {50, 7, "時|発言数| * = 1", "05|    50|" + std::string(50, '*'), "06|     7|*******"},
      {51, 7, "時|発言数| * = 2", "05|    51|" + std::string(25, '*'), "06|     7|***"},
      {5000, 499, "時|発言数| * = 100", "05|  5000|" + std::string(50, '*'), "06|   499|****"},
      {5001, 499, "時|発言数| * = 500", "05|  5001|" + std::string(10, '*'), "06|   499|"},
  };
  for (const Case& c : cases) {
    MessageList messages;
    // Minutes i % 60 spread the messages over hour 5 without leaving it.
    for (int i = 0; i < c.largest; ++i) messages.push_back(At(1997, 3, 1, 5, i % 60));
    for (int i = 0; i < c.smaller; ++i) messages.push_back(At(1997, 3, 2, 6, 30));
    const Lines lines = Draw(OptHourLst, messages);
    // 30 lines: five header lines, 24 hour rows and the closing rule.
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[3], c.scale);
    // Rows follow the five header lines, so hour h is at index 5 + h; the bars round down, e.g. 51
    // / 2 = 25 stars, 7 / 2 = 3, 499 / 100 = 4 and 499 / 500 = 0.
    EXPECT_EQ(lines[5 + 5], c.row5);
    EXPECT_EQ(lines[5 + 6], c.row6);
  }
  // The day graph's scale header carries the unit the same way.
  MessageList day(51, At(1997, 3, 1));
  const Lines lines = Draw(OptDairyLst, day);
  EXPECT_EQ(lines[3], "年/月/日(曜)|発言数| * = 2発言");
  EXPECT_EQ(lines[5], "97/03/01(土)|    51|" + std::string(25, '*'));
}

TEST(DistributionGraphsTest, DaysAndMonthsInDateOrderWithoutEmptyOnes) {
  // The list is in no order (as several log files can be); 1997/03/02 has no
  // message and gets no row.
  const MessageList messages = {At(1998, 1, 2), At(1997, 3, 3), At(1997, 12, 31), At(1997, 3, 1),
                                At(2000, 2, 29), At(1998, 1, 2, 23, 59), At(1997, 3, 3, 0, 0),
                                At(1997, 3, 1, 9)};
  // Rows come in date order with a two-digit year, the leap day 2000/02/29 printed as 00;
  // 1997/03/01 has two messages, at 9:00 and at 12:00.
  EXPECT_EQ(Rows(Draw(OptDairyLst, messages)), (Lines{
                                                   "97/03/01(土)|     2|**",
                                                   "97/03/03(月)|     2|**",
                                                   "97/12/31(水)|     1|*",
                                                   "98/01/02(金)|     2|**",
                                                   "00/02/29(火)|     1|*",
                                               }));
  // The month graph prints the four-digit year, and its counts add up the days of each month
  // (1997/03: 2 + 2).
  EXPECT_EQ(Rows(Draw(OptMonthLst, messages)), (Lines{
                                                   "   1997/03  |     4|****",
                                                   "   1997/12  |     1|*",
                                                   "   1998/01  |     2|**",
                                                   "   2000/02  |     1|*",
                                               }));
}

TEST(DistributionGraphsTest, WeekdaysAndHours) {
  // 1997/03/02 is a Sunday; day d of that week gets d + 1 messages at hour d.
  MessageList messages;
  // Day d (0 to 6) from Sunday 1997/03/02 gets d + 1 messages at hour d, so the weekday counts and
  // the hours 0 to 6 both run 1 to 7.
  for (int day = 0; day < 7; ++day)
    for (int n = 0; n <= day; ++n) messages.push_back(At(1997, 3, 2 + day, day));
  const Lines weekdays = Rows(Draw(OptWeekLst, messages));
  EXPECT_EQ(weekdays, (Lines{"日|     1|*", "月|     2|**", "火|     3|***", "水|     4|****", "木|     5|*****",
                              "金|     6|******", "土|     7|*******"}));
  const Lines hours = Rows(Draw(OptHourLst, messages));
  ASSERT_EQ(hours.size(), 24u);
  EXPECT_EQ(hours[0], "00|     1|*");
  EXPECT_EQ(hours[6], "06|     7|*******");
  // Hours after 6 have no message and keep an empty bar.
  EXPECT_EQ(hours[7], "07|     0|");
}

TEST(DistributionGraphsTest, DatePeriodIncludesTheWholeLastDay) {
  AggregationPeriod period;
  // Mode 1 with the same start and end date takes 00:00 to 23:59 of that day, leaving out the
  // minute before and the midnight after.
  period.Mode = 1;
  period.DateFrom = "1997/03/15";
  period.DateTo = "1997/03/15";
  const MessageList messages = {At(1997, 3, 14, 23, 59), At(1997, 3, 15, 0, 0), At(1997, 3, 15, 23, 59),
                                At(1997, 3, 16, 0, 0)};
  EXPECT_EQ(Rows(Draw(OptDairyLst, messages, period)), (Lines{"97/03/15(土)|     2|**"}));
  const Lines hours = Rows(Draw(OptHourLst, messages, period));
  ASSERT_EQ(hours.size(), 24u);
  EXPECT_EQ(hours[0], "00|     1|*");
  EXPECT_EQ(hours[23], "23|     1|*");

  AggregationPeriod numbers;
  // Mode 2 takes messages numbered 2 to 3 inclusive, here those of 03/02 and 03/03.
  numbers.Mode = 2;
  numbers.NumFrom = "00002";
  numbers.NumTo = "00003";
  MessageList numbered;
  for (int n = 1; n <= 4; ++n) numbered.push_back(At(1997, 3, n, 12, 0, n));
  EXPECT_EQ(Rows(Draw(OptDairyLst, numbered, numbers)),
            (Lines{"97/03/02(日)|     1|*", "97/03/03(月)|     1|*"}));
}

// Totals kept per file and merged, and messages out of date order (the
// tally remembers the last day), draw the graphs of the whole list.
TEST(GraphTallyTest, MergedTalliesDrawTheGraphsOfTheWholeList) {
  testing_support::TestRandom next(0xDA942042E4DD58B5ull);
  MessageList messages;
  for (int i = 0; i < 3000; ++i) {
    // Mostly runs of the same day, now and then a jump back or across years.
    const int year = next() % 10 == 0 ? 1987 + static_cast<int>(next() % 30) : 1999;
    messages.push_back(At(year, 1 + static_cast<int>(next() % 12), 1 + static_cast<int>(next() % 28),
                          static_cast<int>(next() % 24), static_cast<int>(next() % 60)));
    // Two messages in three (after the first) repeat the previous time, making runs of one day
    // broken by jumps.
    if (next() % 3 != 0 && i > 0) messages.back().PostedAt = messages[static_cast<size_t>(i) - 1].PostedAt;
  }
  GraphTally merged;
  for (size_t begin = 0; begin < messages.size();) {
    // Each part holds 1 to 400 messages and goes into a fresh tally that is merged into the total.
    const size_t end = std::min(messages.size(), begin + 1 + static_cast<size_t>(next() % 400));
    GraphTally part;
    for (size_t i = begin; i < end; ++i) part.Add(messages[i].PostedAt);
    merged.Merge(part);
    begin = end;
  }
  struct Case {
    Graph whole;
    void (GraphTally::*tally)(ReportSink&) const;
  } cases[] = {{OptDairyLst, &GraphTally::WriteDays},
               {OptMonthLst, &GraphTally::WriteMonths},
               {OptHourLst, &GraphTally::WriteHours},
               {OptWeekLst, &GraphTally::WriteWeekdays}};
  for (const Case& c : cases) {
    RecordingSink sink;
    (merged.*c.tally)(sink);
    const Lines expected = Draw(c.whole, messages);
    // More than six lines means the graph has rows, so two empty graphs cannot pass by matching.
    EXPECT_GT(expected.size(), 6u);
    EXPECT_EQ(sink.lines, expected);
  }
}

// The day and month buckets against a plain sorted map of the same dates:
// days added in any order over the whole range of two-digit years, a tally
// merged into another that goes on counting, and dates so far apart that
// one bucket array would not hold them all.
TEST(GraphTallyTest, BucketsEqualASortedCountOfTheDates) {
  testing_support::TestRandom next(0x9E3779B97F4A7C15ull);
  // The day keys of these dates are some 3.65 million days apart, beyond kMaxSpan (1,048,576), so
  // a day bucket must go to far; their month keys, about 120,000 apart, still fit one array.
  const DateTime far_early = *DateTime::FromParts(1, 1, 1, 3);
  const DateTime far_late = *DateTime::FromParts(9999, 12, 31, 23);
  for (int round = 0; round < 20; ++round) {
    std::vector<DateTime> dates;
    for (int i = 0; i < 500; ++i) {
      // Even rounds spread over 100 years, odd rounds over two.
      const int year = round % 2 == 0 ? 1987 + static_cast<int>(next() % 100) : 1999 + static_cast<int>(next() % 2);
      dates.push_back(*DateTime::FromParts(year, 1 + static_cast<int>(next() % 12), 1 + static_cast<int>(next() % 28),
                                           static_cast<int>(next() % 24)));
    }
    // Rounds 3, 7, 11, 15 and 19 put the far dates in among the others.
    if (round % 4 == 3) {
      dates.insert(dates.begin() + 100, far_late);
      dates.insert(dates.begin() + 300, far_early);
    }
    // The reference counts are keyed by the seconds of midnight of the day and of the first day of
    // the month.
    std::map<int64_t, int32_t> days, months;
    for (const DateTime date : dates) {
      const DateTime::Parts parts = date.parts();
      ++days[DateTime::FromParts(parts.year, parts.month, parts.day)->seconds()];
      ++months[DateTime::FromParts(parts.year, parts.month, 1)->seconds()];
    }
    GraphTally total;
    GraphTally part;
    // The total counts the date at `cut` before it merges the part holding the earlier dates, then
    // goes on adding, so counting after a merge is checked to land in the right buckets.
    const size_t cut = next() % dates.size();
    for (size_t i = 0; i < cut; ++i) part.Add(dates[i]);
    total.Add(dates[cut]);
    total.Merge(part);
    for (size_t i = cut + 1; i < dates.size(); ++i) total.Add(dates[i]);  // counting on after a merge

    // Also checks that the buckets come out in ascending date order.
    auto as_map = [](const std::vector<DateCount>& buckets) {
      std::map<int64_t, int32_t> counts;
      for (const DateCount& bucket : buckets) counts[bucket.date.seconds()] = bucket.count;
      EXPECT_TRUE(std::is_sorted(buckets.begin(), buckets.end(),
                                 [](const DateCount& a, const DateCount& b) { return a.date < b.date; }));
      return counts;
    };
    EXPECT_EQ(as_map(total.Days()), days) << "round " << round;
    EXPECT_EQ(as_map(total.Months()), months) << "round " << round;
  }
}

}  // namespace
}  // namespace fenrik
