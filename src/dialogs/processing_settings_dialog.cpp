/*
 * Builds the log-processing settings window and turns its controls into a ProcessingSettings
 * value. The caller fills the input list with PrepareForRun, shows the window and reads Settings
 * after it closes; the output path comes from the browse button or from a file dropped on the path
 * label. A show that the program asks for runs PrepareShow, which brings the last-number field's
 * enabled state, the period caption and the focus into step. A hide that the program asks for runs
 * the number exit rules, so Settings reads normalised numbers after closing. The event filter runs
 * the same rules when focus leaves a number field, and it handles Shift+Enter in the input list.
 */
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
#include "components/named_control.h"
#include "components/user_prompts.h"
#include "components/widget_hint.h"
#include "dialogs/date_picker.h"
#include "dialogs/number_field.h"
#include "logmodel/fenrik_error.h"
#include "reports/log_info.h"

namespace fenrik {
namespace {

// The fallbacks of the exit rule: the last number to align to, and the
// number period's start and end.
constexpr const char* kLastNumberFallback = "65000";
// SetDefaults also uses these as the initial field texts, so a fresh window starts at the full
// span 00001..65000.
constexpr const char* kStartNumberFallback = "00001";
constexpr const char* kEndNumberFallback = "65000";

// The hourglass for as long as it lives.
class WaitCursor {
 public:
  // Qt keeps a stack of override cursors, so each set needs exactly one restore.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { Restore(); }
  // active_ makes this run at most once, so an early Restore followed by the destructor pops only
  // this object's cursor.
  void Restore() {
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

// The width is measured in the current font: six zero digits plus 12 pixels, so the five-digit
// field fits at any font size.
QLineEdit* MakeNumberField(QWidget* parent, const char* name) {
  QLineEdit* field = Named(NewNumberField(parent), name);
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  return field;
}

// The minimum width is the advance of a sample date in the current font plus 48 pixels.
QDateEdit* MakeDatePicker(QWidget* parent, const char* name) {
  auto* picker = Named(new DatePicker(parent), name);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 48);
  return picker;
}

}  // namespace

// BuildControls must come first, because SetDefaults writes into the controls it creates. The
// connections already exist by then, so the changes SetDefaults makes can already fire
// ApplyPeriodKind and SetDatePeriodText.
ProcessingSettingsDialog::ProcessingSettingsDialog(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("Form5"));
  BuildControls();
  SetDefaults();
}

ProcessingSettingsDialog::~ProcessingSettingsDialog() = default;

void ProcessingSettingsDialog::BuildControls() {
  setWindowTitle(QStringLiteral("FENRIK ログ加工出力 設定"));
  // Adds the fixed-size frame hint and removes the context-help button.
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

  auto* layout = new QVBoxLayout(this);

  // Input and output.
  auto* files = new QGridLayout;
  input_list_ = Named(new QComboBox(this), "ComboBox1");
  input_list_->setEditable(false);
  input_list_->setMinimumWidth(360);
  SetHint(input_list_, QStringLiteral("入力ログファイルを選択"));
  // Filtered for Shift+Enter; see eventFilter.
  input_list_->installEventFilter(this);
  auto* input_label = new QLabel(QStringLiteral("入力ログファイル名(&I)"), this);
  input_label->setBuddy(input_list_);
  files->addWidget(input_label, 0, 0, 1, 2);
  files->addWidget(input_list_, 1, 0, 1, 2);

  output_path_ = Named(new QLabel(this), "StaticText1");
  output_path_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  output_path_->setAutoFillBackground(true);
  QPalette white = output_path_->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  output_path_->setPalette(white);
  // Matches the combo box height so the path row is as tall as the input row.
  output_path_->setMinimumHeight(input_list_->sizeHint().height());
  output_path_->setTextFormat(Qt::PlainText);
  SetHint(output_path_, QStringLiteral("加工されたログファイルの出力先 Ｄ＆Ｄでも選択できます"));
  auto* browse_button = Named(new QPushButton(QStringLiteral("参照"), this), "Button1");
  SetHint(browse_button, QStringLiteral("出力先の選択参照"));
  auto* output_label = new QLabel(QStringLiteral("出力先ファイル名(&O)"), this);
  // A label cannot take focus, so the &O shortcut goes to the browse button instead of the path
  // label.
  output_label->setBuddy(browse_button);
  files->addWidget(output_label, 2, 0, 1, 2);
  files->addWidget(output_path_, 3, 0);
  files->addWidget(browse_button, 3, 1);
  files->setColumnStretch(0, 1);
  layout->addLayout(files);

  // Last-number alignment.
  auto* align = new QHBoxLayout;
  align_box_ = Named(new QCheckBox(QStringLiteral("最終発言番号を揃える(&N)"), this), "CheckBox1");
  SetHint(align_box_, QStringLiteral("発言ヘッダの最終発言番号を揃えるかどうか "));
  // Enabled only while align_box_ is checked; FollowAlignBox and PrepareShow keep the two in step.
  last_number_ = MakeNumberField(this, "MaskEdit1");
  SetHint(last_number_, QStringLiteral(
      "揃える最終発言番号(99999/nnnnn 3桁会議室で不正な値の場合は設定に関わらず999となります)"));
  align->addWidget(align_box_);
  align->addSpacing(12);
  align->addWidget(new QLabel(QStringLiteral("99999/"), this));
  align->addWidget(last_number_);
  align->addStretch(1);
  layout->addLayout(align);

  // Clean-ups and the other flags.
  auto* cleanups = new QGroupBox(QStringLiteral("制御ｺｰﾄﾞ等の削除"), this);
  auto* cleanup_row = new QHBoxLayout(cleanups);
  remove_delimiters_box_ = Named(new QCheckBox(QStringLiteral("ﾃﾞﾘﾐﾀ(&D)"), cleanups), "CheckBox2");
  SetHint(remove_delimiters_box_, QStringLiteral("ログファイル中のデリミタを削除して出力"));
  remove_eof_box_ = Named(new QCheckBox(QStringLiteral("&EOF"), cleanups), "CheckBox3");
  SetHint(remove_eof_box_, QStringLiteral("ログファイル中のEOFコードを削除して出力"));
  remove_tabs_box_ = Named(new QCheckBox(QStringLiteral("&TAB"), cleanups), "CheckBox4");
  SetHint(remove_tabs_box_, QStringLiteral("ログファイル中のTABコードを削除して出力"));
  trim_line_ends_box_ = Named(new QCheckBox(QStringLiteral("行末のｽﾍﾟｰｽ(&S)"), cleanups), "CheckBox7");
  SetHint(trim_line_ends_box_, QStringLiteral("ﾛｸﾞﾌｧｲﾙ中の行末の空白文字及び制御文字を削除して出力"));
  for (QCheckBox* box : {remove_delimiters_box_, remove_eof_box_, remove_tabs_box_, trim_line_ends_box_})
    cleanup_row->addWidget(box);
  layout->addWidget(cleanups);

  auto* flags = new QHBoxLayout;
  recount_comments_box_ = Named(new QCheckBox(QStringLiteral("ｺﾒﾝﾄ数の再計算(&R)"), this), "CheckBox5");
  SetHint(recount_comments_box_, QStringLiteral("ログファイルより当該発言への実際のコメント数を再計算して出力"));
  skip_deleted_box_ = Named(new QCheckBox(QStringLiteral("削除発言は出力しない(&X)"), this), "CheckBox6");
  SetHint(skip_deleted_box_, QStringLiteral("発言者削除 SYSOP削除発言は出力しない"));
  flags->addWidget(recount_comments_box_);
  flags->addWidget(skip_deleted_box_);
  flags->addStretch(1);
  layout->addLayout(flags);

  // Forum headers, two columns.
  auto* headers = Named(new QGroupBox(QStringLiteral("会議室ﾍｯﾀﾞを(&H)"), this), "RadioGroup1");
  SetHint(headers, QStringLiteral("MREadコマンドで取得する会議室ヘッダをどうするかの指定"));
  header_items_ = new QButtonGroup(this);
  auto* headers_row = new QHBoxLayout(headers);
  // Ids 0 and 1 are the values Settings stores in ForumHeaders; any other checkedId is stored as
  // 0.
  const QString header_items[] = {QStringLiteral("全て削除しない"), QStringLiteral("全て削除")};
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(header_items[i], headers);
    header_items_->addButton(item, i);
    headers_row->addWidget(item);
  }
  layout->addWidget(headers);

