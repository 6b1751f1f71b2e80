#pragma once
// A control's hint: its tool tip, and the status bar text shown while the
// mouse is over it. Every window sets its hints through these.
class QAction;
class QString;
class QWidget;

namespace fenrik {

void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

}  // namespace fenrik
