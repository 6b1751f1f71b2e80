#include "dialogs/processing_settings_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "components/cp932_qstring.h"
#include "components/file_drop.h"
#include "components/user_prompts.h"
#include "dialogs/date_picker.h"
#include "logmodel/fenrik_error.h"
#include "reports/log_info.h"
#include "reports/number_edit.h"

namespace fenrik {
namespace {

constexpr const char* kMaskEdit1Fallback = "65000";
constexpr const char* kMaskEdit2Fallback = "00001";
constexpr const char* kMaskEdit3Fallback = "65000";

// The hourglass for as long as it lives.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { Restore(); }
  void Restore() {
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};


QLineEdit* NewNumberEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // Five optional digits; an empty position shows "_" and counts as a blank.
  edit->setInputMask(QStringLiteral("00000;_"));
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  return edit;
}

QDateEdit* NewDatePicker(QWidget* parent) {
  auto* picker = new DatePicker(parent);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 48);
  return picker;
}

void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

}  // namespace

TForm5::TForm5(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  BuildControls();
  FormCreate();
}

TForm5::~TForm5() = default;

void TForm5::BuildControls() {
  setWindowTitle(QStringLiteral("FENRIK ログ加工出力 設定"));
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

  auto* layout = new QVBoxLayout(this);

  // Input and output.
  auto* files = new QGridLayout;
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(false);
  ComboBox1->setMinimumWidth(360);
  SetHint(ComboBox1, QStringLiteral("入力ログファイルを選択"));
  ComboBox1->installEventFilter(this);
  auto* input_label = new QLabel(QStringLiteral("入力ログファイル名(&I)"), this);
  input_label->setBuddy(ComboBox1);
  files->addWidget(input_label, 0, 0, 1, 2);
  files->addWidget(ComboBox1, 1, 0, 1, 2);

  StaticText1 = new QLabel(this);
  StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StaticText1->setAutoFillBackground(true);
  QPalette white = StaticText1->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  StaticText1->setPalette(white);
  StaticText1->setMinimumHeight(ComboBox1->sizeHint().height());
  StaticText1->setTextFormat(Qt::PlainText);
  SetHint(StaticText1, QStringLiteral("加工されたログファイルの出力先 Ｄ＆Ｄでも選択できます"));
  Button1 = new QPushButton(QStringLiteral("参照"), this);
  SetHint(Button1, QStringLiteral("出力先の選択参照"));
  auto* output_label = new QLabel(QStringLiteral("出力先ファイル名(&O)"), this);
  output_label->setBuddy(Button1);
  files->addWidget(output_label, 2, 0, 1, 2);
  files->addWidget(StaticText1, 3, 0);
  files->addWidget(Button1, 3, 1);
  files->setColumnStretch(0, 1);
  layout->addLayout(files);

  // Last-number alignment.
  auto* align = new QHBoxLayout;
  CheckBox1 = new QCheckBox(QStringLiteral("最終発言番号を揃える(&N)"), this);
  SetHint(CheckBox1, QStringLiteral("発言ヘッダの最終発言番号を揃えるかどうか "));
  MaskEdit1 = NewNumberEdit(this);
  SetHint(MaskEdit1, QStringLiteral(
      "揃える最終発言番号(99999/nnnnn 3桁会議室で不正な値の場合は設定に関わらず999となります)"));
  align->addWidget(CheckBox1);
  align->addSpacing(12);
  align->addWidget(new QLabel(QStringLiteral("99999/"), this));
  align->addWidget(MaskEdit1);
  align->addStretch(1);
  layout->addLayout(align);

  // Clean-ups and the other flags.
  auto* cleanups = new QGroupBox(QStringLiteral("制御ｺｰﾄﾞ等の削除"), this);
  auto* cleanup_row = new QHBoxLayout(cleanups);
  CheckBox2 = new QCheckBox(QStringLiteral("ﾃﾞﾘﾐﾀ(&D)"), cleanups);
  SetHint(CheckBox2, QStringLiteral("ログファイル中のデリミタを削除して出力"));
  CheckBox3 = new QCheckBox(QStringLiteral("&EOF"), cleanups);
  SetHint(CheckBox3, QStringLiteral("ログファイル中のEOFコードを削除して出力"));
  CheckBox4 = new QCheckBox(QStringLiteral("&TAB"), cleanups);
  SetHint(CheckBox4, QStringLiteral("ログファイル中のTABコードを削除して出力"));
  CheckBox7 = new QCheckBox(QStringLiteral("行末のｽﾍﾟｰｽ(&S)"), cleanups);
  SetHint(CheckBox7, QStringLiteral("ﾛｸﾞﾌｧｲﾙ中の行末の空白文字及び制御文字を削除して出力"));
  for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4, CheckBox7}) cleanup_row->addWidget(box);
  layout->addWidget(cleanups);

  auto* flags = new QHBoxLayout;
  CheckBox5 = new QCheckBox(QStringLiteral("ｺﾒﾝﾄ数の再計算(&R)"), this);
  SetHint(CheckBox5, QStringLiteral("ログファイルより当該発言への実際のコメント数を再計算して出力"));
  CheckBox6 = new QCheckBox(QStringLiteral("削除発言は出力しない(&X)"), this);
  SetHint(CheckBox6, QStringLiteral("発言者削除 SYSOP削除発言は出力しない"));
  flags->addWidget(CheckBox5);
  flags->addWidget(CheckBox6);
  flags->addStretch(1);
  layout->addLayout(flags);

  // Forum headers, two columns.
  RadioGroup1 = new QGroupBox(QStringLiteral("会議室ﾍｯﾀﾞを(&H)"), this);
  SetHint(RadioGroup1, QStringLiteral("MREadコマンドで取得する会議室ヘッダをどうするかの指定"));
  RadioGroup1Items = new QButtonGroup(this);
  auto* headers_row = new QHBoxLayout(RadioGroup1);
  const QString header_items[] = {QStringLiteral("全て削除しない"), QStringLiteral("全て削除")};
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(header_items[i], RadioGroup1);
    RadioGroup1Items->addButton(item, i);
    headers_row->addWidget(item);
  }
  layout->addWidget(RadioGroup1);

  // Output period.
  auto* period = new QHBoxLayout;
  RadioGroup2 = new QGroupBox(QStringLiteral("期間指定(&P)"), this);
  SetHint(RadioGroup2, QStringLiteral("出力対象期間の選択"));
  RadioGroup2Items = new QButtonGroup(this);
  auto* kinds = new QVBoxLayout(RadioGroup2);
  const QString kind_items[] = {QStringLiteral("番号"), QStringLiteral("日付")};
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(kind_items[i], RadioGroup2);
    RadioGroup2Items->addButton(item, i);
    kinds->addWidget(item);
  }
  period->addWidget(RadioGroup2);

  auto* ranges = new QGridLayout;
  MaskEdit2 = NewNumberEdit(this);
  SetHint(MaskEdit2, QStringLiteral("開始発言番号"));
  MaskEdit3 = NewNumberEdit(this);
  SetHint(MaskEdit3, QStringLiteral("終了発言番号"));
  DateTimePicker1 = NewDatePicker(this);
  SetHint(DateTimePicker1, QStringLiteral("開始年月日"));
  DateTimePicker2 = NewDatePicker(this);
  SetHint(DateTimePicker2, QStringLiteral("終了年月日"));
  ranges->addWidget(MaskEdit2, 0, 0);
  ranges->addWidget(new QLabel(QStringLiteral("～"), this), 0, 1);
  ranges->addWidget(MaskEdit3, 0, 2);
  ranges->addWidget(DateTimePicker1, 1, 0);
  ranges->addWidget(new QLabel(QStringLiteral("～"), this), 1, 1);
  ranges->addWidget(DateTimePicker2, 1, 2);
  period->addLayout(ranges);

  auto* period_text = new QVBoxLayout;
  period_text->addWidget(new QLabel(QStringLiteral("出力対象期間"), this));
  StaticText2 = new QLabel(this);
  StaticText2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StaticText2->setTextFormat(Qt::PlainText);
  StaticText2->setMinimumWidth(StaticText2->fontMetrics().horizontalAdvance(QStringLiteral("#00000 ～ #00000")) + 16);
  SetHint(StaticText2, QStringLiteral("出力対象の期間 オプションでの設定とは別です"));
  period_text->addWidget(StaticText2);
  period_text->addStretch(1);
  period->addLayout(period_text);
  period->addStretch(1);
  layout->addLayout(period);

  // Buttons.
  auto* buttons = new QHBoxLayout;
  BitBtn3 = new QPushButton(QStringLiteral("ログの情報表示"), this);
  SetHint(BitBtn3, QStringLiteral("ログファイルの各種情報を表示します"));
  BitBtn3->setAutoDefault(false);
  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  SetHint(BitBtn1, QStringLiteral("決定"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("キャンセル"), this);
  SetHint(BitBtn2, QStringLiteral("キャンセル"));
  BitBtn2->setAutoDefault(false);
  Button1->setAutoDefault(false);
  buttons->addWidget(BitBtn3);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FileDrop1 = new TFileDrop(this, &prompts_);
  FileDrop1->SetControl(StaticText1);
  connect(FileDrop1, &TFileDrop::OnFileDrop, this,
          [this](TFileDrop*, int, const QStringList& files, int, int) { FileDrop1FileDrop(files); });

  // Leaving a number edit runs its exit rule.
  for (QLineEdit* edit : {MaskEdit1, MaskEdit2, MaskEdit3}) edit->installEventFilter(this);

  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm5::BitBtn3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  connect(CheckBox1, &QCheckBox::toggled, this, &TForm5::CheckBox1Click);
  connect(RadioGroup2Items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) RadioGroup2Click();
  });
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TForm5::DateTimePicker1Change);
  connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TForm5::DateTimePicker2Change);
}

