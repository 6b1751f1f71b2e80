/*
 * Gives a widget or an action one text as both its tool tip and its status bar tip.
 */
#include "components/widget_hint.h"

#include <QAction>
#include <QWidget>

namespace fenrik {

void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

void SetHint(QAction* action, const QString& hint) {
  action->setStatusTip(hint);
  action->setToolTip(hint);
}

}  // namespace fenrik
