// The main window with its settings file: start-up from FENRIK.INI and the
// command line, writing back at exit, the period and options commands and
// the known-ID command. Settings live in a temporary XDG_CONFIG_HOME.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "dialogs/options_dialog.h"
#include "settings/ini_file.h"
#include "shell/main_window.h"
#include "shell/result_view.h"
#include "testing/fake_period_window_opener.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"
#include "testing/test_paths.h"

using namespace fenrik;
using fenrik::testing::Control;
using fenrik::testing::RadioItem;

namespace {

// An unreadable or missing file gives an empty array, so Saved() then parses empty text and
// startsWith checks on a missing INI fail rather than crash.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

// QtTest runs each private slot as one test, with initTestCase once before all of them and init
// before each; the temporary directory is shared, so files made by one test stay for the next
// while the INI is removed.
class MainWindowSettingsTest : public QObject {
  Q_OBJECT

 private:
  // Holds config, runtime, log and ID files for the whole run; QTemporaryDir deletes it when the
  // test object is destroyed.
  QTemporaryDir dir_;
  // Set once in initTestCase to where the window must find FENRIK.INI under the XDG_CONFIG_HOME
  // set there; the first test checks SettingsPath() against it.
  QString ini_path_;
  // Every window made by Start gets this same fake, so prompts_.errors collects the error boxes of
  // the current test; init replaces it with a fresh one.
  FakeUserPrompts prompts_;

  // Creates missing parent folders first; qFatal stops the whole run if the file cannot be made,
  // and QFile's destructor closes it, so the content is on disk once the path is returned.
  QString MakeFile(const QString& name, const QByteArray& content = "x") {
    const QString path = dir_.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
    file.write(content);
    return path;
  }
  // Writes the bytes exactly as given, so a test can hand the window CR LF endings, comment lines
  // or unknown sections.
  void WriteIni(const QByteArray& text) {
    QDir().mkpath(QFileInfo(ini_path_).path());
    QFile file(ini_path_);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // Meant to be called after close(), once the window has written the file back; the parsed copy
  // is then read key by key.
  IniFile Saved() const { return IniFile(ReadAll(ini_path_).toStdString()); }
  // The unique_ptr ends the window with the test, so two windows in one test can coexist.
  std::unique_ptr<MainWindow> Start(const QStringList& arguments = {}) {
    return std::make_unique<MainWindow>(prompts_, arguments);
  }

 private slots:
  // The environment is set before any window exists because LoadSettings reads XDG_CONFIG_HOME
  // when it builds the settings path.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir_.filePath(QStringLiteral("runtime")).toUtf8());
    ini_path_ = dir_.filePath(QStringLiteral("config/fenrik/FENRIK.INI"));
  }

  // Removing the INI makes "no settings file" the starting state unless a test writes one.
  void init() {
    QFile::remove(ini_path_);
    prompts_ = FakeUserPrompts();
  }