  // Output period.
  auto* period = new QHBoxLayout;
  auto* period_kinds = Named(new QGroupBox(QStringLiteral("期間指定(&P)"), this), "RadioGroup2");
  SetHint(period_kinds, QStringLiteral("出力対象期間の選択"));
  period_kind_items_ = new QButtonGroup(this);
  auto* kinds = new QVBoxLayout(period_kinds);
  // Ids 0 (number) and 1 (date) are the values that PeriodKind returns and ApplyPeriodKind tests.
  const QString kind_items[] = {QStringLiteral("番号"), QStringLiteral("日付")};
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(kind_items[i], period_kinds);
    period_kind_items_->addButton(item, i);
    kinds->addWidget(item);
  }
  period->addWidget(period_kinds);

  auto* ranges = new QGridLayout;
  start_number_ = MakeNumberField(this, "MaskEdit2");
  SetHint(start_number_, QStringLiteral("開始発言番号"));
  end_number_ = MakeNumberField(this, "MaskEdit3");
  SetHint(end_number_, QStringLiteral("終了発言番号"));
  start_date_ = MakeDatePicker(this, "DateTimePicker1");
  SetHint(start_date_, QStringLiteral("開始年月日"));
  end_date_ = MakeDatePicker(this, "DateTimePicker2");
  SetHint(end_date_, QStringLiteral("終了年月日"));
  ranges->addWidget(start_number_, 0, 0);
  ranges->addWidget(new QLabel(QStringLiteral("～"), this), 0, 1);
  ranges->addWidget(end_number_, 0, 2);
  ranges->addWidget(start_date_, 1, 0);
  ranges->addWidget(new QLabel(QStringLiteral("～"), this), 1, 1);
  ranges->addWidget(end_date_, 1, 2);
  period->addLayout(ranges);

  auto* period_column = new QVBoxLayout;
  period_column->addWidget(new QLabel(QStringLiteral("出力対象期間"), this));
  period_text_ = Named(new QLabel(this), "StaticText2");
  period_text_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  period_text_->setTextFormat(Qt::PlainText);
  // Wide enough for the widest number caption in the current font.
  period_text_->setMinimumWidth(period_text_->fontMetrics().horizontalAdvance(QStringLiteral("#00000 ～ #00000")) + 16);
  SetHint(period_text_, QStringLiteral("出力対象の期間 オプションでの設定とは別です"));
  period_column->addWidget(period_text_);
  period_column->addStretch(1);
  period->addLayout(period_column);
  period->addStretch(1);
  layout->addLayout(period);

  // Buttons.
  auto* buttons = new QHBoxLayout;
  auto* info_button = Named(new QPushButton(QStringLiteral("ログの情報表示"), this), "BitBtn3");
  SetHint(info_button, QStringLiteral("ログファイルの各種情報を表示します"));
  // Only OK keeps default status, so Enter in the window accepts rather than pressing the button
  // that last had focus.
  info_button->setAutoDefault(false);
  auto* ok_button = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
  SetHint(ok_button, QStringLiteral("決定"));
  ok_button->setDefault(true);
  auto* cancel_button = Named(new QPushButton(QStringLiteral("キャンセル"), this), "BitBtn2");
  SetHint(cancel_button, QStringLiteral("キャンセル"));
  cancel_button->setAutoDefault(false);
  browse_button->setAutoDefault(false);
  buttons->addWidget(info_button);
  buttons->addStretch(1);
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel_button);
  layout->addLayout(buttons);
  // The window takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The drop target watches the output path label; TakeDroppedOutput uses only the first dropped
  // file.
  auto* output_drop = Named(new TFileDrop(this, &prompts_), "FileDrop1");
  output_drop->SetControl(output_path_);
  connect(output_drop, &TFileDrop::OnFileDrop, this,
          [this](TFileDrop*, int, const QStringList& files, int, int) { TakeDroppedOutput(files); });

  // Leaving a number field runs its exit rule.
  for (QLineEdit* field : {last_number_, start_number_, end_number_}) field->installEventFilter(this);

  connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
  connect(info_button, &QPushButton::clicked, this, &ProcessingSettingsDialog::ShowLogInformation);
  connect(browse_button, &QPushButton::clicked, this, &ProcessingSettingsDialog::ChooseOutputFile);
  connect(align_box_, &QCheckBox::toggled, this, &ProcessingSettingsDialog::FollowAlignBox);
  // idToggled fires for the button turned off as well as the one turned on; acting only on checked
  // runs ApplyPeriodKind once per change.
  connect(period_kind_items_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) ApplyPeriodKind();
  });
  // The caption follows each date change. The setDate calls in SetDefaults pass through here too,
  // and PrepareShow later restores the caption of the chosen kind.
  connect(start_date_, &QDateEdit::dateChanged, this, &ProcessingSettingsDialog::SetDatePeriodText);
  connect(end_date_, &QDateEdit::dateChanged, this, &ProcessingSettingsDialog::SetDatePeriodText);
}

