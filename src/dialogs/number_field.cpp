#include "dialogs/number_field.h"

#include <QLineEdit>
#include <QString>
#include <string>

#include "reports/number_edit.h"

namespace fenrik {

QLineEdit* NewNumberField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  // Five optional digits; an empty position shows "_". The mask also sets
  // the most characters the field takes.
  field->setInputMask(QStringLiteral("00000;_"));
  return field;
}

QString NumberFieldText(const QLineEdit* field) {
  QString text = field->displayText();
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

void ApplyNumberExitRule(QLineEdit* field, const char* fallback) {
  const std::string text = NumberFieldText(field).toStdString();
  field->setText(QString::fromStdString(NormaliseNumberEdit(text, fallback)));
}

}  // namespace fenrik
