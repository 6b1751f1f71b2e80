/*
 * Converts the local wall-clock time into the log model's DateTime, falling back to a default
 * DateTime when FromParts rejects the parts.
 */
#include "shell/main_window_parts.h"

#include <QDateTime>

namespace fenrik::window_parts {

DateTime Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return DateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())
      .value_or(DateTime());
}

}  // namespace fenrik::window_parts
