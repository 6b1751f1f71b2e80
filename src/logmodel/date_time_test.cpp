#include "logmodel/date_time.h"

#include <gtest/gtest.h>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

// Checks DateTime against fixed dates: the epoch and weekday names, the formatting patterns, day
// arithmetic at a midnight boundary, and which date texts are accepted or rejected, with the
// messages the throwing readers give.
TEST(DateTimeTest, EpochAndWeekdays) {
  EXPECT_EQ(DateTime::FromParts(1899, 12, 30)->seconds(), 0);
  EXPECT_EQ(FormatDateTime("aaa", *DateTime::FromParts(1899, 12, 30)), "土");
  // 1998/04/05 was a Sunday; one week of names in order.
  const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
  // Days 5 to 9 need the leading zero of the two-digit day output; 10 and 11 do not.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(FormatDateTime("yy/mm/dd(aaa)", *DateTime::FromParts(1998, 4, 5 + i)),
              "98/04/" + std::string(i < 5 ? "0" : "") + std::to_string(5 + i) + "(" + names[i] + ")");
}

TEST(DateTimeTest, Patterns) {
  DateTime t = *DateTime::FromParts(2086, 1, 2, 3, 4, 5);
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn:ss", t), "2086/01/02 03:04:05");
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:mm", t), "2086/01/02 03:04");  // mm after hh: is minutes
  EXPECT_EQ(FormatDateTime("mm/dd hh:nn ", t), "01/02 03:04 ");
  EXPECT_EQ(FormatDateTime("   yyyy/mm  ", t), "   2086/01  ");
  EXPECT_EQ(FormatDateTime("hh", t), "03");
}

TEST(DateTimeTest, MinuteExactArithmetic) {
  // A date with no time reads as midnight.
  DateTime day = ParseDateTime("1997/03/15");
  DateTime last_minute = *DateTime::FromParts(1997, 3, 15, 23, 59);
  DateTime next_midnight = *DateTime::FromParts(1997, 3, 16);
  // AddDays(1) is the exclusive end of the day: 23:59 lies inside, the next midnight does not.
  EXPECT_TRUE(last_minute < day.AddDays(1));
  EXPECT_FALSE(next_midnight < day.AddDays(1));
  EXPECT_EQ(last_minute.Date(), day);
}

TEST(DateTimeTest, ReadingTexts) {
  EXPECT_EQ(ParseDateTime("1998/04/01 12:34:00"), *DateTime::FromParts(1998, 4, 1, 12, 34));
  EXPECT_EQ(ParseDateTime("1998/4/1 12:34"), *DateTime::FromParts(1998, 4, 1, 12, 34));
  EXPECT_EQ(ParseDate("2000/02/29"), *DateTime::FromParts(2000, 2, 29));
  // Each text fails a different check: month 13, 30 February, 1900 (divisible by 100 but not 400,
  // so not leap), hour 24, minute 60, second 60, no digits, no date form, and a trailing byte.
  for (const char* bad : {"1998/13/01", "1998/02/30", "1900/02/29", "1998/04/01 24:00:00",
                          "1998/04/01 12:60:00", "1998/04/01 12:00:60", "", "abc", "1998/04/01x"}) {
    EXPECT_FALSE(TryParseDateTime(bad).has_value()) << bad;
  }
  try {
    ParseDateTime("1998/13/01");
    FAIL();
  } catch (const FenrikError& e) {
    EXPECT_EQ(e.message(), NotDateTimeMessage("1998/13/01"));
  }
  try {
    // ParseDate leaves the time unread, so the leftover bytes make it throw.
    ParseDate("1998/04/01 10:00");
    FAIL();
  } catch (const FenrikError& e) {
    EXPECT_EQ(e.message(), NotDateMessage("1998/04/01 10:00"));
  }
}

}  // namespace
}  // namespace fenrik
