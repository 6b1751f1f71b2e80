#pragma once
// The five-digit number field of the period and log processing windows:
// five optional digits, an empty position shown as "_" and read as a blank,
// and the exit rule that turns what was typed into a number in 1..65000 (or
// the field's fallback) when the user leaves the field.
class QLineEdit;
class QString;
class QWidget;

namespace fenrik {

// A new field with the mask of five optional digits.
QLineEdit* NewNumberField(QWidget* parent);

// The field's text as the exit rule and the runs read it: every empty
// position a blank ("1 2  ").
QString NumberFieldText(const QLineEdit* field);

// The exit rule (NormaliseNumberEdit) applied to the field's text.
void ApplyNumberExitRule(QLineEdit* field, const char* fallback);

}  // namespace fenrik