// Puts the window back to its first-use state: headers kept, number period 00001..65000, both
// dates set to today with the pickers disabled, and the listed check boxes cleared.
void ProcessingSettingsDialog::SetDefaults() {
  header_items_->button(0)->setChecked(true);
  period_kind_items_->button(0)->setChecked(true);
  last_number_->setText(QString::fromLatin1(kLastNumberFallback));
  start_number_->setText(QString::fromLatin1(kStartNumberFallback));
  end_number_->setText(QString::fromLatin1(kEndNumberFallback));
  const QDate today = QDate::currentDate();
  start_date_->setDate(today);
  end_date_->setDate(today);
  start_number_->setEnabled(true);
  end_number_->setEnabled(true);
  start_date_->setEnabled(false);
  end_date_->setEnabled(false);
  for (QCheckBox* box : {align_box_, remove_delimiters_box_, remove_eof_box_, remove_tabs_box_,
                         recount_comments_box_, skip_deleted_box_})
    box->setChecked(false);
  last_number_->setEnabled(align_box_->isChecked());
  // While this is false, ApplyPeriodKind changes the enabled fields without moving focus, until
  // PrepareShow sets it.
  window_shown_ = false;
}

// Re-syncs state that may have changed while the window was hidden, then starts focus on the input
// list.
void ProcessingSettingsDialog::PrepareShow() {
  window_shown_ = true;
  last_number_->setEnabled(align_box_->isChecked());
  SetPeriodTextForKind();
  input_list_->setFocus(Qt::OtherFocusReason);
}

