#include "dialogs/period_dialog.h"

#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/cp932_qstring.h"
#include "components/user_prompts.h"
#include "components/window_placement.h"
#include "dialogs/date_picker.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/int_text.h"
#include "logmodel/text_format.h"
#include "reports/number_edit.h"

namespace fenrik {
namespace {

constexpr int kLowestNumber = 1;
constexpr int kHighestNumber = 65000;
const char kFirstNumberFallback[] = "00001";
const char kLastNumberFallback[] = "65000";

QString FiveDigits(int value) { return QString::fromStdString(Format("%.5d", {value})); }


QDate ToQDate(DateTime value) {
  const DateTime::Parts parts = value.parts();
  return QDate(parts.year, parts.month, parts.day);
}

QDateEdit* MakeDatePicker(QWidget* parent, const QString& name, const QString& hint) {
  auto* picker = new DatePicker(parent);
  picker->setObjectName(name);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
  picker->setMinimumDate(QDate(1, 1, 1));
  picker->setMaximumDate(QDate(9999, 12, 31));
  SetWidgetHint(picker, hint);
  return picker;
}

QLineEdit* MakeNumberField(QWidget* parent, const QString& name, const QString& hint) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setInputMask(QStringLiteral("00000;_"));  // five optional digits, '_' shown for a blank
  field->setMaxLength(5);
  SetWidgetHint(field, hint);
  return field;
}

void ApplyExitRule(QLineEdit* field, const char* fallback) {
  const std::string text = NumberFieldText(field).toStdString();
  field->setText(QString::fromStdString(NormaliseNumberEdit(text, fallback)));
}

}  // namespace

void SetWidgetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

void CentreOnWindow(QWidget* window, const QWidget* main_window) {
  if (!main_window) return;
  window->adjustSize();
  PlaceOverOwner(window, main_window);
}

