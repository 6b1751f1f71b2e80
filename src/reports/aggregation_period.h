#pragma once
// The aggregation period that limits which messages the reports count, the
// period test, and the one-line text the window shows for it.
#include <cstdint>
#include <optional>
#include <string>

#include "logmodel/date_time.h"
#include "logmodel/message_record.h"

namespace fenrik {

struct AggregationPeriod {
  int32_t Mode = 0;      // 0 none, 1 by date, 2 by message number; other values act as 0
  std::string DateFrom;  // "yyyy/mm/dd"
  std::string DateTo;    // "yyyy/mm/dd"
  std::string NumFrom;   // decimal digits, normally five
  std::string NumTo;

  // The start-up values: no period, 1987/04/01 to `today`, 00001 to 65000.
  static AggregationPeriod Defaults(DateTime today);
};

// Which of the window's places a period text is built for; they differ in
// where the blank around "～" stands.
enum class PeriodTextForm {
  kStartUp,          // "from～ to",   "#from ～ #to"
  kApplied,          // "from ～ to",  "#from～ #to"  (menu commands, options applied)
  kOptionsShown,     // "from ～ to",  "#from ～ #to"
  kOptionsReturned,  // "from ～ to",  "#from～ #to"
};

// "(なし)" for mode 0; the range for modes 1 and 2; for any other mode the
// start-up form keeps "（なし）" and the others give "(なし)". CP932 bytes.
std::string PeriodText(int32_t mode, const std::string& from, const std::string& to, PeriodTextForm form);
std::string PeriodText(const AggregationPeriod& period, PeriodTextForm form);

// The period test. The values are converted when the test is first applied,
// so a value that does not convert ends the run there, with
// "'%s' は日付または時刻ではありません" for a date and "'%s' は整数ではありません" for a number.
class InPeriod {
 public:
  explicit InPeriod(const AggregationPeriod& period);
  bool operator()(const MessageRecord& record) const;
  // Converts the values the test uses now; false when one does not convert
  // (the test then ends the run when first applied). After true the test
  // never throws and may be applied from several threads.
  bool Converts() const;
  // True when a date or number period is set (Mode 1 or 2).
  bool active() const { return mode_ == 1 || mode_ == 2; }
  // Converts all four values, whatever the mode (the title tree and the digest
  // do this for every file).
  void ConvertAll() const;

 private:
  void Convert() const;

  const AggregationPeriod& period_;
  int32_t mode_;
  mutable bool converted_ = false;
  mutable DateTime from_, to_next_day_;
  mutable int32_t num_from_ = 0, num_to_ = 0;
};

}  // namespace fenrik
