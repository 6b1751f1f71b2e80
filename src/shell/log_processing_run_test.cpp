// Log processing from the main window: the processing window filled with
// every listed log, centred and shown modally; LogOut on OK with its checks,
// its busy indication and its lines in the result view.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "dialogs/processing_settings_dialog.h"
#include "shell/main_window.h"
#include "shell/result_view.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"
#include "testing/test_paths.h"

using fenrik::FakeUserPrompts;
using fenrik::MainWindow;
using fenrik::ProcessingSettingsDialog;
using fenrik::testing::Control;
using fenrik::testing::RadioItem;

namespace {

// A missing or unreadable file reads as empty bytes.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns true only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Full path of the named sample log, taken from the test support paths.
QString Sample(const char* name) {
  return QString::fromStdString(fenrik::testing_support::SamplePath(name));
}

}  // namespace

class LogProcessingRunTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<FakeUserPrompts> prompts_;
  std::unique_ptr<MainWindow> form_;
  // Each test gets a fresh temporary folder, so outputs never leak between tests.
  std::unique_ptr<QTemporaryDir> temp_;

  // Runs the processing command; `on_shown` sees the processing window while
  // it is shown modally and closes it. False when the window never opened.
  bool RunProcessingCommand(const std::function<void(ProcessingSettingsDialog&)>& on_shown) {
    bool shown = false;
    // The step is queued before the command is triggered, so it runs once events are processed
    // while the processing window is up. It counts only if the window is both visible and modal.
    QTimer::singleShot(0, form_.get(), [this, &shown, &on_shown] {
      ProcessingSettingsDialog* window = form_->ProcessingWindow();
      if (window == nullptr || !window->isVisible() || !window->isModal()) return;
      shown = true;
      on_shown(*window);
      // If the step left the window open, rejecting it ends the modal run so that trigger can
      // return.
      if (window->isVisible()) window->reject();
    });
    // P1 is the action behind the processing command.
    Control<QAction>(form_, "P1")->trigger();
    return shown;
  }

  // The result view's text as bytes, with lines ending in CRLF as the expected values below show.
  QByteArray ViewText() const { return QByteArray::fromStdString(form_->Results()->SaveText()); }

 private slots:
  void init() {
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    prompts_ = std::make_unique<FakeUserPrompts>();
    form_ = std::make_unique<MainWindow>(*prompts_);
    form_->show();
    // The window must be exposed so that frame geometries are real for the centring checks.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  void cleanup() {
    form_.reset();
    prompts_.reset();
    // The window goes first, then the prompts it was given, then the folder.
    temp_.reset();
  }

  void windowCreatedOnceAtStartUp() {
    ProcessingSettingsDialog* window = form_->ProcessingWindow();
    QVERIFY(window != nullptr);
    QVERIFY(!window->isVisible());
    QVERIFY(RunProcessingCommand([](ProcessingSettingsDialog&) {}));
    // The same pointer after a run shows that the command reuses the window made at start-up.
    QCOMPARE(form_->ProcessingWindow(), window);
  }

  void emptyListStillOpensTheWindow() {
    form_->SetKind(fenrik::ReportKind::kPostStatistics);
    QVERIFY(RunProcessingCommand(
        [](ProcessingSettingsDialog& window) { QCOMPARE(Control<QComboBox>(window, "ComboBox1")->count(), 0); }));
    QCOMPARE(form_->Kind(), fenrik::ReportKind::kLogProcessing);  // the menu item selects the kind, which stays
    // An empty list is not refused: there is no beep and no message.
    QCOMPARE(prompts_->beeps, 0);
    QVERIFY(prompts_->messages.isEmpty());
  }

  void everyEntryTickedOrNotAndCentred() {
    const QString a = Sample("fsample1.log");
    const QString b = Sample("froom3.log");
    QVERIFY(form_->AddLogFile(a));
    QVERIFY(form_->AddLogFile(b));
    // One entry is unticked and one ticked; the checks expect both to be offered in the window.
    form_->SetTicked(0, false);
    form_->SetTicked(1, true);
    // The stale output name must be gone by the time the window shows.
    form_->ProcessingWindow()->SetOutputFile(QStringLiteral("/left/over.log"));
    form_->Results()->AppendLine("previous report");
    QRect main_frame;
    QRect window_frame;
    QVERIFY(RunProcessingCommand([&](ProcessingSettingsDialog& window) {
      QCOMPARE(Control<QComboBox>(window, "ComboBox1")->count(), 2);
      QCOMPARE(Control<QComboBox>(window, "ComboBox1")->itemText(0), a);
      QCOMPARE(Control<QComboBox>(window, "ComboBox1")->itemText(1), b);
      QCOMPARE(window.OutputFile(), QString());
      main_frame = form_->frameGeometry();
      window_frame = window.frameGeometry();
    }));
    // Centring example: a 600-high main frame and a 400-high window put the window's top 100 below
    // the main frame's top.
    QCOMPARE(window_frame.top(), main_frame.top() + (main_frame.height() - window_frame.height()) / 2);
    QCOMPARE(window_frame.left(), main_frame.left() + (main_frame.width() - window_frame.width()) / 2);
    // Cancel runs nothing; the view is not cleared by opening the window.
    QCOMPARE(ViewText(), QByteArray("previous report\r\n"));
  }

  void theThreeChecks_data() {
    QTest::addColumn<int>("input");   // -1: none selected
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("no input") << -1 << QStringLiteral("out.log")
                              << QStringLiteral("入力ﾛｸﾞﾌｧｲﾙ名が指定されていません");
    QTest::newRow("no output") << 0 << QString() << QStringLiteral("出力先が指定されていません");
    QTest::newRow("same file") << 0 << QStringLiteral("=input")
                               << QStringLiteral("入力ログﾌｧｲﾙ名と出力先が同じです");
  }

  void theThreeChecks() {
    QFETCH(int, input);
    QFETCH(QString, output);
    QFETCH(QString, message);
    const QString log = temp_->filePath(QStringLiteral("in.log"));
    QVERIFY(QFile::copy(Sample("fsample1.log"), log));
    // The row "=input" makes the output the input log itself; other names are put in the temporary
    // folder.
    if (output == QLatin1String("=input"))
      output = log;
    else if (!output.isEmpty())
      output = temp_->filePath(output);
    QVERIFY(form_->AddLogFile(log));
    // Minimising during a run is on, so the check can show that a refused run never minimised the
    // window.
    form_->SetMinimizeOptions(true, false);
    form_->Results()->AppendLine("previous report");
    const QString title = form_->ApplicationTitle();
    QVERIFY(RunProcessingCommand([&](ProcessingSettingsDialog& window) {
      // Index -1 leaves no input log selected.
      Control<QComboBox>(window, "ComboBox1")->setCurrentIndex(input);
      window.SetOutputFile(output);
      Control<QPushButton>(window, "BitBtn1")->click();
    }));
    // A refused run beeps once and shows exactly its one message, never an error box.
    QCOMPARE(prompts_->beeps, 1);
    QCOMPARE(prompts_->messages, QStringList({message}));
    QVERIFY(prompts_->errors.isEmpty());
    // Nothing else changed: the view, the window state, the title, the files.
    QCOMPARE(ViewText(), QByteArray("previous report\r\n"));
    QVERIFY(!form_->isMinimized());
    QCOMPARE(form_->ApplicationTitle(), title);
    // No busy cursor is left behind.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The input log is byte-for-byte unchanged.
    QCOMPARE(ReadAll(log), ReadAll(Sample("fsample1.log")));
    if (input >= 0 && !output.isEmpty() && output != log) QVERIFY(!QFile::exists(output));
  }

  // The window and fenrik-cli process write the same file and the same lines.
  void runMatchesTheBatchFrontEnd_data() {
    QTest::addColumn<bool>("by_date");
    QTest::newRow("numbers and every option") << false;
    QTest::newRow("dates") << true;
  }

  void runMatchesTheBatchFrontEnd() {
    QFETCH(bool, by_date);
    // Path to the command-line front end, read from the environment; the test is skipped if it is
    // unset or missing.
    const QString cli = qEnvironmentVariable("FENRIK_CLI");
    if (cli.isEmpty() || !QFile::exists(cli)) QSKIP("FENRIK_CLI does not name fenrik-cli");
    const QString log = Sample(by_date ? "froom3.log" : "fsample1.log");
    const QString window_out = temp_->filePath(QStringLiteral("window.LOG"));
    const QString cli_out = temp_->filePath(QStringLiteral("cli.LOG"));
    // Two logs listed; the run reads the one chosen in the window.
    QVERIFY(form_->AddLogFile(Sample("froom3.log")));
    QVERIFY(form_->AddLogFile(Sample("fsample1.log")));
    form_->Results()->AppendLine("previous report");

    const QDate today = QDate::currentDate();
    QVERIFY(RunProcessingCommand([&](ProcessingSettingsDialog& window) {
      // Index 0 is froom3.log and index 1 is fsample1.log, the order in which they were added.
      Control<QComboBox>(window, "ComboBox1")->setCurrentIndex(by_date ? 0 : 1);
      window.SetOutputFile(window_out);
      if (by_date) {
        RadioItem(window, "RadioGroup2", 1)->click();
        Control<QDateEdit>(window, "DateTimePicker1")->setDate(QDate(1998, 4, 3));
        Control<QDateEdit>(window, "DateTimePicker2")->setDate(QDate(1998, 4, 10));
        Control<QCheckBox>(window, "CheckBox5")->setChecked(true);
      } else {
        Control<QCheckBox>(window, "CheckBox1")->setChecked(true);
        Control<QLineEdit>(window, "MaskEdit1")->setText(QStringLiteral("500"));  // normalised when the window closes
        for (QCheckBox* box : {Control<QCheckBox>(window, "CheckBox2"), Control<QCheckBox>(window, "CheckBox3"),
                               Control<QCheckBox>(window, "CheckBox4"), Control<QCheckBox>(window, "CheckBox7"),
                               Control<QCheckBox>(window, "CheckBox5"), Control<QCheckBox>(window, "CheckBox6")})
          box->setChecked(true);
        RadioItem(window, "RadioGroup1", 1)->click();
        // Numbers 10 to 300, typed zero-padded to five digits as the CLI's --numbers 00010..00300
        // gives them.
        Control<QLineEdit>(window, "MaskEdit2")->setText(QStringLiteral("00010"));
        Control<QLineEdit>(window, "MaskEdit3")->setText(QStringLiteral("00300"));
      }
      Control<QPushButton>(window, "BitBtn1")->click();
    }));
    QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join(u'\n')));
    QVERIFY(prompts_->messages.isEmpty());
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // The CLI's clock is set to 12:00 today so its output can match the window's run, which
    // happened today; the date check after the CLI run fails if midnight passed in between.
    QStringList arguments = {QStringLiteral("process"), QStringLiteral("--encoding"), QStringLiteral("cp932"),
                             QStringLiteral("--crlf"), QStringLiteral("--now"),
                             today.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 12:00"),
                             QStringLiteral("--output"), cli_out};
    if (by_date) {
      arguments << QStringLiteral("--dates") << QStringLiteral("1998/04/03..1998/04/10")
                << QStringLiteral("--recount-comments");
    } else {
      // The window pads MaskEdit1's "500" to five digits, hence "00500" here.
      arguments << QStringLiteral("--align-last") << QStringLiteral("00500") << QStringLiteral("--remove-delimiters")
                << QStringLiteral("--remove-eof") << QStringLiteral("--remove-tabs")
                << QStringLiteral("--trim-line-ends") << QStringLiteral("--recount-comments")
                << QStringLiteral("--skip-deleted") << QStringLiteral("--remove-forum-headers")
                << QStringLiteral("--numbers") << QStringLiteral("00010..00300");
    }
    arguments << log;
    QProcess process;
    process.start(cli, arguments);
    // The CLI gets up to a minute; a timeout fails the test.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray cli_lines = process.readAllStandardOutput();
    QVERIFY(QDate::currentDate() == today);  // the run's date stood still

    const QByteArray written = ReadAll(window_out);
    // Requiring more than 100 lines keeps two empty or near-empty outputs from passing as a match;
    // the first 200 bytes are shown on failure.
    QVERIFY2(written.count('\n') > 100, written.left(200).constData());
    QCOMPARE(written, ReadAll(cli_out));
    // The view holds only this run's lines (output path aside, the same bytes).
    QByteArray view = ViewText();
    // The view names the output file, which differs between the two runs, so the window's path is
    // replaced with the CLI's before comparing.
    view.replace(QFile::encodeName(window_out), QFile::encodeName(cli_out));
    QCOMPARE(view, cli_lines);
  }

  void busyIndicationMinimised_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("stays minimised") << false;
    QTest::newRow("restored when done") << true;
  }

  void busyIndicationMinimised() {
    QFETCH(bool, restore);
    const QString out = temp_->filePath(QStringLiteral("out.LOG"));
    QVERIFY(form_->AddLogFile(Sample("froom3.log")));
    // The window minimises during the run, and `restore` decides whether it comes back afterwards.
    form_->SetMinimizeOptions(true, restore);
    QStringList titles;
    // Every title set during the run is recorded, because the busy title may already be replaced
    // by the time the run returns.
    connect(form_.get(), &QWidget::windowTitleChanged, this, [&titles](const QString& title) { titles << title; });
    QVERIFY(RunProcessingCommand([&](ProcessingSettingsDialog& window) {
      Control<QComboBox>(window, "ComboBox1")->setCurrentIndex(0);
      window.SetOutputFile(out);
      Control<QPushButton>(window, "BitBtn1")->click();
    }));
    QVERIFY(prompts_->errors.isEmpty());
    QVERIFY(titles.contains(QStringLiteral("Fenrik ログを加工出力中...")));
    QCOMPARE(prompts_->beeps, 1);  // the end of a minimised run
    QCOMPARE(form_->isMinimized(), !restore);
    // Left minimised, the window's title shows the finished state.
    if (!restore) QCOMPARE(form_->ApplicationTitle(), MainWindow::DoneTitle());
    QVERIFY(QFile::exists(out));
  }

  void failureShowsTheErrorBoxAndKeepsTheLines() {
    const QString log = temp_->filePath(QStringLiteral("bad.log"));
    // A header whose handle is padded to its 17 columns, then an impossible date.
    QVERIFY(WriteFile(log, "00123/00456 XYZ12345  abc" + QByteArray(14, ' ') + "title\r\n"
                           "(12)   98/02/30 12:34\r\nbody\r\n"));
    const QString out = temp_->filePath(QStringLiteral("out.LOG"));
    // The output holds "kept" beforehand so the check can show that a failed run leaves it
    // untouched.
    QVERIFY(WriteFile(out, "kept"));
    QVERIFY(form_->AddLogFile(log));
    QVERIFY(RunProcessingCommand([&](ProcessingSettingsDialog& window) {
      Control<QComboBox>(window, "ComboBox1")->setCurrentIndex(0);
      window.SetOutputFile(out);
      Control<QPushButton>(window, "BitBtn1")->click();
    }));
    // Exactly one error box is shown for the bad date.
    QCOMPARE(prompts_->errors.size(), 1);
    QVERIFY(prompts_->errors[0].contains(QStringLiteral("は日付または時刻ではありません")));
    // The busy cursor is removed even when the run fails.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Lines written before the failure stay in the view.
    QVERIFY(ViewText().startsWith(QFile::encodeName(log) + " \x82\xf0\r\n"));  // "<input> を"
    QVERIFY(!ViewText().contains("\x8f\x49\x97\xb9"));  // no "終了"
    QCOMPARE(ReadAll(out), QByteArray("kept"));
  }
};

QTEST_MAIN(LogProcessingRunTest)
#include "log_processing_run_test.moc"
