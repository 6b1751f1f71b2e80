#pragma once
// A date field that takes a date typed the natural way: year, Tab, month,
// Tab, day. Qt's date field moves on to the next part by itself once a part
// is full, so a Tab then skips a part; this one stays in the part until Tab
// (or a "/", "-" or "." typed as a separator) moves on. Typing over the
// whole text starts again at the year, and Up/Down step the part the cursor
// is in.
#include <QDateEdit>

namespace fenrik {

class DatePicker : public QDateEdit {
  Q_OBJECT

 public:
  explicit DatePicker(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Puts the cursor at the end of `section`'s text, the part selected by
  // nothing, so the next digit is appended to what was typed.
  void StayIn(Section section);
};

}  // namespace fenrik
