// The log processing window: defaults, enabling rules, the number-edit exit
// rule, the period text, the output choice (dialog and drop), Shift+Enter
// and the log information box.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "dialogs/processing_settings_dialog.h"
#include "logmodel/cp932.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"

using fenrik::FakeUserPrompts;
using fenrik::ProcessingSettingsDialog;
using fenrik::testing::CheckedItem;
using fenrik::testing::Control;
using fenrik::testing::RadioItem;

namespace {

// Goes through UTF-8 in a std::string to reach CP932 bytes. The result is dereferenced without a
// check, so it is only given text CP932 can hold, such as the sample logs and Japanese paths
// below.
QByteArray Cp932(const QString& text) {
  return QByteArray::fromStdString(*fenrik::Utf8ToCp932(text.toStdString()));
}

// True only when the file opens and every byte is written; a short write counts as failure. The
// file closes when `file` leaves scope.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sends a drop of `paths` onto `target`.
bool DropFiles(QWidget* target, const QStringList& paths) {
  // The mime data lives on the stack. sendEvent delivers each event at once, so the data outlives
  // both events.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  // (2, 2) lies inside any target widget. The enter event goes first, as in a real drag, so the
  // target sees the same order it would from the mouse.
  const QPointF point(2, 2);
  QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  // Only the first drop in the drop test checks this result. The later drops check instead that
  // the output path is unchanged.
  return drop.isAccepted();
}

}  // namespace

// init and cleanup give every test function, and every data row, a fresh dialog and a fresh fake
// prompts object, so no control value leaks from one test to the next.
class ProcessingSettingsDialogTest : public QObject {
  Q_OBJECT

 private:
  // Declared before form_, because the dialog keeps a reference to this object for its whole life.
  std::unique_ptr<FakeUserPrompts> prompts_;
  std::unique_ptr<ProcessingSettingsDialog> form_;

  // Shows the window without blocking (as the modal show does, minus the loop).
  void ShowForm() {
    form_->show();
    // The focus checks compare QApplication::focusWidget(), so the window must be the active one
    // before focus moves are asserted.
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Types `keys` into an emptied edit; a blank skips a position, as the
  // cursor keys do. Then moves the focus away, which runs the exit rule.
  void TypeAndLeave(QLineEdit* edit, const QString& keys) {
    // The edit takes the focus first, so that moving it away at the end fires the exit rule.
    edit->setFocus();
    edit->clear();
    edit->setCursorPosition(0);
    for (QChar c : keys) {
      // A blank becomes Right, which passes over a position in the five-position field. The keys
      // "1 2" therefore leave a gap, and the exit rule fills it to give 00102.
      if (c == QLatin1Char(' '))
        QTest::keyClick(edit, Qt::Key_Right);
      else
        QTest::keyClick(edit, c.toLatin1());
    }
    // ComboBox1 (the input list) is enabled in every state, so it can always take the focus away
    // from the edit.
    Control<QComboBox>(form_, "ComboBox1")->setFocus();
  }

 private slots:
  void init() {
    prompts_ = std::make_unique<FakeUserPrompts>();
    form_ = std::make_unique<ProcessingSettingsDialog>(*prompts_);
  }

  // The dialog goes first, while the prompts object it refers to still exists.
  void cleanup() {
    form_.reset();
    prompts_.reset();
  }

  void defaultsAfterCreation() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("FENRIK ログ加工出力 設定"));
    // RadioGroup1 is read back as ForumHeaders and RadioGroup2 as PeriodKind, as
    // settingsSurviveASecondShow shows with item 1 of each.
    QCOMPARE(CheckedItem(form_, "RadioGroup1"), 0);
    QCOMPARE(CheckedItem(form_, "RadioGroup2"), 0);
    QCOMPARE(Control<QLineEdit>(form_, "MaskEdit1")->text(), QStringLiteral("65000"));
    QCOMPARE(Control<QLineEdit>(form_, "MaskEdit2")->text(), QStringLiteral("00001"));
    QCOMPARE(Control<QLineEdit>(form_, "MaskEdit3")->text(), QStringLiteral("65000"));
    QCOMPARE(Control<QDateEdit>(form_, "DateTimePicker1")->date(), QDate::currentDate());
    QCOMPARE(Control<QDateEdit>(form_, "DateTimePicker2")->date(), QDate::currentDate());
    QVERIFY(Control<QDateEdit>(form_, "DateTimePicker1")->calendarPopup());
    QVERIFY(Control<QLineEdit>(form_, "MaskEdit2")->isEnabled());
    QVERIFY(Control<QLineEdit>(form_, "MaskEdit3")->isEnabled());
    QVERIFY(!Control<QDateEdit>(form_, "DateTimePicker1")->isEnabled());
    QVERIFY(!Control<QDateEdit>(form_, "DateTimePicker2")->isEnabled());
    // MaskEdit1 (the last number) starts disabled because CheckBox1 starts unchecked. Period kind
    // 0 enables the two number edits and disables both pickers.
    QVERIFY(!Control<QLineEdit>(form_, "MaskEdit1")->isEnabled());
    for (QCheckBox* box : {Control<QCheckBox>(form_, "CheckBox1"), Control<QCheckBox>(form_, "CheckBox2"),
                           Control<QCheckBox>(form_, "CheckBox3"), Control<QCheckBox>(form_, "CheckBox4"),
                           Control<QCheckBox>(form_, "CheckBox5"), Control<QCheckBox>(form_, "CheckBox6"),
                           Control<QCheckBox>(form_, "CheckBox7")})
      QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    QVERIFY(!form_->WindowShown());