// Runs the three exit rules whether or not the fields are enabled, so every number text Settings
// reads has been through its rule.
void ProcessingSettingsDialog::NormaliseNumbers() {
  LeaveLastNumber();
  ApplyNumberExitRule(start_number_, kStartNumberFallback);
  ApplyNumberExitRule(end_number_, kEndNumberFallback);
}

void ProcessingSettingsDialog::FollowAlignBox() {
  last_number_->setEnabled(align_box_->isChecked());
  // Focus moves to the field only when the box turns on, not when it turns off.
  if (align_box_->isChecked()) last_number_->setFocus(Qt::OtherFocusReason);
}

void ProcessingSettingsDialog::LeaveLastNumber() { ApplyNumberExitRule(last_number_, kLastNumberFallback); }

// The caption is rebuilt after the rule, so it shows the normalised text rather than what was
// typed.
void ProcessingSettingsDialog::LeaveStartNumber() {
  ApplyNumberExitRule(start_number_, kStartNumberFallback);
  SetNumberPeriodText();
}

void ProcessingSettingsDialog::LeaveEndNumber() {
  ApplyNumberExitRule(end_number_, kEndNumberFallback);
  SetNumberPeriodText();
}

// Enables the pair of the chosen kind and disables the other. Focus follows only after the window
// has been shown, then the caption switches to the chosen kind.
void ProcessingSettingsDialog::ApplyPeriodKind() {
  const bool by_number = PeriodKind() == 0;
  start_number_->setEnabled(by_number);
  end_number_->setEnabled(by_number);
  start_date_->setEnabled(!by_number);
  end_date_->setEnabled(!by_number);
  if (window_shown_) {
    if (by_number)
      start_number_->setFocus(Qt::OtherFocusReason);
    else
      start_date_->setFocus(Qt::OtherFocusReason);
  }
  SetPeriodTextForKind();
}

