#include "dialogs/date_picker.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace fenrik {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {}

void DatePicker::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const bool digit = text.size() == 1 && text.at(0).isDigit();
  const bool separator = text.size() == 1 && QStringLiteral("/-.").contains(text.at(0));
  if (separator && event->modifiers() == Qt::NoModifier) {
    // A typed separator closes the part, as Tab does, but never leaves the field.
    const int next = currentSectionIndex() + 1;
    if (next < sectionCount()) setSelectedSection(sectionAt(next));
    event->accept();
    return;
  }
  if (digit) {
    // Typing over more than one part (all selected): start again at the first.
    const QString selected = lineEdit()->selectedText();
    if (selected.size() > sectionText(currentSection()).size()) setSelectedSection(sectionAt(0));
  }
  const Section before = currentSection();
  QDateEdit::keyPressEvent(event);
  if (digit && currentSection() != before) StayIn(before);
}

void DatePicker::StayIn(Section section) {
  setCurrentSection(section);  // puts the cursor at the start of the part
  QLineEdit* edit = lineEdit();
  edit->setCursorPosition(edit->cursorPosition() + static_cast<int>(sectionText(section).size()));
}

}  // namespace fenrik
