#pragma once
// What the main window's files share: the clock the runs and the period
// defaults read. (Texts cross the core's edge through
// components/cp932_qstring.h; hints are set through components/widget_hint.h.)
#include "logmodel/date_time.h"

namespace fenrik::window_parts {

// The clock: today's date and the current time.
DateTime Now();

}  // namespace fenrik::window_parts
