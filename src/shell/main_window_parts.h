#pragma once
// What the main window's files share: its texts at the edge of the core
// (CP932 to QString and back), the clock, and the hint of a control.
#include <QString>
#include <string>
#include <string_view>

#include "logmodel/date_time.h"

class QAction;
class QWidget;

namespace fenrik::window_parts {

// A CP932 text of the core as shown.
QString Decode(std::string_view cp932);
// CP932 of a text typed or chosen by the user; what CP932 cannot hold is
// shown as "?" (used only where the text is displayed).
std::string EncodeForDisplay(const QString& text);
// The clock: today's date and the current time.
DateTime Now();
// The hint of a control: its tool tip and its status bar text.
void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

}  // namespace fenrik::window_parts