QString NumberFieldText(const QLineEdit* field) {
  QString text = field->displayText();
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

TForm3::TForm3(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("集計期間の指定"));

  DateGroup = new QGroupBox(QStringLiteral("日付指定"), this);
  DateTimePicker1 = MakeDatePicker(DateGroup, QStringLiteral("DateTimePicker1"), QStringLiteral("発言集計の開始年月日"));
  DateTimePicker2 = MakeDatePicker(DateGroup, QStringLiteral("DateTimePicker2"), QStringLiteral("発言集計の終了年月日"));
  auto* dates = new QGridLayout(DateGroup);
  dates->addWidget(DateTimePicker1, 0, 0);
  dates->addWidget(new QLabel(QStringLiteral("から"), DateGroup), 0, 1);
  dates->addWidget(DateTimePicker2, 1, 0);
  dates->addWidget(new QLabel(QStringLiteral("まで"), DateGroup), 1, 1);

  NumberGroup = new QGroupBox(QStringLiteral("番号指定"), this);
  MaskEdit1 = MakeNumberField(NumberGroup, QStringLiteral("MaskEdit1"), QStringLiteral("開始発言番号"));
  MaskEdit2 = MakeNumberField(NumberGroup, QStringLiteral("MaskEdit2"), QStringLiteral("終了発言番号"));
  auto* from_label = new QLabel(QStringLiteral("&FROM"), NumberGroup);
  from_label->setBuddy(MaskEdit1);
  auto* to_label = new QLabel(QStringLiteral("&TO"), NumberGroup);
  to_label->setBuddy(MaskEdit2);
  auto* numbers = new QGridLayout(NumberGroup);
  numbers->addWidget(from_label, 0, 0);
  numbers->addWidget(MaskEdit1, 0, 1);
  numbers->addWidget(to_label, 1, 0);
  numbers->addWidget(MaskEdit2, 1, 1);
  MaskEdit1->installEventFilter(this);
  MaskEdit2->installEventFilter(this);

  BitBtn4 = new QPushButton(QStringLiteral("&Back"), this);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  BitBtn3 = new QPushButton(QStringLiteral("&Foward"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  SetWidgetHint(BitBtn1, QStringLiteral("指定された範囲で設定"));
  BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  connect(BitBtn3, &QPushButton::clicked, this, &TForm3::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TForm3::BitBtn4Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* moves = new QHBoxLayout;
  moves->addWidget(BitBtn4);
  moves->addWidget(BitBtn3);
  auto* closes = new QHBoxLayout;
  closes->addStretch();
  closes->addWidget(BitBtn1);
  closes->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DateGroup);
  layout->addWidget(NumberGroup);
  layout->addLayout(moves);
  layout->addLayout(closes);
  setFixedSize(sizeHint());
  Preset(PeriodWindowPresets{});
}

void TForm3::Preset(const PeriodWindowPresets& presets) {
  DateTimePicker1->setEnabled(presets.date_mode);
  DateTimePicker2->setEnabled(presets.date_mode);
  MaskEdit1->setEnabled(!presets.date_mode);
  MaskEdit2->setEnabled(!presets.date_mode);
  if (presets.first_date) DateTimePicker1->setDate(*presets.first_date);
  if (presets.last_date) DateTimePicker2->setDate(*presets.last_date);
  if (presets.first_number) MaskEdit1->setText(*presets.first_number);
  if (presets.last_number) MaskEdit2->setText(*presets.last_number);
  // Typing starts in the first field of the enabled pair when the window opens.
  if (!isVisible()) (presets.date_mode ? static_cast<QWidget*>(DateTimePicker1) : MaskEdit1)->setFocus();
}

bool TForm3::DateMode() const { return DateTimePicker1->isEnabled(); }

PeriodRange TForm3::Result() const {
  if (DateMode()) {
    return {DateTimePicker1->date().toString(QStringLiteral("yyyy/MM/dd")).toStdString(),
            DateTimePicker2->date().toString(QStringLiteral("yyyy/MM/dd")).toStdString()};
  }
  return {NumberFieldText(MaskEdit1).toStdString(), NumberFieldText(MaskEdit2).toStdString()};
}

void TForm3::BitBtn3Click() {
  if (DateMode())
    MoveDates(true);
  else
    MoveNumbers(true);
}

void TForm3::BitBtn4Click() {
  if (DateMode())
    MoveDates(false);
  else
    MoveNumbers(false);
}

void TForm3::MoveDates(bool forward) {
  const QDate first = DateTimePicker1->date();
  const QDate last = DateTimePicker2->date();
  const qint64 span = first.daysTo(last);
  if (forward) {
    DateTimePicker1->setDate(last.addDays(1));
    DateTimePicker2->setDate(last.addDays(span + 1));
  } else {
    DateTimePicker2->setDate(first.addDays(-1));
    DateTimePicker1->setDate(first.addDays(-span - 1));
  }
}

void TForm3::MoveNumbers(bool forward) {
  int first = 0;
  int last = 0;
  try {
    first = StrToInt(NumberFieldText(MaskEdit1).toStdString());
    last = StrToInt(NumberFieldText(MaskEdit2).toStdString());
  } catch (const FenrikError& error) {
    prompts_.ShowError(this, FromCp932(error.message()));
    return;
  }
  const int span = last - first;
  if (forward) {
    MaskEdit1->setText(last >= kHighestNumber - 2 ? FiveDigits(kHighestNumber - 1) : FiveDigits(last + 1));
    const long long to = static_cast<long long>(last) + span + 1;
    MaskEdit2->setText(to > kHighestNumber ? FiveDigits(kHighestNumber) : FiveDigits(static_cast<int>(to)));
  } else {
    MaskEdit2->setText(first <= kLowestNumber + 1 ? FiveDigits(kLowestNumber + 1) : FiveDigits(first - 1));
    const long long from = static_cast<long long>(first) - span - 1;
    MaskEdit1->setText(from < kLowestNumber ? FiveDigits(kLowestNumber) : FiveDigits(static_cast<int>(from)));
  }
}

void TForm3::MaskEdit1Exit() { ApplyExitRule(MaskEdit1, kFirstNumberFallback); }

void TForm3::MaskEdit2Exit() { ApplyExitRule(MaskEdit2, kLastNumberFallback); }

void TForm3::FormHide() {
  if (!MaskEdit1->isEnabled()) return;
  MaskEdit1Exit();
  MaskEdit2Exit();
}

void TForm3::done(int result) {
  FormHide();
  QDialog::done(result);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Leaving the field for another control, not the window losing focus.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == MaskEdit1) MaskEdit1Exit();
      if (watched == MaskEdit2) MaskEdit2Exit();
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::optional<PeriodRange> ModalPeriodWindowOpener::Open(QWidget* main_window, const PeriodWindowPresets& presets) {
  TForm3 window(prompts_, main_window);
  window.Preset(presets);
  CentreOnWindow(&window, main_window);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.Result();
}

PeriodWindowPresets MakePeriodPresets(const AggregationPeriod& applied, bool date_mode, bool both_pairs,
                                      QDate today) {
  PeriodWindowPresets presets;
  presets.date_mode = date_mode;
  if (date_mode || both_pairs) {
    presets.first_date = applied.DateFrom.empty() ? QDate(1987, 4, 1) : ToQDate(ParseDate(applied.DateFrom));
    presets.last_date = applied.DateTo.empty() ? today : ToQDate(ParseDate(applied.DateTo));
  }
  if (!date_mode || both_pairs) {
    presets.first_number =
        applied.NumFrom.empty() ? QString::fromLatin1(kFirstNumberFallback) : FiveDigits(StrToInt(applied.NumFrom));
    presets.last_number =
        applied.NumTo.empty() ? QString::fromLatin1(kLastNumberFallback) : FiveDigits(StrToInt(applied.NumTo));
  }
  return presets;
}

std::optional<PeriodRange> AskPeriod(PeriodWindowOpener& opener, UserPrompts& prompts, QWidget* main_window,
                                     const AggregationPeriod& applied, bool date_mode, bool both_pairs,
                                     QDate today) {
  PeriodWindowPresets presets;
  try {
    presets = MakePeriodPresets(applied, date_mode, both_pairs, today);
  } catch (const FenrikError& error) {
    prompts.ShowError(main_window, FromCp932(error.message()));
    return std::nullopt;
  }
  return opener.Open(main_window, presets);
}

std::optional<AggregationPeriod> ChoosePeriod(PeriodWindowOpener& opener, UserPrompts& prompts,
                                              QWidget* main_window, const AggregationPeriod& applied, int mode,
                                              QDate today) {
  const bool date_mode = mode == 1;
  auto range = AskPeriod(opener, prompts, main_window, applied, date_mode, true, today);
  if (!range) return std::nullopt;
  AggregationPeriod period = applied;
  if (date_mode) {
    period.DateFrom = range->from;
    period.DateTo = range->to;
  } else {
    period.NumFrom = range->from;
    period.NumTo = range->to;
  }
  period.Mode = mode;
  return period;
}

QString PeriodCaption(const AggregationPeriod& period, PeriodTextForm form) {
  return FromCp932(PeriodText(period, form));
}

QString PeriodCaption(int mode, const std::string& from, const std::string& to, PeriodTextForm form) {
  return FromCp932(PeriodText(mode, from, to, form));
}

}  // namespace fenrik
