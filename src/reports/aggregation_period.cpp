/*
 * Provides the start-up period values, the one-line period text for each window form, and
 * InPeriod, the message filter. InPeriod keeps a reference to the period and turns its date or
 * number strings into values only when first needed, then caches them. Modes other than 1 and 2
 * let every message through.
 */
#include "reports/aggregation_period.h"

#include "logmodel/fenrik_error.h"
#include "logmodel/int_text.h"

namespace fenrik {

AggregationPeriod AggregationPeriod::Defaults(DateTime today) {
  AggregationPeriod period;
  period.DateFrom = "1987/04/01";
  period.DateTo = FormatDateTime("yyyy/mm/dd", today);
  period.NumFrom = "00001";
  period.NumTo = "65000";
  return period;
}

std::string PeriodText(int32_t mode, const std::string& from, const std::string& to, PeriodTextForm form) {
  // Mode 1 differs between forms only in the blank before "～".
  if (mode == 1) return from + (form == PeriodTextForm::kStartUp ? "～ " : " ～ ") + to;
  if (mode == 2) {
    const bool blank = form == PeriodTextForm::kStartUp || form == PeriodTextForm::kOptionsShown;
    return "#" + from + (blank ? " ～ #" : "～ #") + to;
  }
  // A mode outside 0 to 2 gets the full-width parentheses only in the start-up form.
  if (mode != 0 && form == PeriodTextForm::kStartUp) return "（なし）";
  return "(なし)";
}

std::string PeriodText(const AggregationPeriod& period, PeriodTextForm form) {
  if (period.Mode == 1) return PeriodText(1, period.DateFrom, period.DateTo, form);
  if (period.Mode == 2) return PeriodText(2, period.NumFrom, period.NumTo, form);
  return PeriodText(period.Mode, std::string(), std::string(), form);
}

InPeriod::InPeriod(const AggregationPeriod& period) : period_(period), mode_(period.Mode) {}

void InPeriod::Convert() const {
  if (mode_ == 1) {
    from_ = ParseDateTime(period_.DateFrom);
    // Adding a day gives an exclusive end, so every time on DateTo itself is still in the period.
    to_next_day_ = ParseDateTime(period_.DateTo).AddDays(1);
  } else if (mode_ == 2) {
    num_from_ = StrToInt(period_.NumFrom);
    num_to_ = StrToInt(period_.NumTo);
  }
  converted_ = true;
}

bool InPeriod::Converts() const {
  // Other modes have nothing to convert. A conversion error is caught here and returned as false,
  // instead of being thrown when the test is first applied.
  if (converted_ || (mode_ != 1 && mode_ != 2)) return true;
  try {
    Convert();
  } catch (const FenrikError&) {
    return false;
  }
  return true;
}

void InPeriod::ConvertAll() const {
  ParseDateTime(period_.DateFrom);
  ParseDateTime(period_.DateTo);
  StrToInt(period_.NumFrom);
  StrToInt(period_.NumTo);
}

bool InPeriod::operator()(const MessageRecord& record) const {
  if (mode_ != 1 && mode_ != 2) return true;
  // Converts on first use, so any FenrikError surfaces from the first call.
  if (!converted_) Convert();
  if (mode_ == 1) return from_ <= record.PostedAt && record.PostedAt < to_next_day_;
  return num_from_ <= record.Number && record.Number <= num_to_;
}

}  // namespace fenrik
