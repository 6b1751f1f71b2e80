/*
 * Tests the period defaults and the display texts for every mode and form, and checks InPeriod's
 * bounds, its handling of other modes, and its errors. Dates and Numbers build on Defaults and
 * override only the mode and one pair of values.
 */
#include "reports/aggregation_period.h"

#include <gtest/gtest.h>

#include <string>

#include "logmodel/fenrik_error.h"

namespace fenrik {
namespace {

// FromParts is dereferenced without a check, so the tests pass it only valid dates.
MessageRecord Message(int number, int year, int month, int day, int hour, int minute) {
  MessageRecord record;
  record.Number = number;
  record.PostedAt = *DateTime::FromParts(year, month, day, hour, minute);
  return record;
}

AggregationPeriod Dates(std::string from, std::string to) {
  AggregationPeriod period = AggregationPeriod::Defaults(*DateTime::FromParts(1999, 12, 31));
  period.Mode = 1;
  period.DateFrom = std::move(from);
  period.DateTo = std::move(to);
  return period;
}

AggregationPeriod Numbers(std::string from, std::string to) {
  AggregationPeriod period = AggregationPeriod::Defaults(*DateTime::FromParts(1999, 12, 31));
  period.Mode = 2;
  period.NumFrom = std::move(from);
  period.NumTo = std::move(to);
  return period;
}

TEST(AggregationPeriodTest, Defaults) {
  const AggregationPeriod period = AggregationPeriod::Defaults(*DateTime::FromParts(2001, 2, 3, 4, 5));
  EXPECT_EQ(period.Mode, 0);
  EXPECT_EQ(period.DateFrom, "1987/04/01");
  EXPECT_EQ(period.DateTo, "2001/02/03");
  EXPECT_EQ(period.NumFrom, "00001");
  EXPECT_EQ(period.NumTo, "65000");
}

TEST(AggregationPeriodTest, PeriodTextForms) {
  struct Case {
    int mode;
    PeriodTextForm form;
    std::string expected;
  };
  const Case cases[] = {
      {0, PeriodTextForm::kStartUp, "(なし)"},
      {1, PeriodTextForm::kStartUp, "1997/03/01～ 1997/03/31"},
      {2, PeriodTextForm::kStartUp, "#00010 ～ #00020"},
      {7, PeriodTextForm::kStartUp, "（なし）"},
      {0, PeriodTextForm::kApplied, "(なし)"},
      {1, PeriodTextForm::kApplied, "1997/03/01 ～ 1997/03/31"},
      {2, PeriodTextForm::kApplied, "#00010～ #00020"},
      {0, PeriodTextForm::kOptionsShown, "(なし)"},
      {1, PeriodTextForm::kOptionsShown, "1997/03/01 ～ 1997/03/31"},
      {2, PeriodTextForm::kOptionsShown, "#00010 ～ #00020"},
      {0, PeriodTextForm::kOptionsReturned, "(なし)"},
      {1, PeriodTextForm::kOptionsReturned, "1997/03/01 ～ 1997/03/31"},
      {2, PeriodTextForm::kOptionsReturned, "#00010～ #00020"},
  };
  for (const Case& c : cases) {
    // Each case reuses the same dates and numbers and changes only the mode, so the texts differ
    // only by mode and form.
    AggregationPeriod period = Dates("1997/03/01", "1997/03/31");
    period.NumFrom = "00010";
    period.NumTo = "00020";
    period.Mode = c.mode;
    EXPECT_EQ(PeriodText(period, c.form), c.expected) << c.mode << " " << static_cast<int>(c.form);
  }
  // The wave dash is the CP932 character 0x81 0x60.
  EXPECT_EQ(PeriodText(2, "1", "2", PeriodTextForm::kApplied), "#1\x81\x60 #2");
}

TEST(InPeriodTest, ByDateIncludesBothDaysWhole) {
  // Both bounds are the same day, yet the whole day counts because the end is taken as the start
  // of the following day.
  const AggregationPeriod period = Dates("1997/03/15", "1997/03/15");
  const InPeriod in_period(period);
  EXPECT_TRUE(in_period.active());
  EXPECT_FALSE(in_period(Message(1, 1997, 3, 14, 23, 59)));
  EXPECT_TRUE(in_period(Message(1, 1997, 3, 15, 0, 0)));
  EXPECT_TRUE(in_period(Message(1, 1997, 3, 15, 23, 59)));
  EXPECT_FALSE(in_period(Message(1, 1997, 3, 16, 0, 0)));

  // The end-of-day bound must also carry across a year change.
  const AggregationPeriod across_years = Dates("1999/12/31", "2000/01/01");
  const InPeriod years(across_years);
  EXPECT_TRUE(years(Message(1, 2000, 1, 1, 23, 59)));
  EXPECT_FALSE(years(Message(1, 2000, 1, 2, 0, 0)));
}

TEST(InPeriodTest, ByNumberIncludesBothBounds) {
  const AggregationPeriod one = Numbers("00100", "00100");
  const InPeriod only_100(one);
  EXPECT_FALSE(only_100(Message(99, 1997, 1, 1, 0, 0)));
  EXPECT_TRUE(only_100(Message(100, 1997, 1, 1, 0, 0)));
  EXPECT_FALSE(only_100(Message(101, 1997, 1, 1, 0, 0)));

  // A reversed range matches nothing; the bounds are not swapped.
  const AggregationPeriod reversed = Numbers("00200", "00100");
  const InPeriod nothing(reversed);
  for (int number : {50, 100, 150, 200, 250}) EXPECT_FALSE(nothing(Message(number, 1997, 1, 1, 0, 0)));

  // The texts are read as integers, not compared as texts.
  const AggregationPeriod short_texts = Numbers("7", "12");
  EXPECT_TRUE(InPeriod(short_texts)(Message(9, 1997, 1, 1, 0, 0)));
}

TEST(InPeriodTest, OtherModesCountEverything) {
  for (int mode : {0, 3, -1}) {
    // The values would fail to convert, so passing here shows that other modes never try to
    // convert them.
    AggregationPeriod period = Numbers("x", "y");  // never converted
    period.DateFrom = "nonsense";
    period.Mode = mode;
    const InPeriod in_period(period);
    EXPECT_FALSE(in_period.active());
    EXPECT_TRUE(in_period(Message(0, 1987, 4, 1, 0, 0)));
    EXPECT_TRUE(in_period(Message(65000, 2086, 12, 31, 23, 59)));
  }
}

TEST(InPeriodTest, ValuesThatDoNotConvertEndTheRunWhenApplied) {
  struct Case {
    AggregationPeriod period;
    std::string message;
  };
  // Each message quotes the text that failed; 1997/02/30 and the empty string fail as well.
  const Case cases[] = {
      {Dates("1997/13/01", "1997/03/31"), "'1997/13/01' は日付または時刻ではありません"},
      {Dates("1997/03/01", "1997/02/30"), "'1997/02/30' は日付または時刻ではありません"},
      {Dates("", "1997/03/31"), "'' は日付または時刻ではありません"},
      {Numbers("12a", "00100"), "'12a' は整数ではありません"},
      {Numbers("00001", ""), "'' は整数ではありません"},
  };
  for (const Case& c : cases) {
    const InPeriod in_period(c.period);  // nothing is converted before the test is applied
    try {
      in_period(Message(1, 1997, 3, 1, 0, 0));
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const FenrikError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
}

TEST(InPeriodTest, ConvertAllChecksBothPairsWhateverTheMode) {
  // The period is in number mode, yet ConvertAll still parses both dates, so a bad DateTo throws.
  AggregationPeriod period = Numbers("00001", "65000");
  EXPECT_NO_THROW(InPeriod(period).ConvertAll());
  // 1997 is not a leap year, so February 29 fails to parse.
  period.DateTo = "1997/02/29";
  try {
    InPeriod(period).ConvertAll();
    ADD_FAILURE() << "no error";
  } catch (const FenrikError& error) {
    EXPECT_EQ(error.message(), "'1997/02/29' は日付または時刻ではありません");
  }
}

}  // namespace
}  // namespace fenrik
