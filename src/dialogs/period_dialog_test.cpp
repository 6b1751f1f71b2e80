// The period window: presets, moving ranges, the number-field exit rule, and
// the failure of malformed stored values.
#include "dialogs/period_dialog.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "dialogs/number_field.h"
#include "testing/fake_period_window_opener.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"

using fenrik::AggregationPeriod;
using fenrik::FakePeriodWindowOpener;
using fenrik::FakeUserPrompts;
using fenrik::PeriodDialog;
using fenrik::PeriodWindowPresets;
using fenrik::testing::Control;

namespace {

// Checks the period window and the helpers around it by driving real widgets, found through
// Control by object name. FakeUserPrompts collects error-box texts in errors.
// FakePeriodWindowOpener pops one queued answer per open and records in opened each presets value
// it was given. kToday fixes the default last date that MakePeriodPresets uses, so the expected
// presets do not depend on the clock.
const QDate kToday(2026, 12, 12);

// Switches the presets to number mode with both number fields set and the date pair unset.
PeriodWindowPresets Numbers(const QString& first, const QString& last) {
  PeriodWindowPresets presets;
  presets.date_mode = false;
  presets.first_number = first;
  presets.last_number = last;
  return presets;
}

// date_mode keeps its default of true, so these presets select date mode with only the date pair
// set.
PeriodWindowPresets Dates(QDate first, QDate last) {
  PeriodWindowPresets presets;
  presets.first_date = first;
  presets.last_date = last;
  return presets;
}

// Sends a FocusOut with TabFocusReason straight to the field, so its focus-out handling runs
// without showing the window or moving real focus.
void LeaveField(QLineEdit* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &out);
}

}  // namespace

class PeriodDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the title, object names, hints and the five-character limit of the number field. It
  // also checks that Preset enables only the pair of its mode; Result then reads the enabled date
  // pair in yyyy/mm/dd form.
  void ControlsAndModes() {
    FakeUserPrompts prompts;
    PeriodDialog window(prompts);
    QCOMPARE(window.windowTitle(), QStringLiteral("集計期間の指定"));
    QCOMPARE(Control<QPushButton>(window, "BitBtn3")->text(), QStringLiteral("&Foward"));
    QCOMPARE(Control<QPushButton>(window, "BitBtn4")->text(), QStringLiteral("&Back"));
    QCOMPARE(Control<QPushButton>(window, "BitBtn1")->toolTip(), QStringLiteral("指定された範囲で設定"));
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker1")->toolTip(), QStringLiteral("発言集計の開始年月日"));
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker2")->toolTip(), QStringLiteral("発言集計の終了年月日"));
    QCOMPARE(Control<QLineEdit>(window, "MaskEdit1")->toolTip(), QStringLiteral("開始発言番号"));
    QCOMPARE(Control<QLineEdit>(window, "MaskEdit2")->toolTip(), QStringLiteral("終了発言番号"));
    QCOMPARE(Control<QLineEdit>(window, "MaskEdit1")->maxLength(), 5);

    window.Preset(Numbers("00001", "00100"));
    QVERIFY(!Control<QDateEdit>(window, "DateTimePicker1")->isEnabled() &&
            !Control<QDateEdit>(window, "DateTimePicker2")->isEnabled());
    QVERIFY(Control<QLineEdit>(window, "MaskEdit1")->isEnabled() &&
            Control<QLineEdit>(window, "MaskEdit2")->isEnabled());
    window.Preset(Dates(QDate(1997, 3, 1), QDate(1997, 3, 31)));
    QVERIFY(Control<QDateEdit>(window, "DateTimePicker1")->isEnabled() &&
            !Control<QLineEdit>(window, "MaskEdit1")->isEnabled());
    QCOMPARE(window.Result().from, std::string("1997/03/01"));
    QCOMPARE(window.Result().to, std::string("1997/03/31"));
  }

  // Each row moves a number range by its own length. Example: 00001..00100 is 100 numbers long, so
  // forward gives 00101..00200; 00050..00060 is 11 long, so back gives 00039..00049. A forward
  // move that would pass 65000 ends at 64999..65000, and a back move that would go below 00001
  // ends at 00001..00002.
  void NumbersMove_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("new_first");
    QTest::addColumn<QString>("new_last");
    QTest::newRow("forward") << "00001" << "00100" << true << "00101" << "00200";
    QTest::newRow("back") << "00101" << "00200" << false << "00001" << "00100";
    QTest::newRow("forward from the top") << "60000" << "65000" << true << "64999" << "65000";
    QTest::newRow("forward near the top") << "00010" << "64998" << true << "64999" << "65000";
    QTest::newRow("back from the bottom") << "00001" << "00100" << false << "00001" << "00002";
    QTest::newRow("back to the bottom") << "00050" << "00060" << false << "00039" << "00049";
  }
  // Clicks BitBtn3 (&Foward) or BitBtn4 (&Back) and compares both number fields with the row.
  void NumbersMove() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, forward);
    FakeUserPrompts prompts;
    PeriodDialog window(prompts);
    window.Preset(Numbers(first, last));
    (forward ? Control<QPushButton>(window, "BitBtn3") : Control<QPushButton>(window, "BitBtn4"))->click();
    QTEST(Control<QLineEdit>(window, "MaskEdit1")->text(), "new_first");
    QTEST(Control<QLineEdit>(window, "MaskEdit2")->text(), "new_last");
  }

  // March 1 to 31 is 31 days, so forward gives April 1 to May 1 and back returns to the start; a
  // one-day range moves by one day.
  void DatesMoveByTheirLengthInDays() {
    FakeUserPrompts prompts;
    PeriodDialog window(prompts);
    window.Preset(Dates(QDate(1997, 3, 1), QDate(1997, 3, 31)));
    Control<QPushButton>(window, "BitBtn3")->click();
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker1")->date(), QDate(1997, 4, 1));
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker2")->date(), QDate(1997, 5, 1));
    Control<QPushButton>(window, "BitBtn4")->click();
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker1")->date(), QDate(1997, 3, 1));
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker2")->date(), QDate(1997, 3, 31));
    // The number fields are not touched in date mode.
    window.Preset(Dates(QDate(1997, 3, 15), QDate(1997, 3, 15)));
    // Text put into the disabled first number field must come through the date-mode move
    // unchanged.
    Control<QLineEdit>(window, "MaskEdit1")->setText("00001");
    Control<QPushButton>(window, "BitBtn3")->click();
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker1")->date(), QDate(1997, 3, 16));
    QCOMPARE(Control<QDateEdit>(window, "DateTimePicker2")->date(), QDate(1997, 3, 16));
    QCOMPARE(Control<QLineEdit>(window, "MaskEdit1")->text(), QStringLiteral("00001"));
  }

  // Typed digits are zero-padded to five (12 gives 00012). An empty or zero first field becomes
  // 00001, an empty last field becomes 65000, and 70000 is capped at 65000.
  void LeavingANumberFieldNormalisesIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("first_field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12 typed") << "12" << true << "00012";
    QTest::newRow("empty first") << "" << true << "00001";
    QTest::newRow("empty last") << "" << false << "65000";
    QTest::newRow("zero") << "0" << true << "00001";
    QTest::newRow("above 65000") << "70000" << false << "65000";
    QTest::newRow("full") << "00100" << false << "00100";
  }
  // Clears the field, types the row's text from position 0, then leaves it through the simulated
  // FocusOut.
  void LeavingANumberFieldNormalisesIt() {
    QFETCH(QString, typed);
    QFETCH(bool, first_field);
    FakeUserPrompts prompts;
    PeriodDialog window(prompts);
    window.Preset(Numbers("00500", "00600"));
    QLineEdit* field = first_field ? Control<QLineEdit>(window, "MaskEdit1") : Control<QLineEdit>(window, "MaskEdit2");
    field->clear();
    field->setCursorPosition(0);
    QTest::keyClicks(field, typed);
    LeaveField(field);
    QTEST(field->text(), "expected");
  }

  // Typing 1 at position 0 and 2 at position 2 leaves the raw text "1 2  ". The exit rule reads
  // the inner blank as a zero, giving 00102.
  void ABlankInsideIsAZero() {
    FakeUserPrompts prompts;
    PeriodDialog window(prompts);
    window.Preset(Numbers("00500", "00600"));
    Control<QLineEdit>(window, "MaskEdit1")->clear();
    Control<QLineEdit>(window, "MaskEdit1")->setCursorPosition(0);
    QTest::keyClicks(Control<QLineEdit>(window, "MaskEdit1"), "1");
    Control<QLineEdit>(window, "MaskEdit1")->setCursorPosition(2);
    QTest::keyClicks(Control<QLineEdit>(window, "MaskEdit1"), "2");
    QCOMPARE(fenrik::NumberFieldText(Control<QLineEdit>(window, "MaskEdit1")), QStringLiteral("1 2  "));
    window.LeaveFirstNumber();
    QCOMPARE(Control<QLineEdit>(window, "MaskEdit1")->text(), QStringLiteral("00102"));
  }

  // Clicking OK runs the exit rule on both enabled number fields before Result is read: the
  // cleared first field becomes 00001 and "7" becomes 00007.
  void ClosingNormalisesBothNumberFields() {
    FakeUserPrompts prompts;
    PeriodDialog window(prompts);
    window.Preset(Numbers("00500", "00600"));
    Control<QLineEdit>(window, "MaskEdit1")->clear();
    Control<QLineEdit>(window, "MaskEdit2")->setText("7");
    Control<QPushButton>(window, "BitBtn1")->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.Result().from, std::string("00001"));
    QCOMPARE(window.Result().to, std::string("00007"));
  }

  // The first field still holds the raw "12   ", which does not convert. The forward click shows
  // an error naming that text and leaves the last field as it was.
  void AFieldThatDoesNotConvertStopsTheMove() {
    FakeUserPrompts prompts;
    PeriodDialog window(prompts);
    window.Preset(Numbers("00500", "00600"));
    Control<QLineEdit>(window, "MaskEdit1")->clear();
    QTest::keyClicks(Control<QLineEdit>(window, "MaskEdit1"), "12");  // not yet left: "12   "
    Control<QPushButton>(window, "BitBtn3")->click();
    QCOMPARE(prompts.errors, QStringList{QStringLiteral("'12   ' は整数ではありません")});
    QCOMPARE(Control<QLineEdit>(window, "MaskEdit2")->text(), QStringLiteral("00600"));
  }

  // With both_pairs, a stored period presets both pairs; "1997/3/31" parses without leading zeros
  // and "12" is padded to 00012. An empty period gives 00001..65000 and no dates in number mode,
  // and 1987-04-01 to today and no numbers in date mode.
  void PresetsFromTheAppliedPeriod() {
    AggregationPeriod period{0, "1997/03/01", "1997/3/31", "12", "100"};
    auto both = fenrik::MakePeriodPresets(period, true, true, kToday);
    QVERIFY(both.date_mode);
    QCOMPARE(both.first_date.value(), QDate(1997, 3, 1));
    QCOMPARE(both.last_date.value(), QDate(1997, 3, 31));
    QCOMPARE(both.first_number.value(), QStringLiteral("00012"));
    QCOMPARE(both.last_number.value(), QStringLiteral("00100"));

    auto numbers = fenrik::MakePeriodPresets(AggregationPeriod{}, false, false, kToday);
    QVERIFY(!numbers.date_mode && !numbers.first_date);
    QCOMPARE(numbers.first_number.value(), QStringLiteral("00001"));
    QCOMPARE(numbers.last_number.value(), QStringLiteral("65000"));
    auto dates = fenrik::MakePeriodPresets(AggregationPeriod{}, true, false, kToday);
    QCOMPARE(dates.first_date.value(), QDate(1987, 4, 1));
    QCOMPARE(dates.last_date.value(), kToday);
    QVERIFY(!dates.first_number);
  }

  // Each row puts one malformed value into the stored period and names the menu mode; the expected
  // message names the bad value.
  void MalformedStoredValuesFailWithAMessage_data() {
    QTest::addColumn<QString>("date_from");
    QTest::addColumn<QString>("num_to");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("date") << "abc" << "65000" << 1 << "'abc' は日付ではありません";
    QTest::newRow("number") << "1987/04/01" << "6x" << 2 << "'6x' は整数ではありません";
    // The menu commands preset both pairs, so a bad number fails the date command too.
    QTest::newRow("number for the date command") << "1987/04/01" << "6x" << 1 << "'6x' は整数ではありません";
  }
  // An answer is queued so that opening would succeed; the empty opened list shows the failure
  // stopped ChoosePeriod before the window opened.
  void MalformedStoredValuesFailWithAMessage() {
    QFETCH(QString, date_from);
    QFETCH(QString, num_to);
    QFETCH(int, mode);
    FakeUserPrompts prompts;
    FakePeriodWindowOpener opener;
    opener.answers.enqueue(fenrik::PeriodRange{"00001", "00002"});
    AggregationPeriod applied{0, date_from.toStdString(), "1999/03/31", "00001", num_to.toStdString()};
    auto result = fenrik::ChoosePeriod(opener, prompts, nullptr, applied, mode, kToday);
    QVERIFY(!result);
    QVERIFY(opener.opened.isEmpty());  // the window never opened
    QTEST(prompts.errors.value(0), "message");
  }

  // The date command with OK sets mode 1, takes the date pair from the answer and keeps the stored
  // NumTo 65000. A queued nullopt then stands for Cancel: no period is returned and no error is
  // shown.
  void MenuCommandsSetTheirPairAndMode() {
    FakeUserPrompts prompts;
    FakePeriodWindowOpener opener;
    AggregationPeriod applied{0, "1987/04/01", "1999/03/31", "00001", "65000"};
    opener.answers.enqueue(fenrik::PeriodRange{"1997/03/01", "1997/03/31"});
    auto dates = fenrik::ChoosePeriod(opener, prompts, nullptr, applied, 1, kToday);
    QVERIFY(dates);
    QCOMPARE(dates->Mode, 1);
    QCOMPARE(dates->DateFrom, std::string("1997/03/01"));
    QCOMPARE(dates->NumTo, std::string("65000"));
    QVERIFY(opener.opened[0].date_mode && opener.opened[0].first_number);  // both pairs preset
    QCOMPARE(fenrik::PeriodCaption(*dates, fenrik::PeriodTextForm::kApplied),
             QStringLiteral("1997/03/01 ～ 1997/03/31"));

    opener.answers.enqueue(std::nullopt);  // Cancel changes nothing
    QVERIFY(!fenrik::ChoosePeriod(opener, prompts, nullptr, applied, 2, kToday));
    QVERIFY(prompts.errors.isEmpty());
  }

  // Centred on the main window, frame on frame.
  void TheRealOpenerShowsTheWindowCentred() {
    FakeUserPrompts prompts;
    QWidget main;
    main.setGeometry(100, 50, 632, 408);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    fenrik::ModalPeriodWindowOpener opener(prompts);
    QRect frame;
    // Open blocks in the window's modal loop, so this zero-delay timer runs inside that loop. It
    // finds the window as the active modal widget, records its frame, edits the last number and
    // clicks OK.
    QTimer::singleShot(0, [&frame] {
      auto* window = qobject_cast<PeriodDialog*>(QApplication::activeModalWidget());
      QVERIFY(window);
      frame = window->frameGeometry();
      Control<QLineEdit>(window, "MaskEdit2")->setText("00300");
      Control<QPushButton>(window, "BitBtn1")->click();
    });
    auto range = opener.Open(&main, Numbers("00005", "00010"));
    QVERIFY(range);
    QCOMPARE(range->from, std::string("00005"));
    QCOMPARE(range->to, std::string("00300"));
    const QRect main_frame = main.frameGeometry();
    // The window frame must be centred on the main frame: left is main left plus half the width
    // difference (integer division), and the top is found the same way.
    QCOMPARE(frame.topLeft(), QPoint(main_frame.left() + (main_frame.width() - frame.width()) / 2,
                                     main_frame.top() + (main_frame.height() - frame.height()) / 2));
  }
};

// Creates the application object that the widgets need and runs each private slot; each _data slot
// feeds the rows of the slot named before _data.
QTEST_MAIN(PeriodDialogTest)
#include "period_dialog_test.moc"
