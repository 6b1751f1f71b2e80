#pragma once
// Reads the date and time of message date lines, remembering the last day
// read: most messages stand on the same day as the one before, and for those
// only the time of day is added.
#include <cstdint>
#include <string_view>

#include "logmodel/date_time.h"

namespace fenrik {

class MesDateReader {
 public:
  // The date line's date and time as WidenedMesDateTime reads them; ends the
  // run with the date message on an impossible one. `date_line` must be a
  // date line (IsMesDateLine).
  DateTime Read(std::string_view date_line);

 private:
  bool have_day_ = false;
  char day_text_[8] = {};  // "yy/mm/dd" of the last day read
  int64_t day_start_ = 0;  // its midnight
};

}  // namespace fenrik
