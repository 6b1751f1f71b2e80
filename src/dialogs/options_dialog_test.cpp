// The options window: opening from the applied values, its own copy of the
// period, the period window answered by a fake, applying and cancelling.
#include "dialogs/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "testing/fake_period_window_opener.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"

using fenrik::AggregationPeriod;
using fenrik::FakePeriodWindowOpener;
using fenrik::FakeUserPrompts;
using fenrik::OptionsDialog;
using fenrik::PeriodRange;
using fenrik::StatisticsOptions;
using fenrik::testing::CheckedItem;
using fenrik::testing::Control;
using fenrik::testing::RadioItem;

namespace {

// Passed as `today` to every window; it matters only for an empty stored last date, which no
// Applied value below has.
const QDate kToday(2026, 12, 12);

// Every test starts from the same stored pairs, dates 1987/04/01 to 1999/03/31 and numbers 00001
// to 65000; only the mode varies, so expected captions and presets can be read off these strings.
StatisticsOptions Applied(int mode = 0) {
  StatisticsOptions options;
  options.reports.period = AggregationPeriod{mode, "1987/04/01", "1999/03/31", "00001", "65000"};
  return options;
}

// The window as opened by the main window, shown so that its show rules ran.
struct Fixture {
  // Declared before `window` because members are built in declaration order and the window keeps
  // references to both fakes.
  FakeUserPrompts prompts;
  FakePeriodWindowOpener opener;
  // A null main window makes CentreOnWindow return without placing anything.
  OptionsDialog window{opener, prompts, nullptr, kToday};

  explicit Fixture(const StatisticsOptions& applied) {
    window.ShowApplied(applied);
    // show() runs showEvent, so RefreshOnShow has set the caption and the restore rule before any
    // check.
    window.show();
  }
  QAbstractButton* PeriodItem(int id) { return RadioItem(window, "RadioGroup2", id); }
  QString Text() const { return Control<QLabel>(window, "StaticText1")->text(); }
};

}  // namespace

class OptionsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Each lookup pairs an object name with its text or tooltip, so renaming or retitling a control
  // fails here.
  void Captions() {
    Fixture f(Applied());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("発言集計ｵﾌﾟｼｮﾝ設定"));
    QCOMPARE(Control<QGroupBox>(f.window, "RadioGroup1")->title(), QStringLiteral("集計ﾓｰﾄﾞ(&S)"));
    QCOMPARE(Control<QGroupBox>(f.window, "RadioGroup2")->title(), QStringLiteral("期間集計(&P)"));
    QCOMPARE(RadioItem(f.window, "RadioGroup1", 1)->text(), QStringLiteral("発言順"));
    QCOMPARE(f.PeriodItem(1)->text(), QStringLiteral("日付別指定"));
    QCOMPARE(Control<QCheckBox>(f.window, "CheckBox3")->text(), QStringLiteral("時間帯別集計(&H)"));
    QCOMPARE(Control<QCheckBox>(f.window, "CheckBox6")->text(), QStringLiteral("集計終了で元に戻す"));
    QCOMPARE(Control<QPushButton>(f.window, "BitBtn3")->text(), QStringLiteral("D&ATE"));
    QCOMPARE(Control<QPushButton>(f.window, "BitBtn4")->toolTip(), QStringLiteral("集計期間を発言番号で指定します"));
    QCOMPARE(Control<QLabel>(f.window, "StaticText1")->toolTip(), QStringLiteral("集計期間"));
    QCOMPARE(Control<QPushButton>(f.window, "BitBtn1")->text(), QStringLiteral("&OK"));
    QCOMPARE(Control<QPushButton>(f.window, "BitBtn2")->text(), QStringLiteral("&Cancel"));
  }

  void OpensWithTheAppliedValues() {
    StatisticsOptions applied = Applied(2);
    applied.reports.by_posts = true;
    applied.reports.graph_month = applied.reports.graph_week = true;
    applied.minimize_while_running = applied.restore_when_done = true;
    Fixture f(applied);
    QCOMPARE(CheckedItem(f.window, "RadioGroup1"), 1);
    QCOMPARE(CheckedItem(f.window, "RadioGroup2"), 2);
    QVERIFY(!Control<QCheckBox>(f.window, "CheckBox1")->isChecked() &&
            Control<QCheckBox>(f.window, "CheckBox2")->isChecked());
    QVERIFY(!Control<QCheckBox>(f.window, "CheckBox3")->isChecked() &&
            Control<QCheckBox>(f.window, "CheckBox4")->isChecked());
    QVERIFY(Control<QCheckBox>(f.window, "CheckBox6")->isEnabled() &&
            Control<QCheckBox>(f.window, "CheckBox6")->isChecked());
    QCOMPARE(f.Text(), QStringLiteral("#00001 ～ #65000"));  // the form shown on opening
    QVERIFY(f.opener.opened.isEmpty());                      // opening selects without asking
    // Each temporary Fixture builds and shows its own window: mode 1 shows the date pair, mode 0
    // the none caption, and mode 7 falls back to item 0 through ShowApplied's range check.
    QCOMPARE(Fixture(Applied(1)).Text(), QStringLiteral("1987/04/01 ～ 1999/03/31"));
    QCOMPARE(Fixture(Applied(0)).Text(), QStringLiteral("(なし)"));
    QCOMPARE(CheckedItem(Fixture(Applied(7)).window, "RadioGroup2"), 0);
  }

  // Traced: minimise is off in the store, so showing disables and unticks restore. Ticking
  // minimise enables restore, and restore is ticked next. Unticking minimise disables and unticks
  // restore again, and Applied reports it off.
  void CheckBox5DecidesCheckBox6() {
    StatisticsOptions applied = Applied();
    applied.restore_when_done = true;  // inconsistent store: cleared on show
    Fixture f(applied);
    QVERIFY(!Control<QCheckBox>(f.window, "CheckBox6")->isEnabled());
    QVERIFY(!Control<QCheckBox>(f.window, "CheckBox6")->isChecked());
    Control<QCheckBox>(f.window, "CheckBox5")->click();
    QVERIFY(Control<QCheckBox>(f.window, "CheckBox6")->isEnabled());
    Control<QCheckBox>(f.window, "CheckBox6")->click();
    Control<QCheckBox>(f.window, "CheckBox5")->click();
    QVERIFY(!Control<QCheckBox>(f.window, "CheckBox6")->isEnabled() &&
            !Control<QCheckBox>(f.window, "CheckBox6")->isChecked());
    QVERIFY(!f.window.Applied().restore_when_done);
  }

  void ChoosingAnItemAsksForItsPairFromTheAppliedPeriod() {
    Fixture f(Applied(0));
    f.window.NumFrom = "00099";  // the window's copy is not what the period window starts from
    f.opener.answers.enqueue(PeriodRange{"00010", "00020"});
    // Item 2 differs from the recorded item 0, so the click asks; only the number pair is preset,
    // from the applied 00001.
    f.PeriodItem(2)->click();
    QCOMPARE(f.opener.opened.size(), 1);
    QVERIFY(!f.opener.opened[0].date_mode);
    QCOMPARE(f.opener.opened[0].first_number.value(), QStringLiteral("00001"));
    QVERIFY(!f.opener.opened[0].first_date);  // only the enabled pair is preset
    // The returned caption form has no space before ～, unlike the opening form shown by an applied
    // mode 2.
    QCOMPARE(f.Text(), QStringLiteral("#00010～ #00020"));
    f.PeriodItem(2)->click();  // the selected item again asks nothing
    QCOMPARE(f.opener.opened.size(), 1);

    f.opener.answers.enqueue(std::nullopt);  // Cancel falls back to none
    // Cancel resets the recorded item to 0, which is why the next click on item 1 asks again and
    // three windows are opened in all.
    f.PeriodItem(1)->click();
    QCOMPARE(CheckedItem(f.window, "RadioGroup2"), 0);
    QCOMPARE(f.Text(), QStringLiteral("(なし)"));

    f.opener.answers.enqueue(PeriodRange{"1997/03/01", "1997/03/31"});
    f.PeriodItem(1)->click();
    QCOMPARE(f.Text(), QStringLiteral("1997/03/01 ～ 1997/03/31"));
    QCOMPARE(f.opener.opened.size(), 3);
  }

  void DateAndNumberButtonsSelectTheirItem() {
    Fixture f(Applied(0));
    f.opener.answers.enqueue(PeriodRange{"1997/03/01", "1997/03/31"});
    Control<QPushButton>(f.window, "BitBtn3")->click();
    QCOMPARE(CheckedItem(f.window, "RadioGroup2"), 1);
    QCOMPARE(f.opener.opened.size(), 1);  // selecting by code opens nothing more
    f.opener.answers.enqueue(PeriodRange{"00005", "00006"});
    Control<QPushButton>(f.window, "BitBtn4")->click();
    QCOMPARE(CheckedItem(f.window, "RadioGroup2"), 2);
    QCOMPARE(f.Text(), QStringLiteral("#00005～ #00006"));
    Control<QPushButton>(f.window, "BitBtn3")->click();  // Cancel
    QCOMPARE(CheckedItem(f.window, "RadioGroup2"), 0);
    QCOMPARE(f.Text(), QStringLiteral("(なし)"));
  }

  // Dates are chosen first with BitBtn3, then numbers with item 2; only the numbers apply, as
  // Applied copies just the selected item's pair. CheckBox5 is ticked before CheckBox6 because the
  // restore box stays disabled until minimise is on.
  void ApplyingKeepsThePairOfTheOtherMode() {
    StatisticsOptions applied = Applied(0);
    Fixture f(applied);
    f.opener.answers.enqueue(PeriodRange{"1997/03/01", "1997/03/31"});
    Control<QPushButton>(f.window, "BitBtn3")->click();
    f.opener.answers.enqueue(PeriodRange{"00010", "00020"});
    f.PeriodItem(2)->click();
    RadioItem(f.window, "RadioGroup1", 1)->click();
    Control<QCheckBox>(f.window, "CheckBox1")->click();
    Control<QCheckBox>(f.window, "CheckBox5")->click();
    Control<QCheckBox>(f.window, "CheckBox6")->click();
    StatisticsOptions result = f.window.Applied();
    QCOMPARE(result.reports.period.Mode, 2);
    QCOMPARE(result.reports.period.NumFrom, std::string("00010"));
    QCOMPARE(result.reports.period.NumTo, std::string("00020"));
    QCOMPARE(result.reports.period.DateFrom, std::string("1987/04/01"));  // dates chosen on the way are not applied
    QVERIFY(result.reports.by_posts && result.reports.graph_day && !result.reports.graph_month);
    QVERIFY(result.minimize_while_running && result.restore_when_done);
  }

  void NoneKeepsBothStoredRanges() {
    StatisticsOptions applied = Applied(1);
    applied.reports.period.NumFrom = "00100";
    Fixture f(applied);
    // Item 0 differs from the recorded item 1, so ChoosePeriodItem takes its none branch: no
    // period window opens and only the caption changes.
    f.PeriodItem(0)->click();
    QCOMPARE(f.Text(), QStringLiteral("(なし)"));
    StatisticsOptions result = f.window.Applied();
    QCOMPARE(result.reports.period.Mode, 0);
    QCOMPARE(result.reports.period.DateFrom, std::string("1987/04/01"));
    QCOMPARE(result.reports.period.DateTo, std::string("1999/03/31"));
    // Under mode 0 Applied copies no pair, so the edited NumFrom survives as stored.
    QCOMPARE(result.reports.period.NumFrom, std::string("00100"));
  }

  void AMalformedStoredValueShowsTheMessageAndAsksNothing() {
    StatisticsOptions applied = Applied(0);
    applied.reports.period.DateTo = "1999/13/01";
    Fixture f(applied);
    // Month 13 fails when MakePeriodPresets parses the stored last date. AskPeriod reports it
    // through the prompts and returns nullopt before the opener is reached, so item none stays
    // selected.
    Control<QPushButton>(f.window, "BitBtn3")->click();
    QVERIFY(f.opener.opened.isEmpty());
    QCOMPARE(f.prompts.errors, QStringList{QStringLiteral("'1999/13/01' は日付ではありません")});
    QCOMPARE(CheckedItem(f.window, "RadioGroup2"), 0);
    // The malformed string passes through unchanged because mode 0 copies no pair from the window.
    QCOMPARE(f.window.Applied().reports.period.DateTo, std::string("1999/13/01"));
  }

  void RunOptionsWindowReturnsOnOkOnly() {
    FakeUserPrompts prompts;
    FakePeriodWindowOpener opener;
    QWidget main;
    main.setGeometry(10, 20, 632, 408);
    // singleShot(0) fires only once exec() runs its event loop, so the modal window is active when
    // the lambda looks it up.
    QTimer::singleShot(0, [] {
      auto* window = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
      QVERIFY(window);
      Control<QCheckBox>(window, "CheckBox2")->click();
      Control<QPushButton>(window, "BitBtn2")->click();
    });
    // Cancel after ticking CheckBox2 discards the change and returns nullopt.
    QVERIFY(!fenrik::RunOptionsWindow(opener, prompts, &main, Applied(), kToday));
    QTimer::singleShot(0, [] {
      auto* window = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
      QVERIFY(window);
      Control<QCheckBox>(window, "CheckBox2")->click();
      Control<QPushButton>(window, "BitBtn1")->click();
    });
    // The same steps with OK return options with graph_month set, though the applied value had it
    // off.
    auto result = fenrik::RunOptionsWindow(opener, prompts, &main, Applied(), kToday);
    QVERIFY(result && result->reports.graph_month);
    QCOMPARE(fenrik::RunButtonHint(true), QStringLiteral("集計を実行します(実行中は最小化する)"));
    QCOMPARE(fenrik::RunButtonHint(false), QStringLiteral("集計を実行します(実行中最小化しない)"));
  }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