void TForm5::FormCreate() {
  RadioGroup1Items->button(0)->setChecked(true);
  RadioGroup2Items->button(0)->setChecked(true);
  MaskEdit1->setText(QString::fromLatin1(kMaskEdit1Fallback));
  MaskEdit2->setText(QString::fromLatin1(kMaskEdit2Fallback));
  MaskEdit3->setText(QString::fromLatin1(kMaskEdit3Fallback));
  const QDate today = QDate::currentDate();
  DateTimePicker1->setDate(today);
  DateTimePicker2->setDate(today);
  MaskEdit2->setEnabled(true);
  MaskEdit3->setEnabled(true);
  DateTimePicker1->setEnabled(false);
  DateTimePicker2->setEnabled(false);
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6}) box->setChecked(false);
  MaskEdit1->setEnabled(CheckBox1->isChecked());
  window_shown_ = false;
}

void TForm5::FormShow() {
  window_shown_ = true;
  MaskEdit1->setEnabled(CheckBox1->isChecked());
  SetPeriodTextForKind();
  ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TForm5::FormHide() {
  MaskEdit1Exit();
  ApplyExitRule(MaskEdit2, kMaskEdit2Fallback);
  ApplyExitRule(MaskEdit3, kMaskEdit3Fallback);
}

void TForm5::CheckBox1Click() {
  MaskEdit1->setEnabled(CheckBox1->isChecked());
  if (CheckBox1->isChecked()) MaskEdit1->setFocus(Qt::OtherFocusReason);
}

void TForm5::MaskEdit1Exit() { ApplyExitRule(MaskEdit1, kMaskEdit1Fallback); }

void TForm5::MaskEdit2Exit() {
  ApplyExitRule(MaskEdit2, kMaskEdit2Fallback);
  SetNumberPeriodText();
}

void TForm5::MaskEdit3Exit() {
  ApplyExitRule(MaskEdit3, kMaskEdit3Fallback);
  SetNumberPeriodText();
}

void TForm5::RadioGroup2Click() {
  const bool by_number = PeriodKind() == 0;
  MaskEdit2->setEnabled(by_number);
  MaskEdit3->setEnabled(by_number);
  DateTimePicker1->setEnabled(!by_number);
  DateTimePicker2->setEnabled(!by_number);
  if (window_shown_) {
    if (by_number)
      MaskEdit2->setFocus(Qt::OtherFocusReason);
    else
      DateTimePicker1->setFocus(Qt::OtherFocusReason);
  }
  SetPeriodTextForKind();
}

void TForm5::DateTimePicker1Change() { SetDatePeriodText(); }
void TForm5::DateTimePicker2Change() { SetDatePeriodText(); }

const QStringList& TForm5::OutputFilters() {
  static const QStringList filters = {QStringLiteral("(*.LOG)"), QStringLiteral("(*.TXT)"),
                                      QStringLiteral("(*.*)")};
  return filters;
}

const QStringList& TForm5::OutputDefaultSuffixes() {
  static const QStringList suffixes = {QStringLiteral("LOG"), QStringLiteral("TXT"), QString()};
  return suffixes;
}

void TForm5::Button1Click() {
  FileDialogRequest request;
  request.title = QStringLiteral("加工したﾛｸﾞの出力先の指定");
  request.filters = OutputFilters();
  request.default_suffixes = OutputDefaultSuffixes();
  if (last_dialog_file_.isEmpty()) {
    request.directory = QCoreApplication::applicationDirPath();
  } else {
    // The folder of the current output; when it is empty, the dialog still
    // remembers the name it returned last and opens there.
    const QString current = OutputFile().isEmpty() ? last_dialog_file_ : OutputFile();
    request.directory = QFileInfo(current).absolutePath();
    request.file_name = QFileInfo(last_dialog_file_).fileName();
  }
  const QString chosen = prompts_.GetSaveFileName(this, request);
  if (chosen.isEmpty()) return;
  last_dialog_file_ = chosen;
  SetOutputFile(chosen);
}

void TForm5::FileDrop1FileDrop(const QStringList& files) {
  if (files.isEmpty()) return;
  SetOutputFile(files.first());
}

void TForm5::BitBtn3Click() {
  const QString input = InputFile();
  if (input.isEmpty()) return;
  std::vector<std::string> lines;
  try {
    WaitCursor hourglass;
    lines = LogInformation(ToFileName(input));
  } catch (const FenrikError& error) {
    prompts_.ShowError(this, FromCp932(error.message()));
    return;
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  prompts_.Beep();
  prompts_.ShowFixedPitchMessage(this, FromCp932(text));
}

void TForm5::PrepareForRun(const QStringList& paths) {
  ComboBox1->clear();
  ComboBox1->addItems(paths);
  ComboBox1->setCurrentIndex(-1);
  SetOutputFile(QString());
}

QString TForm5::OutputFile() const { return StaticText1->text(); }
void TForm5::SetOutputFile(const QString& path) { StaticText1->setText(path); }

QString TForm5::InputFile() const { return ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText(); }

int TForm5::PeriodKind() const { return RadioGroup2Items->checkedId() == 1 ? 1 : 0; }

QString TForm5::EditText(const QLineEdit* edit) {
  QString text = edit->displayText();
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

FileName TForm5::ToFileName(const QString& path) {
  FileName name;
  name.path = QFile::encodeName(path).toStdString();
  name.text = ToCp932Lossy(path);
  return name;
}

ProcessingSettings TForm5::Settings() const {
  auto to_date = [](const QDate& date) {
    return DateTime::FromParts(date.year(), date.month(), date.day()).value_or(DateTime());
  };
  ProcessingSettings settings;
  const QString input = InputFile();
  if (!input.isEmpty()) settings.InputFile = ToFileName(input);
  if (!OutputFile().isEmpty()) settings.OutputFile = ToFileName(OutputFile());
  settings.AlignLastNumber = CheckBox1->isChecked();
  settings.LastNumberText = EditText(MaskEdit1).toStdString();
  settings.RemoveDelimiters = CheckBox2->isChecked();
  settings.RemoveEof = CheckBox3->isChecked();
  settings.RemoveTabs = CheckBox4->isChecked();
  settings.TrimLineEnds = CheckBox7->isChecked();
  settings.RecountComments = CheckBox5->isChecked();
  settings.SkipDeleted = CheckBox6->isChecked();
  settings.ForumHeaders = RadioGroup1Items->checkedId() == 1 ? 1 : 0;
  settings.PeriodKind = PeriodKind();
  settings.StartNumberText = EditText(MaskEdit2).toStdString();
  settings.EndNumberText = EditText(MaskEdit3).toStdString();
  settings.StartDate = to_date(DateTimePicker1->date());
  settings.EndDate = to_date(DateTimePicker2->date());
  return settings;
}

void TForm5::SetNumberPeriodText() {
  StaticText2->setText(QStringLiteral("#") + EditText(MaskEdit2) + QStringLiteral(" ～ #") + EditText(MaskEdit3));
}

void TForm5::SetDatePeriodText() {
  const QString pattern = QStringLiteral("yy/MM/dd");
  StaticText2->setText(DateTimePicker1->date().toString(pattern) + QStringLiteral(" ～ ") +
                       DateTimePicker2->date().toString(pattern));
}

void TForm5::SetPeriodTextForKind() {
  if (PeriodKind() == 0)
    SetNumberPeriodText();
  else
    SetDatePeriodText();
}

void TForm5::ApplyExitRule(QLineEdit* edit, const char* fallback) {
  const std::string normalised = NormaliseNumberEdit(EditText(edit).toStdString(), fallback);
  edit->setText(QString::fromStdString(normalised));
}

void TForm5::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm5::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Only a move to another control is an exit; the window losing activation is not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == MaskEdit1) MaskEdit1Exit();
      else if (watched == MaskEdit2) MaskEdit2Exit();
      else if (watched == MaskEdit3) MaskEdit3Exit();
    }
  } else if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
    // Shift+Enter opens the selected log with the desktop's application.
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::ShiftModifier) {
      if (!InputFile().isEmpty()) prompts_.OpenWithDesktop(InputFile());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace fenrik
