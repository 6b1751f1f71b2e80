// The main window: the run dispatcher, the minimise options, the result
// view's keys and Save, and the log file list.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QLineEdit>
#include <QUrl>
#include <chrono>
#include <string>
#include <thread>

#include "components/cp932_qstring.h"
#include "components/file_drop.h"
#include "dialogs/processing_settings_dialog.h"
#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/ordered_jobs.h"
#include "shell/help_window.h"
#include "shell/main_window.h"
#include "shell/result_view.h"
#include "shell/stats_charts.h"
#include "testing/fake_period_window_opener.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"
#include "testing/test_paths.h"

using namespace fenrik;
using fenrik::testing::Control;

// Registers ReportKind with Qt's meta-type system; QTest::addColumn<ReportKind> and QFETCH in the
// report comparison test need this to store the kind in a data row.
Q_DECLARE_METATYPE(fenrik::ReportKind)

namespace {

// Turns test text into CP932 bytes, the form the tests hand to AppendLine, SetStatus and
// FenrikError. The result is dereferenced directly, so only text that CP932 can hold is passed
// here.
std::string Cp932(const QString& text) { return *ToCp932(text); }

// Reads the result view back as a QString. Comparing this is how the tests check what a run or a
// key press left in the view.
QString ViewText(MainWindow& form) { return form.Results()->Text(); }

// Sends a drag-enter and then a drop carrying the paths as local file URLs, the same event pair a
// desktop drag produces.
void Drop(QWidget* target, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  QMimeData data;
  data.setUrls(urls);
  // A scroll area such as QListWidget gets drag events on its viewport, not on the widget itself.
  // So the events go to the viewport, or a drop on the list would never reach the file-drop
  // handling.
  QWidget* surface = target;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) surface = area->viewport();
  // As the desktop delivers it: the drag enters, then drops.
  QDragEnterEvent enter(QPoint(10, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &enter);
  QDropEvent drop(QPointF(10, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &drop);
}

}  // namespace

// One test class for the main window. init builds a fresh window over fresh fake prompts before
// every test function, and cleanup destroys them after it. No state carries from one test to the
// next except the temporary folder's files and the environment set once in initTestCase.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Holds every file, folder and redirected config or runtime path the tests create. It is removed
  // with the test object.
  QTemporaryDir dir_;
  // Records beeps, messages, errors, file dialog requests and opened paths, and answers file
  // dialogs from a queue. Tests assert on these in place of real dialogs.
  std::unique_ptr<FakeUserPrompts> prompts_;
  std::unique_ptr<MainWindow> form_;

  // Writes a file of the given content, "x" by default, into the temporary folder and returns its
  // full path. If the file cannot be created the whole run stops, because later asserts would only
  // mislead. The QFile closes and flushes when it leaves scope, before the path is used.
  QString MakeFile(const QString& name, const QByteArray& content = "x") {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
    file.write(content);
    return path;
  }

