// Typing a date: year Tab month Tab day, typing over a selection, a typed
// separator, Up/Down; in the period window and the processing window's
// format, and without touching the window's other date.
#include <QLineEdit>
#include <QtTest>

#include "dialogs/date_picker.h"
#include "dialogs/period_dialog.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"

using fenrik::DatePicker;
using fenrik::testing::Control;

namespace {

// "1999\t12\t25": digits and separators typed, "\t" a Tab, "^A" select all,
// "+" Up, "-" Down.
void Type(QWidget* widget, const QString& keys) {
  // Each character is one key; "^A" takes two characters, so the loop skips the A, and a "^" not
  // followed by A is typed as it stands.
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const QChar key = keys.at(i);
    if (key == QLatin1Char('\t'))
      QTest::keyClick(widget, Qt::Key_Tab);
    else if (key == QLatin1Char('^') && keys.mid(i, 2) == QStringLiteral("^A")) {
      QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
      ++i;
    } else if (key == QLatin1Char('+'))
      QTest::keyClick(widget, Qt::Key_Up);
    else if (key == QLatin1Char('-'))
      QTest::keyClick(widget, Qt::Key_Down);
    else
      QTest::keyClicks(widget, QString(key));
  }
}

}  // namespace

class DatePickerTest : public QObject {
  Q_OBJECT

 private slots:
  void typing_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("expected");
    const QStringList formats = {QStringLiteral("yyyy'年'M'月'd'日'"), QStringLiteral("yyyy/MM/dd")};
    for (const QString& format : formats) {
      // The row name's prefix tells the two formats apart by the slash that only one of them has.
      const QByteArray f = format.contains(QLatin1Char('/')) ? "slashes" : "kanji";
      QTest::newRow(f + " year tab month tab day") << format << QStringLiteral("1999\t12\t25") << QDate(1999, 12, 25);
      QTest::newRow(f + " one-digit month and day") << format << QStringLiteral("2001\t2\t3") << QDate(2001, 2, 3);
      // Only "/" is typed as a separator, since in Type a "-" means Down.
      QTest::newRow(f + " separators typed") << format << QStringLiteral("1998/7/4") << QDate(1998, 7, 4);
      // Ctrl+A selects more than the year, so the first digit restarts at the year and the old
      // date is typed over.
      QTest::newRow(f + " over a whole selection") << format << QStringLiteral("^A1995\t6\t30")
                                                   << QDate(1995, 6, 30);
      // From 1987-04-01 with the year selected, two Ups give 1989.
      QTest::newRow(f + " up steps the year") << format << QStringLiteral("++") << QDate(1989, 4, 1);
      QTest::newRow(f + " down in the month") << format << QStringLiteral("\t-") << QDate(1987, 3, 1);
      // After four digits the cursor stays in the year, so the Up steps 1990 to 1991 rather than
      // changing the month.
      QTest::newRow(f + " up after typing a year") << format << QStringLiteral("1990+") << QDate(1991, 4, 1);
    }
  }

  void typing() {
    QFETCH(QString, format);
    QFETCH(QString, keys);
    QFETCH(QDate, expected);
    QWidget window;
    auto* picker = new DatePicker(&window);
    picker->setDisplayFormat(format);
    // A range wide enough that no date typed or stepped in these rows is clamped.
    picker->setMinimumDate(QDate(1, 1, 1));
    picker->setMaximumDate(QDate(9999, 12, 31));
    picker->setDate(QDate(1987, 4, 1));
    // A second control after the picker, so a Tab that left the field would have somewhere to go;
    // its text must stay empty.
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    window.show();
    // Focus and key handling need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->setFocus(Qt::TabFocusReason);  // as Tab brings the user in: the year is selected
    Type(picker, keys);
    QCOMPARE(picker->date(), expected);
    QVERIFY(next->text().isEmpty());
  }

  // In the period window the second date stays as it was.
  void periodWindowKeepsTheOtherDate() {
    fenrik::FakeUserPrompts prompts;
    fenrik::PeriodDialog window(prompts);
    fenrik::PeriodWindowPresets presets;
    presets.first_date = QDate(1987, 4, 1);
    presets.last_date = QDate(2026, 12, 12);
    window.Preset(presets);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focused with the Tab reason as in typing(), so the year is selected before the keys arrive.
    Control<QDateEdit>(window, "DateTimePicker1")->setFocus(Qt::TabFocusReason);
    Type(Control<QDateEdit>(window, "DateTimePicker1"), QStringLiteral("1999\t12\t25"));
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker1")->date(), QDate(1999, 12, 25));
    // The second date keeps its preset, and the result's from field shows the typed date in
    // yyyy/MM/dd form.
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker2")->date(), QDate(2026, 12, 12));
    QCOMPARE(window.Result().from, std::string("1999/12/25"));
  }
};

QTEST_MAIN(DatePickerTest)
#include "date_picker_test.moc"
