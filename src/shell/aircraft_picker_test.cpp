// The main window's AirCraft 97 command: the picker shown over the window,
// its choice taken into the log file list and AircraftFolder.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "dialogs/forum_folder_picker.h"
#include "shell/main_window.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"

using namespace fenrik;
using fenrik::testing::Control;

namespace {

// Missing parent folders are created first, and the file is then truncated and rewritten. If it
// cannot be opened, the whole run stops, because the fixture installation would be incomplete.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot create %s", qPrintable(path));
  file.write(bytes);
}

// Makes the top-level row whose first column equals `caption` the current one. An absent caption
// only logs a warning and leaves the selection as it was.
void Select(QTreeWidget* view, const QString& caption) {
  for (int row = 0; row < view->topLevelItemCount(); ++row) {
    if (view->topLevelItem(row)->text(0) == caption) {
      view->setCurrentItem(view->topLevelItem(row));
      return;
    }
  }
  qWarning("no item %s", qPrintable(caption));
}

}  // namespace

class AircraftPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Config and runtime directories point into the temporary folder, so settings the window
    // writes land there; a later check reads config/fenrik/FENRIK.INI from it.
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir_.filePath(QStringLiteral("runtime")).toUtf8());
    // Discovery must never read the user's own Wine prefix.
    qputenv("WINEPREFIX", dir_.filePath(QStringLiteral("no-prefix")).toUtf8());
    // An installation whose Global.Dat names its log folder with a native path.
    install_ = dir_.filePath(QStringLiteral("AC97/"));
    // encodeName gives the path as local file-name bytes, which is the form written into
    // Global.Dat.
    const QByteArray log_folder = QFile::encodeName(dir_.filePath(QStringLiteral("AC97/LOG")));
    // The name's length is written as one byte just before the name, so it must be below 256.
    QVERIFY(log_folder.size() < 256);
    WriteBytes(install_ + QStringLiteral("Global.Dat"),
               QByteArray("\x01\x02", 2) + char(log_folder.size()) + log_folder);
    // One subfolder with two logs, so the picker's two lists have something to show and choose
    // from.
    WriteBytes(install_ + QStringLiteral("LOG/SFCORE/MES_01.LOG"), "log");
    WriteBytes(install_ + QStringLiteral("LOG/SFCORE/MES_02.LOG"), "log");
  }

  // Each test gets a fresh window and fresh prompts, with the folder set to the fixture
  // installation.
  void init() {
    prompts_ = std::make_unique<FakeUserPrompts>();
    form_ = std::make_unique<MainWindow>(*prompts_);
    form_->SetAircraftFolder(install_);
  }

  // The window is destroyed before the prompts it was built with. Removing the config folder stops
  // settings saved by one test from reaching the next.
  void cleanup() {
    form_.reset();
    prompts_.reset();
    QDir(dir_.filePath(QStringLiteral("config"))).removeRecursively();
  }

  void okAddsThePickedFileAndKeepsTheFolder() {
    MainWindow& form = *form_;
    form.move(100, 80);
    QPoint picker_centre;
    Pick([&] {
      // The picker's centre is captured while the picker is up; it is compared with the main
      // window only after the command has returned.
      picker_centre = Picker()->frameGeometry().center();
      Select(Control<QTreeWidget>(Picker(), "ListView1"), QStringLiteral("SFCORE"));
      Select(Control<QTreeWidget>(Picker(), "ListView2"), QStringLiteral("MES_02.LOG"));
      Control<QPushButton>(Picker(), "BitBtn1")->click();
    });
    // BitBtn5 opens the picker, and the step queued by Pick runs while the picker is showing.
    Control<QPushButton>(form, "BitBtn5")->click();
    QCOMPARE(form.Files(), QStringList{install_ + QStringLiteral("LOG/SFCORE/MES_02.LOG")});
    // The count is padded to three characters before " Files".
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  1 Files"));
    QCOMPARE(form.AircraftFolder(), install_);
    // Centred over the window (the platform may add a frame of a few pixels).
    QVERIFY2((picker_centre - form.frameGeometry().center()).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2").arg(picker_centre.x()).arg(picker_centre.y())));
  }

  void aFileListedInAnotherCaseIsNotAddedAgain() {
    MainWindow& form = *form_;
    // This is the same path as SFCORE/MES_02.LOG with only the case changed, so picking MES_02.LOG
    // afterwards must not make a second entry.
    form.AddLogFile(install_ + QStringLiteral("LOG/sfcore/mes_02.log"));
    Pick([&] {
      Select(Control<QTreeWidget>(Picker(), "ListView1"), QStringLiteral("SFCORE"));
      Select(Control<QTreeWidget>(Picker(), "ListView2"), QStringLiteral("MES_02.LOG"));
      Control<QPushButton>(Picker(), "BitBtn1")->click();
    });
    Control<QAction>(form, "AirCraft971")->trigger();  // the menu item runs the same command
    QCOMPARE(form.FileCount(), 1);
  }

  void cancelChangesNothingButRefreshesTheCount() {
    MainWindow& form = *form_;
    // One file is listed and the label is made stale, so the checks show that Cancel rewrote the
    // label from the list without adding MES_01.LOG.
    form.AddLogFile(dir_.filePath(QStringLiteral("other.log")));
    Control<QLabel>(form, "Label3")->setText(QStringLiteral("stale"));
    Pick([&] {
      Select(Control<QTreeWidget>(Picker(), "ListView1"), QStringLiteral("SFCORE"));
      Select(Control<QTreeWidget>(Picker(), "ListView2"), QStringLiteral("MES_01.LOG"));
      Control<QPushButton>(Picker(), "BitBtn2")->click();
    });
    Control<QPushButton>(form, "BitBtn5")->click();
    QCOMPARE(form.FileCount(), 1);
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  1 Files"));
  }

  void okWithoutAFileOrAnExistingFolder() {
    MainWindow& form = *form_;
    // OK with nothing picked leaves the list empty and the folder as it was, and still refreshes
    // the label to "  0 Files".
    Pick([&] { Control<QPushButton>(Picker(), "BitBtn1")->click(); });  // nothing selected
    Control<QPushButton>(form, "BitBtn5")->click();
    QCOMPARE(form.FileCount(), 0);
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  0 Files"));
    QCOMPARE(form.AircraftFolder(), install_);

    // A folder field that names no folder: neither it nor the file is taken over.
    Pick([&] {
      Select(Control<QTreeWidget>(Picker(), "ListView1"), QStringLiteral("SFCORE"));
      Select(Control<QTreeWidget>(Picker(), "ListView2"), QStringLiteral("MES_01.LOG"));
      // The folder field is pointed at a folder that was never created before OK is pressed.
      Control<QLabel>(Picker(), "StaticText1")->setText(dir_.filePath(QStringLiteral("GONE/")));
      Control<QPushButton>(Picker(), "BitBtn1")->click();
    });
    Control<QPushButton>(form, "BitBtn5")->click();
    QCOMPARE(form.AircraftFolder(), install_);
    QCOMPARE(form.FileCount(), 0);
  }

  void discoveryFillsAnEmptyFolder() {
    MainWindow& form = *form_;
    // With the folder cleared, opening the picker goes through discovery, which here only has the
    // nonexistent WINEPREFIX to look in.
    form.SetAircraftFolder(QString());
    Pick([&] { Control<QPushButton>(Picker(), "BitBtn2")->click(); });
    Control<QPushButton>(form, "BitBtn5")->click();
    // Nothing to find in an empty prefix: the field and the folder stay empty, silently.
    QCOMPARE(form.AircraftFolder(), QString());
    // Finding nothing raises neither a message nor an error.
    QVERIFY(prompts_->messages.isEmpty());
    QVERIFY(prompts_->errors.isEmpty());
  }

  void aFolderChosenWithBrowseIsSavedAndRestored() {
    MainWindow& form = *form_;
    form.SetAircraftFolder(QString());
    // The fake prompts answer the next folder request with AC97, without a trailing slash; the
    // folder taken over is expected to equal install_, which ends in "/".
    prompts_->directory_answers.enqueue(dir_.filePath(QStringLiteral("AC97")));
    Pick([&] {
      Control<QPushButton>(Picker(), "Button1")->click();
      Control<QPushButton>(Picker(), "BitBtn1")->click();
    });
    Control<QPushButton>(form, "BitBtn5")->click();
    QCOMPARE(form.AircraftFolder(), install_);
    QVERIFY(form.close());  // writes the settings
    QFile ini(dir_.filePath(QStringLiteral("config/fenrik/FENRIK.INI")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The ini entry holds the folder as local file-name bytes, trailing slash included.
    QVERIFY(ini.readAll().contains("AC97=" + QFile::encodeName(install_) + "\n"));
    // A second window built after the first one closed must read the folder back from the saved
    // settings.
    MainWindow restarted(*prompts_);
    QCOMPARE(restarted.AircraftFolder(), install_);
  }

 private:
  // Runs `step` inside the picker once its show steps have run.
  template <typename Step>
  void Pick(Step step) {
    // Two nested zero-delay timers delay the step by an extra event-loop pass, after the pass in
    // which the picker starts showing.
    QTimer::singleShot(0, form_.get(), [this, step] { QTimer::singleShot(0, form_.get(), step); });
  }

  // The window's AirCraft 97 folder picker.
  ForumFolderPicker* Picker() const { return Control<ForumFolderPicker>(form_, "Form2"); }

  // Everything the tests touch lives in this folder: the installation, config, runtime and the
  // nonexistent prefix.
  QTemporaryDir dir_;
  QString install_;
  std::unique_ptr<FakeUserPrompts> prompts_;
  // form_ is declared after prompts_ so that the default destruction order also removes the window
  // before the prompts it was given.
  std::unique_ptr<MainWindow> form_;
};

QTEST_MAIN(AircraftPickerTest)
#include "aircraft_picker_test.moc"