 private slots:
  // Runs once before any init, so the environment is redirected before the first MainWindow is
  // built and reads its settings.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Nothing of the tests may touch the user's own settings or instance.
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir_.filePath(QStringLiteral("runtime")).toUtf8());
  }

  // Each test gets a new window, so file lists, ticks, options and remembered dialog folders start
  // from the defaults checked in startsAsDesigned.
  void init() {
    prompts_ = std::make_unique<FakeUserPrompts>();
    // The window is given the fake prompts by reference, so prompts_ must be created first and
    // outlive it.
    form_ = std::make_unique<MainWindow>(*prompts_);
  }

  // Destroys the window before the prompts it was given, the reverse of init.
  void cleanup() {
    form_.reset();
    prompts_.reset();
  }

  // Pins the first-shown state. Central widget plus status bar is 408 pixels high, the full window
  // adds the menu bar on top, and the width is 632. The default kind is post statistics with the
  // result view read-only. The file count reads "  0 Files" and Period().NumTo is "65000".
  void startsAsDesigned() {
    MainWindow& form = *form_;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), MainWindow::Caption());
    // The total is checked, not each part, so the split between view and status bar may vary with
    // style as long as they sum to 408.
    QCOMPARE(form.centralWidget()->height() + form.statusBar()->height(), 408);
    QCOMPARE(form.height(), 408 + form.menuBar()->height());
    QCOMPARE(form.width(), 632);
    QCOMPARE(form.Kind(), ReportKind::kPostStatistics);
    QVERIFY(form.Results()->ReadOnly());
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  0 Files"));
    QCOMPARE(Control<QLabel>(form, "Kikan")->text(), QStringLiteral("(なし)"));
    QCOMPARE(form.Period().NumTo, std::string("65000"));
    QVERIFY(Control<QAction>(form, "SyukeModeC")->isChecked() && !Control<QAction>(form, "SyukeModeS")->isChecked());
    QVERIFY(Control<QAction>(form, "KikanN")->isChecked() &&
            Control<QAction>(form, "NiftyModeN1")->isChecked() &&
            Control<QAction>(form, "NiftyModeN2")->isChecked());
    QVERIFY(!Control<QAction>(form, "OptMini")->isChecked() && !Control<QAction>(form, "OptRest")->isChecked());
    QVERIFY(!Control<QAction>(form, "I1")->isVisible() && !Control<QAction>(form, "N17")->isVisible());
    QCOMPARE(form.ApplicationTitle(), MainWindow::DefaultAppTitle());
  }

  // The label's hint appears when the mouse enters it, and an action's hint when it asks to show
  // its status text. The run button's tooltip starts in the not-minimising wording.
  void hintsGoToTheStatusBar() {
    MainWindow& form = *form_;
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(Control<QLabel>(form, "Kikan"), &enter);
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("指定された集計の期間  ﾏｳｽｸﾘｯｸで設定できます"));
    Control<QAction>(form, "OptMini")->showStatusText(&form);
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("集計実行中はこのﾌｫｰﾑを最小化して隠す"));
    QCOMPARE(Control<QPushButton>(form, "BitBtn1")->toolTip(), QStringLiteral("集計を実行します(実行中最小化しない)"));
  }

  // The result view's font must be monospaced in the CP932 sense. A full-width character is two
  // half-width columns, so "漢字" measures 4 × the width of 'M', while two half-width katakana
  // measure 2 ×.
  void resultFontIsTwoColumnsPerFullWidthCharacter() {
    const QFontMetrics metrics(form_->Results()->font());
    const int half = metrics.horizontalAdvance(QLatin1Char('M'));
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("漢字")), 4 * half);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("ｱｲ")), 2 * half);
  }

  // ---------------------------------------------------------- dispatcher

  void noTickBeepsAndChangesNothingElse() {
    // The file is added but never ticked, so a run of any kind except log processing has nothing
    // to work on.
    MainWindow& form = *form_;
    form.AddLogFile(MakeFile(QStringLiteral("a.log")));
    form.Results()->AppendLine("earlier report");
    form.SetStatusText(QStringLiteral("earlier status"));
    form.SetKind(ReportKind::kTitleTree);
    // The window's response to no ticked file is a single beep and one message, with nothing else
    // changed. The earlier report text, status text and selected kind stay as they were, and no
    // wait cursor is left set.
    form.RunSelectedReport();
    QCOMPARE(prompts_->beeps, 1);
    QCOMPARE(prompts_->messages, QStringList{QStringLiteral("集計対象がチェックされていません")});
    QVERIFY(prompts_->errors.isEmpty());
    QCOMPARE(ViewText(form), QStringLiteral("earlier report"));
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("earlier status"));
    QCOMPARE(form.Kind(), ReportKind::kTitleTree);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // Each run action first selects its kind and then runs it. With no file ticked every run beeps
  // once, so four actions give four beeps.
  void runMenuItemsSelectTheirKind() {
    MainWindow& form = *form_;
    const QList<QPair<QAction*, ReportKind>> items = {{Control<QAction>(form, "N10"), ReportKind::kTitleList},
                                                      {Control<QAction>(form, "T2"), ReportKind::kTitleTree},
                                                      {Control<QAction>(form, "D1"), ReportKind::kDigest},
                                                      {Control<QAction>(form, "G1"), ReportKind::kPostStatistics}};
    for (const auto& [item, kind] : items) {
      item->trigger();
      QCOMPARE(form.Kind(), kind);
    }
    QCOMPARE(prompts_->beeps, 4);  // no tick each time
  }

  // Log processing is the one kind that runs without a ticked file. It opens its window modally,
  // so the checks after each run come only once that window has been closed.
  void kindFourNeedsNoTick() {
    MainWindow& form = *form_;
    // Log processing opens its window modally; close it each time.
    int opened = 0;
    // Queues a zero-delay callback before the modal call. It then fires inside the dialog's own
    // event loop, counts the window if it is visible, and rejects it so the run returns.
    auto close_when_shown = [&form, &opened] {
      QTimer::singleShot(0, &form, [&form, &opened] {
        if (form.ProcessingWindow()->isVisible()) ++opened;
        form.ProcessingWindow()->reject();
      });
    };
    // First run: the action is triggered on an empty list. Second run: one file, left unticked.
    // Both must open the window, giving opened == 2, with no beep, message or error.
    close_when_shown();
    Control<QAction>(form, "P1")->trigger();  // empty list
    QCOMPARE(form.Kind(), ReportKind::kLogProcessing);
    form.AddLogFile(MakeFile(QStringLiteral("b.log")));
    close_when_shown();
    form.RunSelectedReport();
    QCOMPARE(opened, 2);
    QCOMPARE(prompts_->beeps, 0);
    QVERIFY(prompts_->messages.isEmpty());
    QVERIFY(prompts_->errors.isEmpty());
  }

  // OptRest depends on OptMini. While minimising is off, triggering OptRest leaves it unticked,
  // and turning OptMini off again also clears OptRest. The run button's status tip follows
  // OptMini.
  void minimiseOptionTicks() {
    MainWindow& form = *form_;
    Control<QAction>(form, "OptRest")->trigger();  // minimising is off: nothing changes
    QVERIFY(!Control<QAction>(form, "OptRest")->isChecked() && !form.RestoreWhenDone());

    Control<QAction>(form, "OptMini")->trigger();
    QVERIFY(Control<QAction>(form, "OptMini")->isChecked() && form.MinimizeWhileRunning());
    QCOMPARE(Control<QPushButton>(form, "BitBtn1")->statusTip(), QStringLiteral("集計を実行します(実行中は最小化する)"));
    Control<QAction>(form, "OptRest")->trigger();
    QVERIFY(Control<QAction>(form, "OptRest")->isChecked() && form.RestoreWhenDone());

    Control<QAction>(form, "OptMini")->trigger();  // off again unticks the other
    QVERIFY(!Control<QAction>(form, "OptMini")->isChecked() && !form.MinimizeWhileRunning());
    QVERIFY(!Control<QAction>(form, "OptRest")->isChecked() && !form.RestoreWhenDone());
    QCOMPARE(Control<QPushButton>(form, "BitBtn1")->statusTip(), QStringLiteral("集計を実行します(実行中最小化しない)"));
  }

  // With minimising on and restoring off, the window is minimised during the run and shows the
  // busy title. At the end it beeps once and stays minimised with the done title in both
  // ApplicationTitle and the window title.
  void busyTitlesWhenMinimised() {
    MainWindow& form = *form_;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The arguments follow the order of the accessors tested above: minimise while running, then
    // restore when done.
    form.SetMinimizeOptions(true, false);
    QString title_during;
    bool minimised_during = false;
    // The callback reads the title and minimised state mid-run, which the asserts after the run
    // can no longer see.
    form.RunReport([&](ReportSink& sink) {
      sink.AppendLine("line");
      title_during = form.ApplicationTitle();
      minimised_during = form.isMinimized();
    });
    QCOMPARE(title_during, QStringLiteral("Fenrik 集計中..."));
    QVERIFY(minimised_during);
    QCOMPARE(prompts_->beeps, 1);
    QVERIFY(form.isMinimized());
    QCOMPARE(form.ApplicationTitle(), QStringLiteral("Fenrik 集計完了！"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Fenrik 集計完了！"));
    // Restored by the user: painting puts the default title back.
    form.showNormal();
    // The repaint is what the window needs to put the default title back once the user has
    // restored it. showNormal alone is not what this checks.
    form.repaint();
    QCOMPARE(form.ApplicationTitle(), MainWindow::DefaultAppTitle());
    QCOMPARE(form.windowTitle(), MainWindow::Caption());

    // With both options on the window is restored after the run. The finishing beep still sounds,
    // taking the count to two.
    form.SetMinimizeOptions(true, true);
    form.RunReport([](ReportSink&) {});
    QVERIFY(!form.isMinimized());
    QCOMPARE(prompts_->beeps, 2);
  }

  // Status texts reach the status bar with the view's paints, not one by
  // one; whatever comes last, a run that ends shows it.
  void theLastStatusOfARunStaysShown() {
    MainWindow& form = *form_;
    // Runs twice, once ending on a real status and once ending on an empty one. An empty last
    // status must also replace the progress text in the status bar.
    for (const QString& last : {QStringLiteral("出力終了"), QString()}) {
      form.RunReport([&](ReportSink& sink) {
        for (int round = 0; round < 3; ++round) {
          // The sleep lets the view paint between rounds, so status texts reach the bar in
          // batches, as the comment above says. The final status must still win over any batch
          // painted earlier.
          std::this_thread::sleep_for(std::chrono::milliseconds(120));
          for (int percent = 0; percent <= 100; ++percent) {
            sink.SetStatus(Cp932(QStringLiteral("集計中:%1％").arg(percent)));
            sink.AppendLine(std::to_string(percent));
          }
        }
        sink.SetStatus(Cp932(last));
      });
      QCOMPARE(form.statusBar()->currentMessage(), last);
      // 3 rounds × 101 lines (percent 0 to 100 inclusive) = 303. The second run's count is also
      // 303, so each run starts from an empty view.
      QCOMPARE(form.Results()->LineCount(), 303);
    }
  }

  // The view starts with "old", but the run replaces it. Lines written before the throw remain,
  // and so does the last status.
  void hourglassAndErrorEndTheRun() {
    MainWindow& form = *form_;
    form.Results()->AppendLine("old");
    Qt::CursorShape during = Qt::ArrowCursor;
    const std::string message = Cp932(QStringLiteral("ﾌｧｲﾙ x.log は開けません"));
    form.RunReport([&](ReportSink& sink) {
      // The cursor is sampled inside the run. After the run the override must be gone even though
      // the run ended by throwing.
      during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
      sink.AppendLine(Cp932(QStringLiteral("一行目")));
      sink.SetStatus(Cp932(QStringLiteral("集計中")));
      sink.AppendLine("second");
      // A thrown FenrikError ends the run. Its CP932 message reaches the user as one decoded
      // error, not as a crash or a second prompt.
      throw FenrikError(message);
    });
    QCOMPARE(during, Qt::WaitCursor);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(prompts_->errors, QStringList{QStringLiteral("ﾌｧｲﾙ x.log は開けません")});
    QCOMPARE(ViewText(form), QStringLiteral("一行目\nsecond"));
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("集計中"));
  }

  // The file does not exist but is ticked, so the run fails on opening it. The single error must
  // name the full path, and the wait cursor must be cleared.
  void missingLogEndsTheRunWithTheSystemMessage() {
    MainWindow& form = *form_;
    const QString missing = dir_.filePath(QStringLiteral("gone.log"));
    form.AddLogFile(missing);
    form.TickAllFiles();
    form.RunSelectedReport();
    QCOMPARE(prompts_->errors.size(), 1);
    QVERIFY2(prompts_->errors[0].contains(missing), qPrintable(prompts_->errors[0]));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // --------------------------------------------------------- result view

  void clipboardKeysFollowReadOnly() {
    // In read-only mode Ctrl+X and Ctrl+V change neither the view nor the clipboard, while Ctrl+C
    // still copies the selection.
    MainWindow& form = *form_;
    ResultView* view = form.Results();
    view->AppendLine("alpha");
    view->SelectAll();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view->Text(), QStringLiteral("alpha"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alpha"));

    // Edit mode swaps the button's caption and status tip to the read-only wording and lets cut
    // and paste act on the text. Toggling again restores the EDIT caption.
    form.ToggleEditMode();
    QVERIFY(!view->ReadOnly());
    QCOMPARE(Control<QPushButton>(form, "BitBtn4")->text(), QStringLiteral("R.O(&O)"));
    QCOMPARE(Control<QPushButton>(form, "BitBtn4")->statusTip(), QStringLiteral("集計結果表示をRead Onlyにします"));
    view->SelectAll();
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(view->Text(), QString());
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view->Text(), QStringLiteral("alpha"));
    form.ToggleEditMode();
    QCOMPARE(Control<QPushButton>(form, "BitBtn4")->text(), QStringLiteral("EDIT(&E)"));
  }

  // With nothing in the view, Save returns before asking for a file name.
  void saveWithEmptyViewShowsNoDialog() {
    form_->SaveResult();
    QVERIFY(prompts_->file_requests.isEmpty());
  }

  // Lines added as bytes must be saved as those exact bytes, each one ended by CR LF. This
  // includes the tab line, the empty line and the last line.
  void saveWritesTheReportBytes() {
    MainWindow& form = *form_;
    // 0xED 0x40 (an NEC duplicate) would come back as 0xFA 0x5C if re-encoded.
    const std::string lines[] = {std::string("\xED\x40 nec"), std::string("a\tb"), std::string(),
                                 Cp932(QStringLiteral("発言集計"))};
    for (const std::string& line : lines) form.Results()->AppendLine(line);
    const QString out = dir_.filePath(QStringLiteral("result.TXT"));
    prompts_->file_answers.enqueue(out);
    form.SaveResult();
    QCOMPARE(prompts_->file_requests.size(), 1);
    const FileDialogRequest& request = prompts_->file_requests[0];
    QCOMPARE(request.title, QStringLiteral("結果の保存"));
    QCOMPARE(request.filters.first(), QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.TXT)"));
    // Four default suffixes, the last one empty, which matches four filters.
    QCOMPARE(request.default_suffixes, (QStringList{"TXT", "LOG", "LST", ""}));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::string expected;
    // Four lines give four CR LF pairs, so the empty third line shows up as two CR LF pairs in a
    // row.
    for (const std::string& line : lines) expected += line + "\r\n";
    QCOMPARE(file.readAll().toStdString(), expected);
    QVERIFY(prompts_->errors.isEmpty());
    // The next dialog starts in the folder of the file saved last.
    prompts_->file_answers.enqueue(QString());
    form.SaveResult();
    QCOMPARE(prompts_->file_requests[1].directory, dir_.path());
  }

  // After editing, only the changed line is re-encoded from its text. Untouched lines keep their
  // original bytes, and a line CP932 cannot hold stops the save.
  void saveEncodesEditedLinesAndRefusesWhatCp932CannotHold() {
    MainWindow& form = *form_;
    form.Results()->AppendLine("\xED\x40");
    form.Results()->AppendLine("keep");
    form.ToggleEditMode();
    ResultView* view = form.Results();
    QVERIFY(view->TextEdit());
    // Appends "漢" to the end of block 0, which turns the first line into an edited one.
    QTextCursor cursor(view->TextEdit()->document()->findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("漢"));
    const QString out = dir_.filePath(QStringLiteral("edited.txt"));
    prompts_->file_answers.enqueue(out);
    form.SaveResult();
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The edited line is encoded from its text; the other keeps its bytes.
    QCOMPARE(file.readAll().toStdString(), std::string("\xFA\x5C") + Cp932(QStringLiteral("漢")) + "\r\nkeep\r\n");
    file.close();

    cursor.insertText(QString::fromUtf8("\xF0\x9F\x98\x80"));  // an emoji
    prompts_->file_answers.enqueue(out);
    form.SaveResult();
    // The refusal names the line, counted from 1. The file must still hold the previous save's
    // bytes, so a refused save leaves an existing file as it was.
    QCOMPARE(prompts_->errors.size(), 1);
    QVERIFY(prompts_->errors[0].startsWith(QStringLiteral("1 行目")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toStdString(), std::string("\xFA\x5C") + Cp932(QStringLiteral("漢")) + "\r\nkeep\r\n");
  }

  // The parent folders do not exist, so creating the file fails. The user gets one error with the
  // path in it.
  void saveToAFileThatCannotBeCreated() {
    MainWindow& form = *form_;
    form.Results()->AppendLine("x");
    const QString out = dir_.filePath(QStringLiteral("no/such/folder/r.txt"));
    prompts_->file_answers.enqueue(out);
    form.SaveResult();
    QCOMPARE(prompts_->errors, QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません").arg(out)});
  }

  // 200000 lines with a status every 1000 lines, 200 status updates in all. The whole run, display
  // included, must finish within 10 seconds. The last line, index 199999, must come through
  // intact.
  void bigReportAppearsQuickly() {
    MainWindow& form = *form_;
    QElapsedTimer timer;
    timer.start();
    form.RunReport([](ReportSink& sink) {
      std::string line;
      for (int i = 0; i < 200000; ++i) {
        line = "00001 ABC12345 97/03/01 00:00 00000  0 title " + std::to_string(i);
        sink.AppendLine(line);
        if (i % 1000 == 0) sink.SetStatus("status");
      }
    });
    QCOMPARE(form.Results()->LineCount(), 200000);
    // The elapsed milliseconds are printed when the check fails, so a slow machine can be told
    // from a hang.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(form.Results()->LineText(199999), QStringLiteral("00001 ABC12345 97/03/01 00:00 00000  0 title 199999"));
  }

  // ------------------------------------------------------------ file list

  void duplicateInAnotherCaseIsNotAdded() {
    // Duplicates are found ignoring case. The first spelling added is the one kept and listed.
    MainWindow& form = *form_;
    QVERIFY(form.AddLogFile(QStringLiteral("/logs/Forum1.LOG")));
    QVERIFY(!form.AddLogFile(QStringLiteral("/logs/forum1.log")));
    QVERIFY(form.AddLogFile(QStringLiteral("/logs/forum2.log")));
    QCOMPARE(form.Files(), (QStringList{"/logs/Forum1.LOG", "/logs/forum2.log"}));
  }

  // b is added first. Dropping c, b, a then adds only c and a, in drop order after b, so the list
  // reads b, c, a and the label reads "  3 Files".
  void droppedFilesAndFolders() {
    MainWindow& form = *form_;
    const QString a = MakeFile(QStringLiteral("d1.log")), b = MakeFile(QStringLiteral("d2.log")),
                  c = MakeFile(QStringLiteral("d3.log"));
    form.AddLogFile(b);
    Drop(Control<QListWidget>(form, "CheckListBox1"), {c, b, a});
    QCOMPARE(form.Files(), (QStringList{b, c, a}));
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  3 Files"));
    // Dropping a folder adds its path as one entry, the fourth, rather than the files inside it.
    Drop(Control<QListWidget>(form, "CheckListBox1"), {dir_.path()});  // a folder comes like a file
    QCOMPARE(form.FileCount(), 4);
    QCOMPARE(form.FileAt(3), dir_.path());

    // With accepting off, a drop adds nothing. After accepting is turned back on and the list is
    // rebuilt by sorting, the same drop adds d as the fifth entry.
    Control<TFileDrop>(form, "FileDrop1")->SetAccept(false);
    const QString d = MakeFile(QStringLiteral("d4.log"));
    Drop(Control<QListWidget>(form, "CheckListBox1"), {d});
    QCOMPARE(form.FileCount(), 4);
    Control<TFileDrop>(form, "FileDrop1")->SetAccept(true);
    form.SortFiles();  // sorting rebuilds the list; drops still work
    Drop(Control<QListWidget>(form, "CheckListBox1"), {d});
    QCOMPARE(form.FileCount(), 5);
  }

  // Removing everything must also clear the record used for duplicate checks, or re-adding
  // "/l/0.log" would be refused.
  void deleteAllLeavesZero() {
    MainWindow& form = *form_;
    for (int i = 0; i < 5; ++i) form.AddLogFile(QStringLiteral("/l/%1.log").arg(i));
    Control<QAction>(form, "DeleteAll1")->trigger();
    QCOMPARE(form.FileCount(), 0);
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  0 Files"));
    QVERIFY(form.AddLogFile(QStringLiteral("/l/0.log")));  // forgotten by the duplicate test too
  }

  // The tick is set on "/l/A.log" at index 1. After the sort that file is at index 0, and the tick
  // must have moved with it.
  void sortKeepsTheTickOnItsFile() {
    MainWindow& form = *form_;
    for (const char* name : {"/l/c.log", "/l/A.log", "/l/b.log"}) form.AddLogFile(QString::fromLatin1(name));
    form.SetTicked(1, true);
    Control<QAction>(form, "Sort1")->trigger();
    // The sort ignores case: "A" comes before "b" and "c".
    QCOMPARE(form.Files(), (QStringList{"/l/A.log", "/l/b.log", "/l/c.log"}));
    QVERIFY(form.TickedAt(0) && !form.TickedAt(1) && !form.TickedAt(2));
    // The duplicate check still works after the sort rebuilt the list.
    QVERIFY(!form.AddLogFile(QStringLiteral("/L/C.LOG")));
  }

  // With both files ticked and no row selected, every selected-entry command does nothing. Untick,
  // remove, the Delete key and Shift+Return leave two ticked files and open nothing.
  void commandsWithoutSelectionChangeNothing() {
    MainWindow& form = *form_;
    form.AddLogFile(QStringLiteral("/l/x.log"));
    form.AddLogFile(QStringLiteral("/l/y.log"));
    form.TickAllFiles();
    Control<QListWidget>(form, "CheckListBox1")->clearSelection();
    form.UntickSelectedFile();
    form.RemoveSelectedFile();
    QTest::keyClick(Control<QListWidget>(form, "CheckListBox1"), Qt::Key_Delete);
    QTest::keyClick(Control<QListWidget>(form, "CheckListBox1"), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(form.FileCount(), 2);
    QVERIFY(form.TickedAt(0) && form.TickedAt(1));
    QVERIFY(prompts_->opened.isEmpty());
  }

  // Only Shift+Return opens the selected file. Plain Return and Ctrl+Shift+Return do not.
  // Afterwards the selected row can be unticked and then removed.
  void selectedEntryCommands() {
    MainWindow& form = *form_;
    for (const char* name : {"/l/x.log", "/l/y.log", "/l/z.log"}) form.AddLogFile(QString::fromLatin1(name));
    form.TickAllFiles();
    Control<QListWidget>(form, "CheckListBox1")->item(1)->setSelected(true);
    QTest::keyClick(Control<QListWidget>(form, "CheckListBox1"), Qt::Key_Return);
    QTest::keyClick(Control<QListWidget>(form, "CheckListBox1"),
                    Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(prompts_->opened.isEmpty());
    QTest::keyClick(Control<QListWidget>(form, "CheckListBox1"), Qt::Key_Return, Qt::ShiftModifier);
    // Row 1 is "/l/y.log", the only selected row.
    QCOMPARE(prompts_->opened, QStringList{"/l/y.log"});
    Control<QAction>(form, "Cancel1")->trigger();
    QVERIFY(form.TickedAt(0) && !form.TickedAt(1) && form.TickedAt(2));
    QTest::keyClick(Control<QListWidget>(form, "CheckListBox1"), Qt::Key_Delete);
    QCOMPARE(form.Files(), (QStringList{"/l/x.log", "/l/z.log"}));
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  2 Files"));
  }

  // The count is right-aligned in four characters. 0 gives "  0 Files", and 1000 fills the width
  // exactly with no padding.
  void thousandEntries() {
    MainWindow& form = *form_;
    for (int i = 0; i < 1000; ++i) form.AddLogFile(QStringLiteral("/logs/f%1.log").arg(i));
    form.UpdateFileCount();
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("1000 Files"));
  }

  // The dialog's answer is added to the list. The next dialog opens in that file's folder. An
  // empty answer is a cancel and adds nothing, so the count stays 1.
  void fileDialogAddsAndRemembersItsFolder() {
    MainWindow& form = *form_;
    const QString file = MakeFile(QStringLiteral("chosen.LOG"));
    prompts_->file_answers.enqueue(file);
    Control<QAction>(form, "F2")->trigger();
    QCOMPARE(form.Files(), QStringList{file});
    QCOMPARE(prompts_->file_requests[0].title, QStringLiteral("ﾛｸﾞﾌｧｲﾙの選択"));
    QCOMPARE(prompts_->file_requests[0].filters.size(), 4);
    prompts_->file_answers.enqueue(QString());
    form.AddFileByDialog();
    QCOMPARE(prompts_->file_requests[1].directory, dir_.path());
    QCOMPARE(form.FileCount(), 1);
  }

  // Of the four handed-over paths only b is new. a is already listed, the missing file is skipped,
  // and the expectation also leaves out the running executable's path.
  void handedOverFilesAreAddedWhenTheyExist() {
    MainWindow& form = *form_;
    const QString a = MakeFile(QStringLiteral("h1.log"));
    form.AddLogFile(a);
    const QString b = MakeFile(QStringLiteral("h2.log"));
    form.AcceptHandedOverFiles({a, b, dir_.filePath(QStringLiteral("missing.log")),
                                QCoreApplication::applicationFilePath()});
    QCOMPARE(form.Files(), (QStringList{a, b}));
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  2 Files"));
  }

  // Builds its own window with command-line arguments instead of using form_. The "-D" switch is
  // taken as an option, not a path. The upper-cased copy of a counts as a duplicate, and the
  // nonexistent path is skipped, leaving one file.
  void commandLineAddsExistingFiles() {
    const QString a = MakeFile(QStringLiteral("c1.log"));
    FakeUserPrompts prompts;
    MainWindow form(prompts, {a, QStringLiteral("-D"), a.toUpper(), dir_.filePath(QStringLiteral("none.log"))});
    QCOMPARE(form.Files(), QStringList{a});
    QVERIFY(form.DelimiterSwitch());
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QStringLiteral("  1 Files"));
  }

  // ----------------------------------------------------- period, help

  void periodMenuItems() {
    // Mode 2 with item 2 ticked gives KikanM as the checked item.
    MainWindow& form = *form_;
    form.Period().Mode = 2;
    form.TickPeriodItem(2);
    // The fake opener stands in for the period window, so KikanD's trigger ends as a cancel. The
    // tick must then stay on the item that matches the current mode.
    form.SetPeriodWindowOpener(std::make_shared<FakePeriodWindowOpener>());
    Control<QAction>(form, "KikanD")->trigger();  // the period window cancelled: the tick stays where it was
    QVERIFY(Control<QAction>(form, "KikanM")->isChecked() && !Control<QAction>(form, "KikanD")->isChecked());
    // Choosing KikanN sets the mode to 0 and puts the label back to "(なし)" without a period
    // window.
    Control<QAction>(form, "KikanN")->trigger();
    QVERIFY(Control<QAction>(form, "KikanN")->isChecked());
    QCOMPARE(form.Period().Mode, 0);
    QCOMPARE(Control<QLabel>(form, "Kikan")->text(), QStringLiteral("(なし)"));
  }

  // The help window opens as a child of the main window. The keyword search hides every entry not
  // containing the search text and leaves at least one visible. Closing the main window hides the
  // help window too.
  void helpContentsAndKeywordIndex() {
    MainWindow& form = *form_;
    Control<QAction>(form, "Help2")->trigger();
    // findChild works because the help window is a QObject child of the main window.
    auto* help = form.findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("ファイルリスト")));
    Control<QAction>(form, "K1")->trigger();
    help->Search()->setText(QStringLiteral("保存"));
    int shown = 0;
    for (int i = 0; i < help->Keywords()->count(); ++i)
      if (!help->Keywords()->item(i)->isHidden()) {
        ++shown;
        QVERIFY(help->Keywords()->item(i)->text().contains(QStringLiteral("保存")));
      }
    QVERIFY(shown >= 1);
    form.close();
    QVERIFY(!help->isVisible());
  }

  // The help window reads as a manual: chapters in its order, captions as
  // the user sees them on the controls, and Escape closes it.
  void helpWindowReadsLikeTheManual() {
    MainWindow& form = *form_;
    Control<QAction>(form, "Help2")->trigger();
    auto* help = form.findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    // The chapter list is found by its object name "Contents". Its entries must appear in exactly
    // this order.
    auto* contents = help->findChild<QListWidget*>(QStringLiteral("Contents"));
    QVERIFY(contents);
    QStringList chapters;
    for (int i = 0; i < contents->count(); ++i) chapters << contents->item(i)->text();
    QCOMPARE(chapters, (QStringList{QStringLiteral("1. 使い方の流れ"), QStringLiteral("2. ファイルリスト"),
                                    QStringLiteral("3. 作業の種類"), QStringLiteral("4. 集計期間とオプション"),
                                    QStringLiteral("5. 結果の表示と保存"), QStringLiteral("6. 起動オプション"),
                                    QStringLiteral("7. コマンドライン版 fenrik-cli"),
                                    QStringLiteral("8. ログを読む")}));
    const QString manual = help->Browser()->toPlainText();
    QVERIFY(manual.contains(QStringLiteral("「実行(G)」")));
    // Control captions are shown without mnemonic ampersands. The whole plain text is printed if
    // one slips through.
    QVERIFY2(!manual.contains(QLatin1Char('&')), qPrintable(manual));
    // The search label is a mnemonic of the search field, not a literal "&".
    bool label_found = false;
    for (QLabel* label : help->findChildren<QLabel*>())
      if (label->text() == QStringLiteral("検索するキーワード(&W)")) {
        label_found = true;
        // A buddy makes the (&W) mnemonic move focus to the search field, which is why the "&" in
        // this caption is not literal text.
        QCOMPARE(label->buddy(), static_cast<QWidget*>(help->Search()));
      }
    QVERIFY(label_found);
    // The Escape key only reaches the help window once it is active.
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
  }

  // ------------------------------------------- the same lines as the CLI

  void reportsMatchTheBatchFrontEnd_data() {
    // One row per report kind and option set. Each row gives the kind, whether the alternative
    // options are turned on, and the command-line arguments that should produce the same report.
    QTest::addColumn<ReportKind>("kind");
    QTest::addColumn<bool>("alternative");  // posts order and all graphs, or BrowseMode
    QTest::addColumn<QStringList>("command");
    QTest::newRow("stats") << ReportKind::kPostStatistics << false << QStringList{"stats"};
    QTest::newRow("stats posts graphs") << ReportKind::kPostStatistics << true
                                        << QStringList{"stats", "--order", "posts", "--graphs", "dmhw"};
    QTest::newRow("titles nifty") << ReportKind::kTitleList << false << QStringList{"titles", "--layout", "nifty"};
    QTest::newRow("titles browse") << ReportKind::kTitleList << true << QStringList{"titles", "--layout", "browse"};
    QTest::newRow("tree nifty") << ReportKind::kTitleTree << false << QStringList{"tree", "--layout", "nifty"};
    QTest::newRow("tree browse") << ReportKind::kTitleTree << true << QStringList{"tree", "--layout", "browse"};
    QTest::newRow("digest") << ReportKind::kDigest << false << QStringList{"digest"};
  }

  // A run over the samples fills the view with exactly the lines fenrik-cli
  // prints for the same options.
  void reportsMatchTheBatchFrontEnd() {
    // Skips unless FENRIK_CLI names the batch program and the sample folder holds logs. The
    // samples are sorted by name, so the window's file order matches the order of the arguments.
    QFETCH(ReportKind, kind);
    QFETCH(bool, alternative);
    QFETCH(QStringList, command);
    const QString cli = qEnvironmentVariable("FENRIK_CLI");
    if (cli.isEmpty()) QSKIP("FENRIK_CLI not set");
    const QDir samples(QString::fromStdString(fenrik::testing_support::SourceDir() + "/samples"));
    QStringList logs;
    for (const QString& name : samples.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
      logs << samples.filePath(name);
    if (logs.isEmpty()) QSKIP("no samples");

    MainWindow& form = *form_;
    for (const QString& log : logs) form.AddLogFile(log);
    form.TickAllFiles();
    // The alternative set turns on SyukeModeS, the four graph options OptD, OptM, OptH and OptW,
    // and both BrowseMode items. This matches "--order posts --graphs dmhw" or "--layout browse"
    // in the row's command.
    if (alternative) {
      Control<QAction>(form, "SyukeModeS")->trigger();
      for (const char* graph : {"OptD", "OptM", "OptH", "OptW"}) Control<QAction>(form, graph)->trigger();
      Control<QAction>(form, "BrowseModeB1")->trigger();
      Control<QAction>(form, "BrowseModeB2")->trigger();
    }
    form.SetKind(kind);
    // The digest reads the clock: both runs must see the same minute.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm"));
    form.RunSelectedReport();
    if (QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm")) != now)
      QSKIP("the clock passed a minute during the run");

    QProcess process;
    process.start(cli, command + QStringList{"--encoding", "cp932", "--now", now} + logs);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QByteArray expected = process.readAllStandardOutput();
    // The batch output ends lines with LF while SaveText ends them with CR LF. The expected bytes
    // are converted before the byte-for-byte compare.
    expected.replace("\n", "\r\n");

    QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join(QLatin1Char('\n'))));
    QCOMPARE(QByteArray::fromStdString(form.Results()->SaveText()), expected);
  }

  // With FENRIK_WINDOW_BENCH_ROOMS naming a folder of logs: the window's post
  // statistics and title tree over all of them, with one job and with the
  // default, best of FENRIK_WINDOW_BENCH_REPEAT runs (5) each; the two
  // outputs must be the same.
  void windowRunSpeed() {
    // Runs only as a benchmark when the folder variable is set. The repeat count defaults to 5. At
    // least two logs are required, so jobs have more than one file to share.
    const QString folder = qEnvironmentVariable("FENRIK_WINDOW_BENCH_ROOMS");
    if (folder.isEmpty()) QSKIP("FENRIK_WINDOW_BENCH_ROOMS not set");
    const int repeat = qEnvironmentVariableIsSet("FENRIK_WINDOW_BENCH_REPEAT")
                           ? qEnvironmentVariableIntValue("FENRIK_WINDOW_BENCH_REPEAT")
                           : 5;
    const QDir rooms(folder);
    MainWindow& form = *form_;
    for (const QString& name : rooms.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
      form.AddLogFile(rooms.filePath(name));
    QVERIFY(form.FileCount() > 1);
    form.TickAllFiles();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int cores = DefaultJobCount();
    for (const auto& [kind, name] :
         {std::pair{ReportKind::kPostStatistics, "post statistics"}, std::pair{ReportKind::kTitleTree, "title tree"}}) {
      form.SetKind(kind);
      // Starts at 1e300 so the first measured time always becomes the best.
      double best[2] = {1e300, 1e300};
      std::string output[2];
      for (int round = 0; round < repeat; ++round) {
        for (int which = 0; which < 2; ++which) {
          // Index 0 runs with one job and index 1 with job count 0, the default. The ratio printed
          // below is the speed-up of the default over a single job.
          form.SetJobCount(which == 0 ? 1 : 0);
          QElapsedTimer timer;
          timer.start();
          form.RunSelectedReport();
          // The run as the user sees it: with the chart window of a post
          // statistics run painted. What is left to paint is done before
          // the next run starts, so that it does not count there.
          if (StatsChartsWindow* charts = form.ChartsWindow()) charts->repaint();
          best[which] = std::min(best[which], timer.nsecsElapsed() / 1e9);
          // The 300 ms wait lets leftover paint work finish before the next timer starts. Each
          // run's SaveText is kept so the one-job and default outputs can be compared.
          QTest::qWait(300);
          output[which] = form.Results()->SaveText();
        }
      }
      QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join(QLatin1Char('\n'))));
      QVERIFY(output[0] == output[1]);
      qInfo("window %s, %d files: 1 job %.3f s, %d jobs %.3f s, %.2fx", name, form.FileCount(), best[0], cores,
            best[1], best[0] / best[1]);
    }
    // Puts the job count back to the default for anything that runs after.
    form.SetJobCount(0);
  }
};

// Creates the QApplication the widgets need and runs every private slot as a test, in declaration
// order.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
