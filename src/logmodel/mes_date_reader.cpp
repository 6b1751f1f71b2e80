/*
 * Reads a date line's date and time, keeping the last day's midnight so a same-day line needs only
 * its hour and minute; other lines take the full read and reset the kept day.
 */
#include "logmodel/mes_date_reader.h"

#include <algorithm>

#include "logmodel/forum_log_line.h"
#include "logmodel/make_mes_list.h"

namespace fenrik {
namespace {

int TwoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

}  // namespace

DateTime MesDateReader::Read(std::string_view date_line) {
  // Columns 8-15 hold "yy/mm/dd" and 17-21 "hh:nn", digits where digits
  // stand (a date line's shape).
  const std::string_view day = date_line.substr(7, 8);
  const int hour = TwoDigits(date_line.data() + 16);
  const int minute = TwoDigits(date_line.data() + 19);
  // Out-of-range times take the full read.
  if (have_day_ && day == std::string_view(day_text_, 8) && hour <= 23 && minute <= 59)
    return DateTime::FromSeconds(day_start_ + hour * 3600 + minute * 60);
  char text[kMesDateTimeSize];
  GetMesDateTime(date_line, text);
  const DateTime posted = WidenedMesDateTime(std::string_view(text, kMesDateTimeSize));
  std::copy_n(day.data(), 8, day_text_);
  // 13:45 gives a midnight 49500 seconds before the posting.
  day_start_ = posted.seconds() - hour * 3600 - minute * 60;
  have_day_ = true;
  return posted;
}

}  // namespace fenrik