// Paired by position with OutputDefaultSuffixes, so *.* pairs with the empty suffix; both lists
// are built once, on first use.
const QStringList& ProcessingSettingsDialog::OutputFilters() {
  static const QStringList filters = {QStringLiteral("(*.LOG)"), QStringLiteral("(*.TXT)"),
                                      QStringLiteral("(*.*)")};
  return filters;
}

const QStringList& ProcessingSettingsDialog::OutputDefaultSuffixes() {
  static const QStringList suffixes = {QStringLiteral("LOG"), QStringLiteral("TXT"), QString()};
  return suffixes;
}

void ProcessingSettingsDialog::ChooseOutputFile() {
  FileDialogRequest request;
  request.title = QStringLiteral("加工したﾛｸﾞの出力先の指定");
  request.filters = OutputFilters();
  request.default_suffixes = OutputDefaultSuffixes();
  // last_dialog_file_ is empty only before the first successful choice, so the first dialog starts
  // in the application's folder.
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
  // An empty result means Cancel, which leaves last_dialog_file_ and the output path unchanged.
  if (chosen.isEmpty()) return;
  last_dialog_file_ = chosen;
  SetOutputFile(chosen);
}

// An empty list is ignored, and from several dropped files only the first is used.
void ProcessingSettingsDialog::TakeDroppedOutput(const QStringList& files) {
  if (files.isEmpty()) return;
  SetOutputFile(files.first());
}

void ProcessingSettingsDialog::ShowLogInformation() {
  const QString input = InputFile();
  // With no log selected, the button does nothing.
  if (input.isEmpty()) return;
  std::vector<std::string> lines;
  try {
    // The hourglass lives inside the try block, so it is restored before the error box appears on
    // failure, and before the message appears on success.
    WaitCursor hourglass;
    lines = LogInformation(ToFileName(input));
  } catch (const FenrikError& error) {
    prompts_.ShowError(this, FromCp932(error.message()));
    return;
  }
  std::string text;
  // Lines are joined with CRLF and no trailing break, then decoded from CP932 as one text.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  prompts_.Beep();
  prompts_.ShowFixedPitchMessage(this, FromCp932(text));
}

void ProcessingSettingsDialog::PrepareForRun(const QStringList& paths) {
  input_list_->clear();
  input_list_->addItems(paths);
  // Index -1 leaves no item selected, so InputFile stays empty until the user picks a log.
  input_list_->setCurrentIndex(-1);
  SetOutputFile(QString());
}

QString ProcessingSettingsDialog::OutputFile() const { return output_path_->text(); }
void ProcessingSettingsDialog::SetOutputFile(const QString& path) { output_path_->setText(path); }

QString ProcessingSettingsDialog::InputFile() const {
  // With no selection the result is empty, whatever currentText holds.
  return input_list_->currentIndex() < 0 ? QString() : input_list_->currentText();
}

// checkedId is -1 when no button is checked; that and any id other than 1 count as number mode.
int ProcessingSettingsDialog::PeriodKind() const { return period_kind_items_->checkedId() == 1 ? 1 : 0; }

