// The option menu items and `Kikan`: set from the settings file, from the
// period commands and from the options window, and read back for saving.
#include "shell/statistics_menus.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

using fenrik::AggregationPeriod;
using fenrik::Settings;
using fenrik::StatisticsMenus;
using fenrik::StatisticsOptions;

namespace {

// Menu items as the main window makes them: checkable, default ticks.
struct Menus {
  // Owns the actions in the order they are created. Ticks() relies on that order.
  std::vector<std::unique_ptr<QAction>> actions;
  // The starting text uses full-width parentheses, unlike the "(なし)" that the mode-0 rows expect
  // back.
  QLabel kikan{QStringLiteral("（なし）")};
  QPushButton run;
  StatisticsMenus menus;

  // Creates the fifteen actions in the column order given at the ticks header below.
  Menus() {
    for (QAction** slot : {&menus.SyukeModeC, &menus.SyukeModeS, &menus.KikanN, &menus.KikanD, &menus.KikanM,
                           &menus.OptD, &menus.OptM, &menus.OptH, &menus.OptW, &menus.OptMini, &menus.OptRest,
                           &menus.NiftyModeN1, &menus.BrowseModeB1, &menus.NiftyModeN2, &menus.BrowseModeB2}) {
      actions.push_back(std::make_unique<QAction>());
      actions.back()->setCheckable(true);
      *slot = actions.back().get();
    }
    // The default ticks are C, N, N1 and N2, so an untouched set reads "x.x........x.x.".
    for (QAction* ticked : {menus.SyukeModeC, menus.KikanN, menus.NiftyModeN1, menus.NiftyModeN2})
      ticked->setChecked(true);
    menus.Kikan = &kikan;
    menus.BitBtn1 = &run;
  }
  // Gives one character per action in creation order: 'x' for ticked, '.' for unticked.
  QString Ticks() const {
    QString ticks;
    for (const auto& action : actions) ticks += action->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
    return ticks;
  }
};

// Both range pairs are filled for every mode, so each caption has values to show.
Settings Stored(int mode) {
  Settings settings;
  settings.period = AggregationPeriod{mode, "1987/04/01", "1999/03/31", "00001", "65000"};
  return settings;
}

}  // namespace

class StatisticsMenusTest : public QObject {
  Q_OBJECT

 private slots:
  void StartUpTicksAndPeriodText_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ticks");  // C S N D M d m h w Mini Rest N1 B1 N2 B2
    QTest::newRow("none") << 0 << "(なし)" << "x.x........x.x.";
    QTest::newRow("dates") << 1 << "1987/04/01～ 1999/03/31" << "x..x.......x.x.";
    QTest::newRow("numbers") << 2 << "#00001 ～ #65000" << "x...x......x.x.";
    // Mode 5 is out of range, so the period ticks stay as constructed, with N ticked.
    QTest::newRow("other") << 5 << "（なし）" << "x.x........x.x.";
  }
  void StartUpTicksAndPeriodText() {
    QFETCH(int, mode);
    Menus m;
    fenrik::ApplyStartupSettings(Stored(mode), m.menus);
    QTEST(m.kikan.text(), "text");
    QTEST(m.Ticks(), "ticks");
  }

  // The stored flags map to the expected ticks as follows. by_characters false ticks S, mode 0
  // ticks N, graph_day and graph_week tick d and w, title_nifty false ticks B1, and N2 keeps its
  // default.
  void StartUpOptionsAndSavingThemBack() {
    Menus m;
    Settings stored = Stored(0);
    stored.by_characters = false;
    stored.graph_day = stored.graph_week = true;
    stored.title_nifty = false;
    fenrik::ApplyStartupSettings(stored, m.menus);
    QCOMPARE(m.Ticks(), QStringLiteral(".xx..x..x...xx."));
    Settings saved;
    // A fresh Settings is read back from the menus, so the result shows a round trip rather than
    // leftover values.
    fenrik::CollectMenuSettings(m.menus, saved);
    QVERIFY(!saved.by_characters && saved.graph_day && !saved.graph_month && saved.graph_week);
    QVERIFY(!saved.title_nifty && saved.tree_nifty);
  }

  void PeriodCommands() {
    Menus m;
    AggregationPeriod period = Stored(0).period;
    fenrik::ApplyChosenPeriod(m.menus, AggregationPeriod{2, "1987/04/01", "1999/03/31", "00010", "00020"}, period);
    // Mode 2 takes its caption from the number pair of the chosen period.
    QCOMPARE(m.kikan.text(), QStringLiteral("#00010～ #00020"));
    QVERIFY(m.menus.KikanM->isChecked() && !m.menus.KikanN->isChecked());
    fenrik::SelectNoPeriod(m.menus, period);
    QCOMPARE(m.kikan.text(), QStringLiteral("(なし)"));
    QCOMPARE(period.Mode, 0);
    // SelectNoPeriod changed only Mode, so the number pair chosen before is still there.
    QCOMPARE(period.NumFrom, std::string("00010"));  // kept for later
    QVERIFY(m.menus.KikanN->isChecked() && !m.menus.KikanM->isChecked());
  }

  void OptionsApplyInOrder() {
    Menus m;
    AggregationPeriod period = Stored(1).period;
    // These values come from the default ticks: C ticked, OptMini unticked.
    StatisticsOptions options = fenrik::CurrentOptions(m.menus, period);
    QVERIFY(options.by_characters && !options.minimize_while_running);
    options.by_characters = false;
    options.graph_hour = true;
    options.minimize_while_running = true;
    options.restore_when_done = true;
    options.period = AggregationPeriod{2, "2000/01/01", "2000/01/31", "00005", "00006"};
    fenrik::ApplyOptions(m.menus, options, period);
    QVERIFY(m.menus.SyukeModeS->isChecked() && !m.menus.SyukeModeC->isChecked());
    QVERIFY(m.menus.OptH->isChecked() && m.menus.OptMini->isChecked() && m.menus.OptRest->isChecked());
    QCOMPARE(m.run.toolTip(), QStringLiteral("集計を実行します(実行中は最小化する)"));
    QCOMPARE(period.Mode, 2);
    QCOMPARE(period.NumFrom, std::string("00005"));
    // Only the number pair was copied for mode 2, so the date pair still holds Stored(1)'s values.
    QCOMPARE(period.DateFrom, std::string("1987/04/01"));  // the other pair keeps its applied values
    QCOMPARE(m.kikan.text(), QStringLiteral("#00005～ #00006"));
    QVERIFY(m.menus.KikanM->isChecked());

    // Second apply: mode 1 now copies the date pair from the options. The number pair applied
    // before must remain.
    options.minimize_while_running = options.restore_when_done = false;
    options.period.Mode = 1;
    fenrik::ApplyOptions(m.menus, options, period);
    // The hint switches with OptMini, which shows the button update runs on every apply.
    QCOMPARE(m.run.toolTip(), QStringLiteral("集計を実行します(実行中最小化しない)"));
    QVERIFY(!m.menus.OptRest->isChecked());
    QCOMPARE(m.kikan.text(), QStringLiteral("2000/01/01 ～ 2000/01/31"));
    QCOMPARE(period.NumFrom, std::string("00005"));
  }
};

QTEST_MAIN(StatisticsMenusTest)
#include "statistics_menus_test.moc"
