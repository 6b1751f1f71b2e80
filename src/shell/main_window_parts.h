#pragma once
// What the main window's files share: the clock and the hint of a control.
// (Texts cross the core's edge through components/cp932_qstring.h.)
#include <QString>
#include <string>
#include <string_view>

#include "logmodel/date_time.h"

class QAction;
class QWidget;

namespace fenrik::window_parts {

// The clock: today's date and the current time.
DateTime Now();
// The hint of a control: its tool tip and its status bar text.
void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

}  // namespace fenrik::window_parts