  // With no file every value is a default, and close() writes a complete file whose size is the
  // designed minimum, since LoadSettings expands the stored size to minimumSize().
  void noSettingsFileStartsWithDefaultsAndWritesEveryKey() {
    auto form = Start();
    QCOMPARE(QString::fromStdString(form->SettingsPath()), ini_path_);
    QCOMPARE(form->pos(), QPoint(0, 0));
    QCOMPARE(form->Period().Mode, 0);
    QCOMPARE(form->Period().DateFrom, std::string("1987/04/01"));
    // The default end date is today, so the expectation is built from the current date, e.g.
    // "yyyy/MM/dd" gives 1997/03/31 on that day.
    QCOMPARE(QString::fromStdString(form->Period().DateTo), QDate::currentDate().toString("yyyy/MM/dd"));
    QCOMPARE(form->Period().NumFrom, std::string("00001"));
    QCOMPARE(form->Period().NumTo, std::string("65000"));
    QVERIFY(Control<QAction>(form, "SyukeModeC")->isChecked() && !Control<QAction>(form, "SyukeModeS")->isChecked());
    QCOMPARE(Control<QLabel>(form, "Kikan")->text(), QStringLiteral("(なし)"));
    QVERIFY(!QFile::exists(ini_path_));  // nothing is written while Fenrik runs
    form->close();

    const IniFile saved = Saved();
    QCOMPARE(saved.ReadString("POS", "TOP", "?"), std::string("0"));
    QCOMPARE(saved.ReadString("ENV", "AC97", "?"), std::string());
    // The width 2 with '0' fill gives LOGFILE01 to LOGFILE20, e.g. i = 7 gives LOGFILE07; all
    // twenty are written even with an empty list.
    for (int i = 1; i <= 20; ++i)
      QVERIFY2(saved.Read("ENV", QStringLiteral("LOGFILE%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()),
               "every LOGFILE key");
    QCOMPARE(saved.ReadString("DATE", "FROM", "?"), std::string("1987/04/01"));
    QCOMPARE(saved.ReadString("NUM", "TO", "?"), std::string("65000"));
    for (const char* key : {"MODE", "KIKAN", "DAY", "MONTH", "HOUR", "WEEK", "TITLE", "TREE"})
      QCOMPARE(saved.ReadString("OPT", key, "?"), std::string("0"));
    const QByteArray size = QStringLiteral("WIDTH=%1\nHEIGHT=%2\nMAXIMIZED=0\n")
                                .arg(form->minimumWidth())
                                .arg(form->minimumHeight())
                                .toLatin1();
    // On a fresh file the key order and LF endings are fixed, so the start of the text is compared
    // byte for byte.
    QVERIFY(ReadAll(ini_path_).startsWith("[POS]\nTOP=0\nLEFT=0\n" + size + "[ENV]\nAC97=\nLOGFILE01=\n"));
  }

  // The window can grow: the controls stay where they are, the result view
  // takes the added space, and the size is kept beside the position.
  void sizeIsRestoredKeptAndNeverBelowTheDesigned() {
    // The [MINE] section is unknown to the window and must still be in the file after the save.
    WriteIni("[POS]\nTOP=10\nLEFT=20\nWIDTH=700\nHEIGHT=500\n[MINE]\nX=1\n");
    auto form = Start();
    const QSize smallest = form->minimumSize();
    // The designed size is 632 by 408 plus the menu bar's height.
    QCOMPARE(smallest, QSize(632, 408 + form->menuBar()->sizeHint().height()));
    QCOMPARE(form->size(), QSize(700, 500));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Geometries are taken before the resize so the test can show the controls keep their place
    // while only the result view grows.
    const QRect run_button = Control<QPushButton>(form, "BitBtn1")->geometry();
    const QRect list = Control<QListWidget>(form, "CheckListBox1")->geometry();
    form->resize(760, 560);
    // QTRY_COMPARE keeps processing events until the layout has caught up with the resize.
    QTRY_COMPARE(form->Results()->width(), form->centralWidget()->width());
    QCOMPARE(form->Results()->geometry().top(), 180);
    QCOMPARE(form->Results()->geometry().bottom(), form->centralWidget()->height() - 1);
    QCOMPARE(Control<QPushButton>(form, "BitBtn1")->geometry(), run_button);
    QCOMPARE(Control<QListWidget>(form, "CheckListBox1")->geometry(), list);
    form->resize(100, 100);  // refused below the designed size
    QCOMPARE(form->size(), smallest);
    form->resize(760, 560);
    form->close();
    const IniFile saved = Saved();
    QCOMPARE(saved.ReadInteger("POS", "WIDTH", 0), 760);
    QCOMPARE(saved.ReadInteger("POS", "HEIGHT", 0), 560);
    QCOMPARE(saved.ReadInteger("POS", "MAXIMIZED", 9), 0);
    // The unknown section survives the rewrite.
    QCOMPARE(saved.ReadInteger("MINE", "X", 0), 1);

    // 100 by 50 is raised to the designed size, and the maximised state is applied after the move
    // so it is not lost.
    WriteIni("[POS]\nWIDTH=100\nHEIGHT=50\nMAXIMIZED=1\n");
    auto small = Start();
    QCOMPARE(small->size(), smallest);
    QVERIFY(small->windowState() & Qt::WindowMaximized);
  }

  void storedValuesAreRestoredAndUnknownLinesSurvive() {
    const QString a = MakeFile(QStringLiteral("logs/a.log"));
    const QString folder = dir_.filePath(QStringLiteral("ac97/"));
    QDir().mkpath(folder);
    // The file mixes a comment line, CR LF endings, a non-numeric TOP, a log file that does not
    // exist and an unknown key, each checked below.
    WriteIni("; written by hand\r\n[POS]\r\nTOP=abc\r\nLEFT=30\r\n"
             "[ENV]\r\nAC97=" + folder.toUtf8() + "\r\nLOGFILE01=" + a.toUtf8() + "\r\nLOGFILE02=/gone/b.log\r\n"
             "Colour=blue\r\n[DATE]\r\nFROM=1997/03/01\r\nTO=1997/03/31\r\n"
             "[OPT]\r\nMODE=1\r\nKIKAN=1\r\nMONTH=1\r\nTREE=1\r\n");
    auto form = Start();
    QCOMPARE(form->pos(), QPoint(30, 0));  // "abc" reads as 0
    QCOMPARE(form->AircraftFolder(), folder);
    QCOMPARE(form->Files(), QStringList{a});  // the missing file is dropped silently
    // A file restored from the settings comes back unticked.
    QVERIFY(!form->TickedAt(0));
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  1 Files"));
    QCOMPARE(form->Period().Mode, 1);
    QVERIFY(Control<QAction>(form, "KikanD")->isChecked() && !Control<QAction>(form, "KikanN")->isChecked());
    QCOMPARE(Control<QLabel>(form, "Kikan")->text(), QStringLiteral("1997/03/01～ 1997/03/31"));  // the start-up form
    QVERIFY(Control<QAction>(form, "SyukeModeS")->isChecked() &&
            Control<QAction>(form, "OptM")->isChecked() &&
            !Control<QAction>(form, "OptD")->isChecked());
    QVERIFY(Control<QAction>(form, "NiftyModeN1")->isChecked() && Control<QAction>(form, "BrowseModeB2")->isChecked());
    QVERIFY(prompts_.errors.isEmpty());
    // move takes x then y, so this saves TOP=20 and LEFT=40; SaveSettings subtracts the frame
    // offset, giving back exactly the moved corner.
    form->move(40, 20);
    form->close();

    const QByteArray text = ReadAll(ini_path_);
    // The comment line and the CR LF endings are kept, and the [POS] values are replaced in place.
    QVERIFY(text.startsWith("; written by hand\r\n[POS]\r\nTOP=20\r\nLEFT=40\r\n"));
    QVERIFY(text.contains("Colour=blue\r\n"));
    // Either spelling of the key is accepted here.
    QVERIFY(text.contains("KIKAN=1\r\n") || text.contains("Kikan=1\r\n"));
    const IniFile saved = Saved();
    QCOMPARE(QString::fromStdString(saved.ReadString("ENV", "LOGFILE01", "")), a);
    // The dropped file is not written back, so its key is emptied.
    QCOMPARE(saved.ReadString("ENV", "LOGFILE02", "?"), std::string());
    QCOMPARE(saved.ReadInteger("OPT", "MODE", 9), 1);
    QCOMPARE(saved.ReadInteger("OPT", "TREE", 9), 1);
  }

  // TOP lies far below any screen and LEFT is negative; the window lands at (50, 50).
  void positionOutsideTheScreenBecomes50() {
    WriteIni("[POS]\nTOP=100000\nLEFT=-5\n");
    auto form = Start();
    QCOMPARE(form->pos(), QPoint(50, 50));
  }

  // LoadSettings keeps AC97 only when it names an existing folder.
  void aMissingAirCraftFolderIsForgotten() {
    WriteIni("[ENV]\nAC97=/no/such/folder/\n");
    auto form = Start();
    QVERIFY(form->AircraftFolder().isEmpty());
  }

  void aShorterListEmptiesTheTwentiethKey() {
    QByteArray ini = "[ENV]\n";
    for (int i = 1; i <= 20; ++i) {
      const QString file = MakeFile(QStringLiteral("twenty/%1.log").arg(i));
      ini += QStringLiteral("LOGFILE%1=%2\n").arg(i, 2, 10, QLatin1Char('0')).arg(file).toUtf8();
    }
    WriteIni(ini);
    auto form = Start();
    QCOMPARE(form->FileCount(), 20);
    // This reads the file as written by WriteIni, before the window has saved anything.
    QCOMPARE(QString::fromStdString(Saved().ReadString("ENV", "LOGFILE20", "")),
             dir_.filePath(QStringLiteral("twenty/20.log")));
    // Row 19 is the twentieth entry; after its removal the save must empty LOGFILE20 rather than
    // leave the old path.
    Control<QListWidget>(form, "CheckListBox1")->setCurrentRow(19);
    form->RemoveSelectedFile();
    QCOMPARE(form->FileCount(), 19);
    form->close();
    const IniFile saved = Saved();
    QCOMPARE(saved.ReadString("ENV", "LOGFILE20", "?"), std::string());
    QCOMPARE(QString::fromStdString(saved.ReadString("ENV", "LOGFILE19", "")),
             dir_.filePath(QStringLiteral("twenty/19.log")));
  }

  // SaveSettings stops at kMaxSavedLogFiles, so of 22 entries the first 20 are saved and no
  // LOGFILE21 key appears.
  void moreThanTwentyEntriesSaveTheFirstTwenty() {
    auto form = Start();
    for (int i = 1; i <= 22; ++i) form->AddLogFile(MakeFile(QStringLiteral("many/%1.log").arg(i)));
    form->close();
    const IniFile saved = Saved();
    QCOMPARE(QString::fromStdString(saved.ReadString("ENV", "LOGFILE20", "")),
             dir_.filePath(QStringLiteral("many/20.log")));
    QVERIFY(!saved.Read("ENV", "LOGFILE21"));
  }

  void commandLineFilesAreAddedOnce() {
    const QString saved = MakeFile(QStringLiteral("cl/forum.log"));
    const QString upper = MakeFile(QStringLiteral("cl/FORUM.LOG"));  // another file, the same name without case
    const QString other = MakeFile(QStringLiteral("cl/other.log"));
    WriteIni("[ENV]\nLOGFILE01=" + saved.toUtf8() + "\n");
    // The list must end as the saved file plus one copy of other: FORUM.LOG and the repeated other
    // are refused, -d sets the delimiter switch, and the program's own path is not added.
    auto form = Start({upper, other, other, QStringLiteral("-d"), QCoreApplication::applicationFilePath()});
    QCOMPARE(form->Files(), (QStringList{saved, other}));
    QVERIFY(form->DelimiterSwitch());
  }

  void relativeCommandLineFilesAreSavedAbsolute() {
    const QString file = MakeFile(QStringLiteral("rel/r.log"));
    const QString before = QDir::currentPath();
    // The current folder is changed only around Start, since the relative name is resolved while
    // the window starts, and is put back at once for the tests that follow.
    QDir::setCurrent(dir_.filePath(QStringLiteral("rel")));
    auto form = Start({QStringLiteral("r.log")});
    QDir::setCurrent(before);
    QCOMPARE(form->Files(), QStringList{file});
  }

  void knownIdSwitchKeepsThePathAsTyped() {
    const QString known = MakeFile(QStringLiteral("ids/known.txt"));
    auto form = Start({QStringLiteral("-i") + known});
    form->show();
    QCOMPARE(QString::fromStdString(form->KnownIds().path), known);
    QVERIFY(form->KnownIds().enabled);
    QVERIFY(Control<QAction>(form, "I1")->isVisible() &&
            Control<QAction>(form, "I1")->isEnabled() &&
            Control<QAction>(form, "N17")->isVisible());

    // The upper-case switch naming a file that does not exist leaves the known-ID list off and
    // both menu items hidden.
    auto missing = Start({QStringLiteral("-I") + dir_.filePath(QStringLiteral("ids/none.txt"))});
    missing->show();
    QVERIFY(!missing->KnownIds().enabled);
    QVERIFY(!Control<QAction>(missing, "I1")->isVisible() && !Control<QAction>(missing, "N17")->isVisible());
  }

  void knownIdCommandRewritesTheFileAndLeavesTheView() {
    const QString known = MakeFile(QStringLiteral("ids/k.txt"), "ABC01234 line\n");
    auto form = Start({QStringLiteral("-I") + known});
    form->show();  // the item is enabled when the window shows
    form->Results()->AppendLine("earlier report");
    Control<QAction>(form, "I1")->trigger();
    // The wait cursor set for the command must be gone again afterwards.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(prompts_.errors.isEmpty());
    // With no file ticked the file is rewritten from its own lines, now with CR LF endings.
    QCOMPARE(ReadAll(known), QByteArray("ABC01234 line\r\n"));  // no ticked file: its own lines, CR LF
    QCOMPARE(form->Results()->LineCount(), 1);
    QCOMPARE(form->statusBar()->currentMessage(), QString());

    QFile::remove(known);  // gone since start-up: the error box, the cursor back
    Control<QAction>(form, "I1")->trigger();
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(prompts_.errors.size(), 1);
  }

  void periodCommandsUseThePeriodWindow() {
    auto form = Start();
    auto opener = std::make_shared<FakePeriodWindowOpener>();
    form->SetPeriodWindowOpener(opener);
    opener->answers.enqueue(PeriodRange{"1997/03/01", "1997/03/31"});
    Control<QAction>(form, "KikanD")->trigger();
    QCOMPARE(opener->opened.size(), 1);
    QVERIFY(opener->opened[0].date_mode);
    QCOMPARE(form->Period().Mode, 1);
    QCOMPARE(form->Period().DateFrom, std::string("1997/03/01"));
    QCOMPARE(Control<QLabel>(form, "Kikan")->text(), QStringLiteral("1997/03/01 ～ 1997/03/31"));
    QVERIFY(Control<QAction>(form, "KikanD")->isChecked());

    Control<QAction>(form, "KikanM")->trigger();  // Cancel: nothing changes
    QCOMPARE(form->Period().Mode, 1);
    QVERIFY(Control<QAction>(form, "KikanD")->isChecked() && !Control<QAction>(form, "KikanM")->isChecked());

    opener->answers.enqueue(PeriodRange{"00010", "00020"});
    Control<QAction>(form, "KikanM")->trigger();
    QCOMPARE(Control<QLabel>(form, "Kikan")->text(), QStringLiteral("#00010～ #00020"));
    // Clearing the period sets the mode to 0 but leaves the dates and numbers in options_, so both
    // are still saved.
    Control<QAction>(form, "KikanN")->trigger();
    form->close();
    const IniFile saved = Saved();
    QCOMPARE(saved.ReadInteger("OPT", "KIKAN", 9), 0);
    QCOMPARE(saved.ReadString("DATE", "FROM", ""), std::string("1997/03/01"));  // kept for later
    QCOMPARE(saved.ReadString("NUM", "TO", ""), std::string("00020"));
  }

  // A stored start date that is not a date stops the command before the window opens; the value
  // stays as read and the date item keeps its tick.
  void malformedStoredPeriodFailsWithAMessage() {
    WriteIni("[DATE]\nFROM=abc\n[OPT]\nKIKAN=1\n");
    auto form = Start();
    auto opener = std::make_shared<FakePeriodWindowOpener>();
    form->SetPeriodWindowOpener(opener);
    Control<QAction>(form, "KikanD")->trigger();
    QVERIFY(opener->opened.isEmpty());
    QCOMPARE(prompts_.errors, QStringList{QStringLiteral("'abc' は日付ではありません")});
    QCOMPARE(form->Period().DateFrom, std::string("abc"));
    QVERIFY(Control<QAction>(form, "KikanD")->isChecked());
    QVERIFY(form->isEnabled());
  }

  void aRunOverAMalformedStoredPeriodEndsWithItsMessage_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("message");
    QTest::newRow("date") << QByteArray("[DATE]\nFROM=abc\n[OPT]\nKIKAN=1\n")
                          << QStringLiteral("'abc' は日付または時刻ではありません");
    QTest::newRow("number") << QByteArray("[NUM]\nTO=6x\n[OPT]\nKIKAN=2\n")
                            << QStringLiteral("'6x' は整数ではありません");
  }
  void aRunOverAMalformedStoredPeriodEndsWithItsMessage() {
    QFETCH(QByteArray, ini);
    WriteIni(ini);
    auto form = Start({QString::fromStdString(fenrik::testing_support::SamplePath("fsample1.log"))});
    QCOMPARE(form->FileCount(), 1);
    form->SetTicked(0, true);
    form->SetKind(ReportKind::kPostStatistics);
    form->RunSelectedReport();
    // value(0) gives an empty string when no error was shown, so a missing message fails the
    // comparison instead of reading past the list.
    QTEST(prompts_.errors.value(0), "message");
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void optionsWindowAppliesOnOk() {
    auto form = Start();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    bool seen = false;
    // The zero timer fires inside the options window's own event loop, once that window is the
    // active modal one, so the clicks reach the open dialog.
    QTimer::singleShot(0, [&seen] {
      auto* window = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
      QVERIFY(window);
      seen = true;
      RadioItem(window, "RadioGroup1", 1)->click();
      Control<QCheckBox>(window, "CheckBox2")->click();
      Control<QCheckBox>(window, "CheckBox5")->click();
      Control<QCheckBox>(window, "CheckBox6")->click();
      Control<QPushButton>(window, "BitBtn1")->click();
    });
    // A click on the period text opens the options window.
    QTest::mouseClick(Control<QLabel>(form, "Kikan"), Qt::LeftButton);
    // A failed QVERIFY inside the lambda only leaves the lambda, so this flag proves it ran at
    // all.
    QVERIFY(seen);
    QVERIFY(Control<QAction>(form, "SyukeModeS")->isChecked() && Control<QAction>(form, "OptM")->isChecked());
    QVERIFY(form->MinimizeWhileRunning() && form->RestoreWhenDone());
    QVERIFY(Control<QAction>(form, "OptMini")->isChecked() && Control<QAction>(form, "OptRest")->isChecked());
    // SetMinimizeOptions refreshes the run button's hint through SetRunHint, so the tooltip
    // follows the new flags.
    QCOMPARE(Control<QPushButton>(form, "BitBtn1")->toolTip(), QStringLiteral("集計を実行します(実行中は最小化する)"));
    // The period mode stays 0, and OpenOptionsWindow rewrites the text in the applied form.
    QCOMPARE(Control<QLabel>(form, "Kikan")->text(), QStringLiteral("(なし)"));

    QTimer::singleShot(0, [] {
      auto* window = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
      QVERIFY(window);
      Control<QCheckBox>(window, "CheckBox5")->click();  // unticks and disables CheckBox6
      Control<QPushButton>(window, "BitBtn2")->click();  // Cancel changes nothing
    });
    // Cancel returns no choice, so OpenOptionsWindow leaves both flags as they were.
    Control<QPushButton>(form, "BitBtn6")->click();
    QVERIFY(form->MinimizeWhileRunning() && form->RestoreWhenDone());

    QTimer::singleShot(0, [] {
      auto* window = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
      QVERIFY(window);
      Control<QCheckBox>(window, "CheckBox5")->click();
      Control<QPushButton>(window, "BitBtn1")->click();
    });
    // With minimising off, SetMinimizeOptions also clears the restore flag and its tick, whatever
    // the dialog returned for it.
    Control<QAction>(form, "O1")->trigger();
    QVERIFY(!form->MinimizeWhileRunning() &&
            !form->RestoreWhenDone() &&
            !Control<QAction>(form, "OptRest")->isChecked());
    QCOMPARE(Control<QPushButton>(form, "BitBtn1")->toolTip(), QStringLiteral("集計を実行します(実行中最小化しない)"));
  }
};

// QTEST_MAIN creates the QApplication and runs every slot; the .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MainWindowSettingsTest)
#include "main_window_settings_test.moc"