// Holds two forms of one path: the bytes that QFile::encodeName gives, and a lossy CP932 text.
FileName ProcessingSettingsDialog::ToFileName(const QString& path) {
  FileName name;
  name.path = QFile::encodeName(path).toStdString();
  name.text = ToCp932Lossy(path);
  return name;
}

// An empty input or output leaves that member unset. Number texts are read raw through
// NumberFieldText, so after hideEvent they carry the exit-rule result. Both period pairs are
// stored whichever kind is chosen.
ProcessingSettings ProcessingSettingsDialog::Settings() const {
  // A date that FromParts rejects becomes a default DateTime.
  auto to_date = [](const QDate& date) {
    return DateTime::FromParts(date.year(), date.month(), date.day()).value_or(DateTime());
  };
  ProcessingSettings settings;
  const QString input = InputFile();
  if (!input.isEmpty()) settings.InputFile = ToFileName(input);
  if (!OutputFile().isEmpty()) settings.OutputFile = ToFileName(OutputFile());
  settings.AlignLastNumber = align_box_->isChecked();
  settings.LastNumberText = NumberFieldText(last_number_).toStdString();
  settings.RemoveDelimiters = remove_delimiters_box_->isChecked();
  settings.RemoveEof = remove_eof_box_->isChecked();
  settings.RemoveTabs = remove_tabs_box_->isChecked();
  settings.TrimLineEnds = trim_line_ends_box_->isChecked();
  settings.RecountComments = recount_comments_box_->isChecked();
  settings.SkipDeleted = skip_deleted_box_->isChecked();
  settings.ForumHeaders = header_items_->checkedId() == 1 ? 1 : 0;
  settings.PeriodKind = PeriodKind();
  settings.StartNumberText = NumberFieldText(start_number_).toStdString();
  settings.EndNumberText = NumberFieldText(end_number_).toStdString();
  settings.StartDate = to_date(start_date_->date());
  settings.EndDate = to_date(end_date_->date());
  return settings;
}

// For example, fields 00001 and 65000 give "#00001 ～ #65000".
void ProcessingSettingsDialog::SetNumberPeriodText() {
  period_text_->setText(QStringLiteral("#") + NumberFieldText(start_number_) + QStringLiteral(" ～ #") +
                        NumberFieldText(end_number_));
}

// Years have two digits: 1997-03-01 to 1997-03-31 shows "97/03/01 ～ 97/03/31".
void ProcessingSettingsDialog::SetDatePeriodText() {
  const QString pattern = QStringLiteral("yy/MM/dd");
  period_text_->setText(start_date_->date().toString(pattern) + QStringLiteral(" ～ ") +
                        end_date_->date().toString(pattern));
}

void ProcessingSettingsDialog::SetPeriodTextForKind() {
  if (PeriodKind() == 0)
    SetNumberPeriodText();
  else
    SetDatePeriodText();
}

void ProcessingSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window; only a
  // show the program asks for runs PrepareShow.
  if (!event->spontaneous()) PrepareShow();
}

void ProcessingSettingsDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Likewise, a hide the program asks for, such as closing, normalises the numbers, but minimising
  // does not.
  if (!event->spontaneous()) NormaliseNumbers();
}

bool ProcessingSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Only a move to another control is an exit; the window losing activation is not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == last_number_) LeaveLastNumber();
      else if (watched == start_number_) LeaveStartNumber();
      else if (watched == end_number_) LeaveEndNumber();
    }
  } else if (watched == input_list_ && event->type() == QEvent::KeyPress) {
    // Shift+Enter opens the selected log with the desktop's application.
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is masked off, so Shift with the keypad Enter matches as well.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::ShiftModifier) {
      if (!InputFile().isEmpty()) prompts_.OpenWithDesktop(InputFile());
      // The key is consumed even when no log is selected, so it does not reach the dialog's
      // default OK button.
      return true;
    }
  }
  // Every other event, including the focus-out handled above, goes on to the normal handling, so
  // the field still loses focus as usual.
  return QDialog::eventFilter(watched, event);
}

}  // namespace fenrik
