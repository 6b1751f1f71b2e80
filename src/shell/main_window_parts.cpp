#include "shell/main_window_parts.h"

#include <QAction>
#include <QDateTime>
#include <QWidget>
#include <optional>

#include "logmodel/cp932.h"

namespace fenrik::window_parts {

QString Decode(std::string_view cp932) { return QString::fromStdU16String(Cp932ToUtf16(cp932)); }

std::string EncodeForDisplay(const QString& text) {
  std::optional<std::string> bytes = Utf16ToCp932(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
  if (bytes) return *bytes;
  return Utf8ToCp932Lossy(text.toStdString());
}

DateTime Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return DateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())
      .value_or(DateTime());
}

void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

void SetHint(QAction* action, const QString& hint) {
  action->setStatusTip(hint);
  action->setToolTip(hint);
}

}  // namespace fenrik::window_parts