    // Settings() reads the controls directly, so the numbers come through as the edits' texts,
    // zero padding included.
    const fenrik::ProcessingSettings settings = form_->Settings();
    QVERIFY(settings.InputFile.path.empty());
    QVERIFY(settings.OutputFile.path.empty());
    QCOMPARE(settings.LastNumberText, std::string("65000"));
    QCOMPARE(settings.StartNumberText, std::string("00001"));
    QCOMPARE(settings.EndNumberText, std::string("65000"));
    QCOMPARE(settings.PeriodKind, 0);
    QCOMPARE(settings.ForumHeaders, 0);
  }

  void firstShowSetsWindowShownAndPeriodText() {
    ShowForm();
    QVERIFY(form_->WindowShown());
    // The period text is built from MaskEdit2 and MaskEdit3, each with a '#' prefix, and joined by
    // a full-width tilde.
    QCOMPARE(Control<QLabel>(form_, "StaticText2")->text(), QStringLiteral("#00001 ～ #65000"));
    QCOMPARE(QApplication::focusWidget(), Control<QComboBox>(form_, "ComboBox1"));
  }

  void alignEditFollowsCheckBox1() {
    ShowForm();
    QVERIFY(!Control<QLineEdit>(form_, "MaskEdit1")->isEnabled());
    // Once the window has been shown, checking the box both enables MaskEdit1 and moves the focus
    // into it.
    Control<QCheckBox>(form_, "CheckBox1")->click();
    QVERIFY(Control<QLineEdit>(form_, "MaskEdit1")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>(form_, "MaskEdit1"));
    Control<QCheckBox>(form_, "CheckBox1")->click();
    QVERIFY(!Control<QLineEdit>(form_, "MaskEdit1")->isEnabled());
    QVERIFY(!form_->Settings().AlignLastNumber);
  }

  void periodKindSwitchesEditsAndPickers() {
    // Before the first show the focus is left alone.
    RadioItem(form_, "RadioGroup2", 1)->click();
    QVERIFY(Control<QDateEdit>(form_, "DateTimePicker1")->isEnabled());
    QVERIFY(!Control<QLineEdit>(form_, "MaskEdit2")->isEnabled());

    // Back to kind 0, so the first show starts in number mode and the next click is a real change
    // of kind.
    RadioItem(form_, "RadioGroup2", 0)->click();
    ShowForm();
    RadioItem(form_, "RadioGroup2", 1)->click();
    QVERIFY(!Control<QLineEdit>(form_, "MaskEdit2")->isEnabled());
    QVERIFY(!Control<QLineEdit>(form_, "MaskEdit3")->isEnabled());
    QVERIFY(Control<QDateEdit>(form_, "DateTimePicker1")->isEnabled());
    QVERIFY(Control<QDateEdit>(form_, "DateTimePicker2")->isEnabled());
    // After the first show, the date kind moves the focus to the first picker and the number kind
    // moves it to MaskEdit2.
    QCOMPARE(QApplication::focusWidget(), Control<QDateEdit>(form_, "DateTimePicker1"));
    QCOMPARE(form_->Settings().PeriodKind, 1);

    RadioItem(form_, "RadioGroup2", 0)->click();
    QVERIFY(Control<QLineEdit>(form_, "MaskEdit2")->isEnabled());
    QVERIFY(Control<QLineEdit>(form_, "MaskEdit3")->isEnabled());
    QVERIFY(!Control<QDateEdit>(form_, "DateTimePicker1")->isEnabled());
    QVERIFY(!Control<QDateEdit>(form_, "DateTimePicker2")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>(form_, "MaskEdit2"));
  }

  // The date pickers take a date typed as year Tab month Tab day, and the
  // other picker keeps its date.
  void datesAreTypedNaturally() {
    ShowForm();
    RadioItem(form_, "RadioGroup2", 1)->click();
    // The second picker is set first, so the test can check that typing into the first picker
    // leaves it alone.
    Control<QDateEdit>(form_, "DateTimePicker2")->setDate(QDate(2001, 5, 10));
    Control<QDateEdit>(form_, "DateTimePicker1")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Control<QDateEdit>(form_, "DateTimePicker1"), QStringLiteral("1999"));
    QTest::keyClick(Control<QDateEdit>(form_, "DateTimePicker1"), Qt::Key_Tab);
    QTest::keyClicks(Control<QDateEdit>(form_, "DateTimePicker1"), QStringLiteral("12"));
    QTest::keyClick(Control<QDateEdit>(form_, "DateTimePicker1"), Qt::Key_Tab);
    QTest::keyClicks(Control<QDateEdit>(form_, "DateTimePicker1"), QStringLiteral("25"));
    QCOMPARE(Control<QDateEdit>(form_, "DateTimePicker1")->date(), QDate(1999, 12, 25));
    QCOMPARE(Control<QDateEdit>(form_, "DateTimePicker2")->date(), QDate(2001, 5, 10));
    // Dates appear as yy/MM/dd: 1999-12-25 becomes 99/12/25 and 2001-05-10 becomes 01/05/10.
    QCOMPARE(Control<QLabel>(form_, "StaticText2")->text(), QStringLiteral("99/12/25 ～ 01/05/10"));
  }

  void periodTextInBothForms() {
    ShowForm();
    RadioItem(form_, "RadioGroup2", 1)->click();
    Control<QDateEdit>(form_, "DateTimePicker1")->setDate(QDate(1998, 4, 1));
    Control<QDateEdit>(form_, "DateTimePicker2")->setDate(QDate(2001, 5, 10));
    QCOMPARE(Control<QLabel>(form_, "StaticText2")->text(), QStringLiteral("98/04/01 ～ 01/05/10"));
    RadioItem(form_, "RadioGroup2", 0)->click();
    QCOMPARE(Control<QLabel>(form_, "StaticText2")->text(), QStringLiteral("#00001 ～ #65000"));
    // "5" leaves the edit as 00005, and the number text follows at once while kind 0 is chosen.
    TypeAndLeave(Control<QLineEdit>(form_, "MaskEdit3"), QStringLiteral("5"));
    QCOMPARE(Control<QLabel>(form_, "StaticText2")->text(), QStringLiteral("#00001 ～ #00005"));
    // The dates set earlier are still there, so switching back rebuilds the date text from them.
    RadioItem(form_, "RadioGroup2", 1)->click();
    QCOMPARE(Control<QLabel>(form_, "StaticText2")->text(), QStringLiteral("98/04/01 ～ 01/05/10"));

    // Settings carries the dates and the numbers whatever kind is chosen; here EndNumberText is
    // kept while PeriodKind is 1.
    const fenrik::ProcessingSettings settings = form_->Settings();
    QCOMPARE(settings.StartDate, *fenrik::DateTime::FromParts(1998, 4, 1));
    QCOMPARE(settings.EndDate, *fenrik::DateTime::FromParts(2001, 5, 10));
    QCOMPARE(settings.EndNumberText, std::string("00005"));
  }

  void exitRule_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    // Each edit falls back to its own creation value: 65000 for the last and end numbers, 00001
    // for the start number.
    const char* fallbacks[] = {"65000", "00001", "65000"};
    for (int edit = 1; edit <= 3; ++edit) {
      const QString fallback = QString::fromLatin1(fallbacks[edit - 1]);
      // Values 1 to 65000 are padded to five digits, so "12" becomes 00012. Empty, zero and
      // anything above 65000, such as 65001 or 99999, fall back.
      const struct {
        const char* name;
        QString keys;
        QString expected;
      } cases[] = {
          {"12", QStringLiteral("12"), QStringLiteral("00012")},
          {"1 blank 2", QStringLiteral("1 2"), QStringLiteral("00102")},
          {"five digits", QStringLiteral("65000"), QStringLiteral("65000")},
          {"empty", QString(), fallback},
          {"zero", QStringLiteral("00000"), fallback},
          {"above 65000", QStringLiteral("65001"), fallback},
          {"99999", QStringLiteral("99999"), fallback},
      };
      // 3 edits times 7 cases gives 21 rows, named like "MaskEdit2 zero".
      for (const auto& c : cases) QTest::addRow("MaskEdit%d %s", edit, c.name) << edit << c.keys << c.expected;
    }
  }

  void exitRule() {
    QFETCH(int, edit);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    ShowForm();
    // MaskEdit1 follows CheckBox1, so the box is checked to enable it; a disabled edit would take
    // neither the focus nor the keys.
    Control<QCheckBox>(form_, "CheckBox1")->setChecked(true);
    QLineEdit* edits[] = {Control<QLineEdit>(form_, "MaskEdit1"), Control<QLineEdit>(form_, "MaskEdit2"),
                          Control<QLineEdit>(form_, "MaskEdit3")};
    TypeAndLeave(edits[edit - 1], keys);
    QCOMPARE(edits[edit - 1]->text(), expected);
  }

  void hideNormalisesTheThreeEdits() {
    ShowForm();
    Control<QCheckBox>(form_, "CheckBox1")->setChecked(true);
    Control<QLineEdit>(form_, "MaskEdit1")->setText(QStringLiteral("7"));
    Control<QLineEdit>(form_, "MaskEdit2")->setText(QString());
    Control<QLineEdit>(form_, "MaskEdit3")->setText(QStringLiteral("70000"));
    // reject() hides the window, and the hide runs all three exit rules without any focus change:
    // "7" becomes 00007, empty becomes 00001 and 70000 becomes 65000.
    form_->reject();
    QCOMPARE(Control<QLineEdit>(form_, "MaskEdit1")->text(), QStringLiteral("00007"));
    QCOMPARE(Control<QLineEdit>(form_, "MaskEdit2")->text(), QStringLiteral("00001"));
    QCOMPARE(Control<QLineEdit>(form_, "MaskEdit3")->text(), QStringLiteral("65000"));
    const fenrik::ProcessingSettings settings = form_->Settings();
    QCOMPARE(settings.LastNumberText, std::string("00007"));
    QCOMPARE(settings.StartNumberText, std::string("00001"));
  }

  void settingsSurviveASecondShow() {
    form_->PrepareForRun({QStringLiteral("/logs/a.log"), QStringLiteral("/logs/b.log")});
    ShowForm();
    QCOMPARE(Control<QComboBox>(form_, "ComboBox1")->count(), 2);
    // PrepareForRun fills the list but selects nothing, so InputFile() is empty until the user
    // picks an entry.
    QCOMPARE(form_->InputFile(), QString());  // nothing chosen yet
    Control<QComboBox>(form_, "ComboBox1")->setCurrentIndex(1);
    form_->SetOutputFile(QStringLiteral("/out/x.log"));
    Control<QCheckBox>(form_, "CheckBox1")->setChecked(true);
    // "500" leaves the edit as 00500, which the second run must still read.
    TypeAndLeave(Control<QLineEdit>(form_, "MaskEdit1"), QStringLiteral("500"));
    for (QCheckBox* box : {Control<QCheckBox>(form_, "CheckBox2"), Control<QCheckBox>(form_, "CheckBox3"),
                           Control<QCheckBox>(form_, "CheckBox4"), Control<QCheckBox>(form_, "CheckBox5"),
                           Control<QCheckBox>(form_, "CheckBox6"), Control<QCheckBox>(form_, "CheckBox7")})
      box->setChecked(true);
    RadioItem(form_, "RadioGroup1", 1)->click();
    RadioItem(form_, "RadioGroup2", 1)->click();
    Control<QDateEdit>(form_, "DateTimePicker1")->setDate(QDate(1998, 4, 1));
    const fenrik::ProcessingSettings first = form_->Settings();
    QCOMPARE(first.InputFile.path, std::string("/logs/b.log"));
    QCOMPARE(first.OutputFile.path, std::string("/out/x.log"));
    // accept() ends the first run by hiding the window. The dialog itself stays alive, and its
    // controls keep their values for the next show.
    form_->accept();

    // The second PrepareForRun replaces the whole list and empties the output path. Every other
    // control keeps its value.
    form_->PrepareForRun({QStringLiteral("/logs/c.log")});
    ShowForm();
    QCOMPARE(Control<QComboBox>(form_, "ComboBox1")->count(), 1);
    QCOMPARE(Control<QComboBox>(form_, "ComboBox1")->itemText(0), QStringLiteral("/logs/c.log"));
    QCOMPARE(form_->InputFile(), QString());
    QCOMPARE(form_->OutputFile(), QString());
    // CheckBox1 is still checked, so the show's FollowAlignBox step enables MaskEdit1 again.
    QVERIFY(Control<QLineEdit>(form_, "MaskEdit1")->isEnabled());
    // The end picker was never set, so it still holds its creation date, today.
    QCOMPARE(Control<QLabel>(form_, "StaticText2")->text(),
             QStringLiteral("98/04/01 ～ ") + QDate::currentDate().toString(QStringLiteral("yy/MM/dd")));
    const fenrik::ProcessingSettings second = form_->Settings();
    QVERIFY(second.InputFile.path.empty());
    QVERIFY(second.OutputFile.path.empty());
    QVERIFY(second.AlignLastNumber && second.RemoveDelimiters && second.RemoveEof && second.RemoveTabs &&
            second.TrimLineEnds && second.RecountComments && second.SkipDeleted);
    QCOMPARE(second.LastNumberText, std::string("00500"));
    QCOMPARE(second.ForumHeaders, 1);
    QCOMPARE(second.PeriodKind, 1);
    QCOMPARE(second.StartDate, first.StartDate);
  }

  void emptyListLeavesNoInput() {
    // An empty path list gives an empty combo box and an empty input path.
    form_->PrepareForRun({});
    QCOMPARE(Control<QComboBox>(form_, "ComboBox1")->count(), 0);
    QVERIFY(form_->Settings().InputFile.path.empty());
  }

  void pathsBecomeCp932Texts() {
    const QString path = QStringLiteral("/ログ/会議室.LOG");
    const fenrik::FileName name = ProcessingSettingsDialog::ToFileName(path);
    // The path handed to the core is the UTF-8 form of the QString, byte for byte.
    QCOMPARE(QByteArray::fromStdString(name.path), path.toUtf8());
    QCOMPARE(QByteArray::fromStdString(name.text), Cp932(path));
    // A character CP932 cannot hold still gives a text to show.
    const fenrik::FileName odd = ProcessingSettingsDialog::ToFileName(QStringLiteral("/tmp/\u00e9t\u00e9.log"));
    // Each é, which CP932 cannot hold, becomes '?' in the display text, and the conversion still
    // succeeds.
    QCOMPARE(QByteArray::fromStdString(odd.text), QByteArray("/tmp/?t?.log"));
  }

  void dropOnOutputTakesTheFirstPath() {
    // StaticText1 is the output path label. Of the two dropped files, only the first becomes the
    // output.
    QVERIFY(DropFiles(Control<QLabel>(form_, "StaticText1"),
                      {QStringLiteral("/a/first.log"), QStringLiteral("/a/second.log")}));
    QCOMPARE(form_->OutputFile(), QStringLiteral("/a/first.log"));
    // An empty drop changes nothing.
    DropFiles(Control<QLabel>(form_, "StaticText1"), {});
    QCOMPARE(form_->OutputFile(), QStringLiteral("/a/first.log"));
    // Anywhere else in the window a drop does nothing.
    DropFiles(Control<QLabel>(form_, "StaticText2"), {QStringLiteral("/a/other.log")});
    // A drop on the dialog itself is not passed on to the output label.
    DropFiles(form_.get(), {QStringLiteral("/a/other.log")});
    QCOMPARE(form_->OutputFile(), QStringLiteral("/a/first.log"));
  }

  void saveDialogRequestAndAnswer() {
    // The fake answers its requests in order: the first with a path, the second with an empty
    // string, which stands for Cancel.
    prompts_->file_answers << QStringLiteral("/out/dir/result.LOG") << QString();
    Control<QPushButton>(form_, "Button1")->click();
    QCOMPARE(prompts_->file_requests.size(), 1);
    const fenrik::FileDialogRequest first = prompts_->file_requests[0];
    QCOMPARE(first.title, QStringLiteral("加工したﾛｸﾞの出力先の指定"));
    QCOMPARE(first.filters, QStringList({QStringLiteral("(*.LOG)"), QStringLiteral("(*.TXT)"),
                                         QStringLiteral("(*.*)")}));
    QCOMPARE(first.default_suffixes, QStringList({QStringLiteral("LOG"), QStringLiteral("TXT"), QString()}));
    // With no output path and no earlier answer, the save dialog opens in the application's
    // folder.
    QCOMPARE(first.directory, QCoreApplication::applicationDirPath());
    QCOMPARE(form_->OutputFile(), QStringLiteral("/out/dir/result.LOG"));

    // Used before: the folder of the current output; Cancel changes nothing.
    form_->SetOutputFile(QStringLiteral("/elsewhere/x.log"));
    Control<QPushButton>(form_, "Button1")->click();
    QCOMPARE(prompts_->file_requests.size(), 2);
    // With an output path set, the dialog opens in that path's folder.
    QCOMPARE(prompts_->file_requests[1].directory, QStringLiteral("/elsewhere"));
    QCOMPARE(form_->OutputFile(), QStringLiteral("/elsewhere/x.log"));

    // Emptied before a show: the folder the dialog returned last.
    form_->PrepareForRun({});
    Control<QPushButton>(form_, "Button1")->click();
    QCOMPARE(prompts_->file_requests[2].directory, QStringLiteral("/out/dir"));
  }

  void defaultSuffixFollowsTheFilter_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("LOG, bare name") << 0 << QStringLiteral("/o/out") << QStringLiteral("/o/out.LOG");
    QTest::newRow("TXT, bare name") << 1 << QStringLiteral("/o/out") << QStringLiteral("/o/out.TXT");
    QTest::newRow("TXT, own extension") << 1 << QStringLiteral("/o/out.log") << QStringLiteral("/o/out.log");
    QTest::newRow("all, bare name") << 2 << QStringLiteral("/o/out") << QStringLiteral("/o/out");
  }

  void defaultSuffixFollowsTheFilter() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The two lists must match in length for every filter index to have its suffix.
    QCOMPARE(ProcessingSettingsDialog::OutputFilters().size(),
             ProcessingSettingsDialog::OutputDefaultSuffixes().size());
    // A suffix is added only to a name without an extension. The empty suffix of (*.*) leaves a
    // bare name bare.
    QCOMPARE(fenrik::WithDefaultSuffix(typed, ProcessingSettingsDialog::OutputDefaultSuffixes()[filter]), expected);
  }

  void shiftEnterOpensTheSelectedLog() {
    ShowForm();
    // The list is filled while the window is already visible, and it still starts with nothing
    // selected.
    form_->PrepareForRun({QStringLiteral("/logs/a.log"), QStringLiteral("/logs/b.log")});
    // Nothing selected: nothing opens.
    QTest::keyClick(Control<QComboBox>(form_, "ComboBox1"), Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(prompts_->opened.isEmpty());
    Control<QComboBox>(form_, "ComboBox1")->setCurrentIndex(1);
    // An extra Ctrl blocks the open, so only Shift with Return or with keypad Enter counts.
    QTest::keyClick(Control<QComboBox>(form_, "ComboBox1"), Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(prompts_->opened.isEmpty());
    QTest::keyClick(Control<QComboBox>(form_, "ComboBox1"), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClick(Control<QComboBox>(form_, "ComboBox1"), Qt::Key_Return, Qt::ShiftModifier);
    // One path per accepted key: keypad Enter and Return each opened the selected log once.
    QCOMPARE(prompts_->opened, QStringList({QStringLiteral("/logs/b.log"), QStringLiteral("/logs/b.log")}));
    // Return did not reach the dialog's default accept, so the window stays open.
    QVERIFY(form_->isVisible());  // the key did not close the window
  }

  void logInformationBox() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("MES_01.LOG"));
    // Six CR LF lines, with two article header lines (#00123 and #00124) at 12:34 and 13:05, give
    // the counts and ranges checked below.
    const QByteArray log = Cp932(QStringLiteral(
        "- FSAMPLE MES(3):雑談 98/04/01 -\r\n"
        "00123/00456 XYZ12345  ぽち             テストの件\r\n"
        "(12)   98/04/01 12:34\r\n"
        "本文の一行目です。\r\n"
        "00124/00456 XYZ67890  たま             Re: テストの件\r\n"
        "( 3)   98/04/01 13:05  00123へのコメント\r\n"));
    QVERIFY(WriteFile(path, log));
    form_->PrepareForRun({path});

    // Nothing selected: nothing happens.
    Control<QPushButton>(form_, "BitBtn3")->click();
    QCOMPARE(prompts_->beeps, 0);
    QVERIFY(prompts_->messages.isEmpty());

    Control<QComboBox>(form_, "ComboBox1")->setCurrentIndex(0);
    Control<QPushButton>(form_, "BitBtn3")->click();
    QCOMPARE(prompts_->beeps, 1);
    QCOMPARE(prompts_->messages.size(), 1);
    // The size is the file's byte count. Lines, article count, number range and time range follow
    // on their own lines, with the counts right-aligned.
    QCOMPARE(prompts_->messages[0], path + QStringLiteral("\r\n\r\n  LOG File Size : ") +
                                        QString::number(log.size()) +
                                        QStringLiteral(" Byte\r\n"
                                                       "           6 Lines       2 Articles\r\n"
                                                       "    #00123 - #00124 \r\n"
                                                       "    98/04/01 12:34:00 -     98/04/01 13:05:00"));
    QVERIFY(prompts_->errors.isEmpty());
    // The busy cursor set while the file is read must be gone once the box has been shown.
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void logInformationErrors_data() {
    QTest::addColumn<QByteArray>("contents");  // empty: no file at all
    QTest::addColumn<QString>("error");
    // An empty contents value means no file is written, so the path names a file that does not
    // exist.
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("ﾌｧｲﾙが見つかりません");
    // 30 February cannot be parsed. The error quotes the date with a four-digit year and seconds
    // added.
    QTest::newRow("impossible date")
        << Cp932(QStringLiteral("00123/00456 XYZ12345  ぽち             テストの件\r\n"
                                "(12)   98/02/30 12:34\r\n"))
        << QStringLiteral("'1998/02/30 12:34:00' は日付または時刻ではありません");
  }

  void logInformationErrors() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.log"));
    if (!contents.isEmpty()) QVERIFY(WriteFile(path, contents));
    form_->PrepareForRun({path});
    Control<QComboBox>(form_, "ComboBox1")->setCurrentIndex(0);
    Control<QPushButton>(form_, "BitBtn3")->click();
    // Each failure gives exactly one error, with no information box and no beep.
    QCOMPARE(prompts_->errors, QStringList({error}));
    QVERIFY(prompts_->messages.isEmpty());
    QCOMPARE(prompts_->beeps, 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }
};

// QTEST_MAIN creates the application object the widgets need. The moc include is required because
// the test class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(ProcessingSettingsDialogTest)
#include "processing_settings_dialog_test.moc"
