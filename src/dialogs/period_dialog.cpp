/*
 * Implements the period window and the helpers around it. MakePeriodPresets turns a stored
 * AggregationPeriod into presets. AskPeriod reports a malformed stored value instead of opening
 * the window, and ModalPeriodWindowOpener runs the window modally and returns its pair on OK.
 * Inside the window one pair, dates or numbers, is enabled at a time; DateMode reads that from the
 * first date picker, and the move buttons and Result follow it. Number fields are normalised by
 * their exit rules when focus moves on and again as the window closes, so Result reads normalised
 * text.
 */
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
#include "components/named_control.h"
#include "components/user_prompts.h"
#include "components/widget_hint.h"
#include "components/window_placement.h"
#include "dialogs/date_picker.h"
#include "dialogs/number_field.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/int_text.h"
#include "logmodel/text_format.h"

namespace fenrik {
namespace {

// Bounds that MoveNumbers clamps its results into.
constexpr int kLowestNumber = 1;
constexpr int kHighestNumber = 65000;
// Presets for empty stored numbers and the fallbacks passed to the exit rules.
const char kFirstNumberFallback[] = "00001";
const char kLastNumberFallback[] = "65000";

// Zero-pads as printf's %.5d does: 7 gives 00007, and 65000 stays 65000.
QString FiveDigits(int value) { return QString::fromStdString(Format("%.5d", {value})); }

QDate ToQDate(DateTime value) {
  const DateTime::Parts parts = value.parts();
  return QDate(parts.year, parts.month, parts.day);
}

QDateEdit* MakeDatePicker(QWidget* parent, const char* name, const QString& hint) {
  auto* picker = Named(new DatePicker(parent), name);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
  picker->setMinimumDate(QDate(1, 1, 1));
  picker->setMaximumDate(QDate(9999, 12, 31));
  SetHint(picker, hint);
  return picker;
}

QLineEdit* MakeNumberField(QWidget* parent, const char* name, const QString& hint) {
  QLineEdit* field = Named(NewNumberField(parent), name);
  SetHint(field, hint);
  return field;
}

}  // namespace

// Without an owner the window keeps its default placement; adjustSize runs first so the placement
// uses the final size.
void CentreOnWindow(QWidget* window, const QWidget* main_window) {
  if (!main_window) return;
  window->adjustSize();
  PlaceOverOwner(window, main_window);
}

PeriodDialog::PeriodDialog(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("集計期間の指定"));

  auto* date_group = new QGroupBox(QStringLiteral("日付指定"), this);
  first_date_ = MakeDatePicker(date_group, "DateTimePicker1", QStringLiteral("発言集計の開始年月日"));
  last_date_ = MakeDatePicker(date_group, "DateTimePicker2", QStringLiteral("発言集計の終了年月日"));
  auto* dates = new QGridLayout(date_group);
  dates->addWidget(first_date_, 0, 0);
  dates->addWidget(new QLabel(QStringLiteral("から"), date_group), 0, 1);
  dates->addWidget(last_date_, 1, 0);
  dates->addWidget(new QLabel(QStringLiteral("まで"), date_group), 1, 1);

  auto* number_group = new QGroupBox(QStringLiteral("番号指定"), this);
  first_number_ = MakeNumberField(number_group, "MaskEdit1", QStringLiteral("開始発言番号"));
  last_number_ = MakeNumberField(number_group, "MaskEdit2", QStringLiteral("終了発言番号"));
  auto* from_label = new QLabel(QStringLiteral("&FROM"), number_group);
  from_label->setBuddy(first_number_);
  auto* to_label = new QLabel(QStringLiteral("&TO"), number_group);
  to_label->setBuddy(last_number_);
  auto* numbers = new QGridLayout(number_group);
  numbers->addWidget(from_label, 0, 0);
  numbers->addWidget(first_number_, 0, 1);
  numbers->addWidget(to_label, 1, 0);
  numbers->addWidget(last_number_, 1, 1);
  // Lets eventFilter see focus leaving either number field.
  first_number_->installEventFilter(this);
  last_number_->installEventFilter(this);

  auto* back_button = Named(new QPushButton(QStringLiteral("&Back"), this), "BitBtn4");
  auto* forward_button = Named(new QPushButton(QStringLiteral("&Foward"), this), "BitBtn3");
  auto* ok_button = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
  ok_button->setDefault(true);
  SetHint(ok_button, QStringLiteral("指定された範囲で設定"));
  auto* cancel_button = Named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");
  connect(forward_button, &QPushButton::clicked, this, &PeriodDialog::MoveForward);
  connect(back_button, &QPushButton::clicked, this, &PeriodDialog::MoveBack);
  connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

  auto* moves = new QHBoxLayout;
  moves->addWidget(back_button);
  moves->addWidget(forward_button);
  auto* closes = new QHBoxLayout;
  closes->addStretch();
  closes->addWidget(ok_button);
  closes->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(date_group);
  layout->addWidget(number_group);
  layout->addLayout(moves);
  layout->addLayout(closes);
  setFixedSize(sizeHint());
  // Default presets give the pairs a consistent enabled state before any caller's Preset.
  Preset(PeriodWindowPresets{});
}

void PeriodDialog::Preset(const PeriodWindowPresets& presets) {
  // Exactly one pair is enabled, which DateMode and everything that branches on it rely on.
  first_date_->setEnabled(presets.date_mode);
  last_date_->setEnabled(presets.date_mode);
  first_number_->setEnabled(!presets.date_mode);
  last_number_->setEnabled(!presets.date_mode);
  // An unset preset leaves the field's current value as it is.
  if (presets.first_date) first_date_->setDate(*presets.first_date);
  if (presets.last_date) last_date_->setDate(*presets.last_date);
  if (presets.first_number) first_number_->setText(*presets.first_number);
  if (presets.last_number) last_number_->setText(*presets.last_number);
  // Typing starts in the first field of the enabled pair when the window opens.
  if (!isVisible()) (presets.date_mode ? static_cast<QWidget*>(first_date_) : first_number_)->setFocus();
}

bool PeriodDialog::DateMode() const { return first_date_->isEnabled(); }

// Dates are returned zero-padded, for example 1997/03/01.
PeriodRange PeriodDialog::Result() const {
  if (DateMode()) {
    return {first_date_->date().toString(QStringLiteral("yyyy/MM/dd")).toStdString(),
            last_date_->date().toString(QStringLiteral("yyyy/MM/dd")).toStdString()};
  }
  return {NumberFieldText(first_number_).toStdString(), NumberFieldText(last_number_).toStdString()};
}

void PeriodDialog::MoveForward() {
  if (DateMode())
    MoveDates(true);
  else
    MoveNumbers(true);
}

void PeriodDialog::MoveBack() {
  if (DateMode())
    MoveDates(false);
  else
    MoveNumbers(false);
}

void PeriodDialog::MoveDates(bool forward) {
  const QDate first = first_date_->date();
  const QDate last = last_date_->date();
  // Days from first to last; a reversed pair gives a negative span.
  const qint64 span = first.daysTo(last);
  // Forward from 1997/03/01 to 1997/03/31 (span 30) gives 1997/04/01 to 1997/04/30. Back from the
  // same pair gives 1997/01/29 to 1997/02/28. Both new dates come from the saved values, so the
  // setter order does not matter.
  if (forward) {
    first_date_->setDate(last.addDays(1));
    last_date_->setDate(last.addDays(span + 1));
  } else {
    last_date_->setDate(first.addDays(-1));
    first_date_->setDate(first.addDays(-span - 1));
  }
}

void PeriodDialog::MoveNumbers(bool forward) {
  int first = 0;
  int last = 0;
  try {
    first = StrToInt(NumberFieldText(first_number_).toStdString());
    last = StrToInt(NumberFieldText(last_number_).toStdString());
  } catch (const FenrikError& error) {
    prompts_.ShowError(this, FromCp932(error.message()));
    return;
  }
  // Forward from 00010 to 00020 (span 10) gives 00021 to 00031. From 64000 to 64999, first becomes
  // 64999 because last is at least 64998, and last + span + 1 = 65999 is capped at 65000.
  const int span = last - first;
  if (forward) {
    first_number_->setText(last >= kHighestNumber - 2 ? FiveDigits(kHighestNumber - 1) : FiveDigits(last + 1));
    // Computed in long long so that adding the span cannot overflow int before the cap.
    const long long to = static_cast<long long>(last) + span + 1;
    last_number_->setText(to > kHighestNumber ? FiveDigits(kHighestNumber) : FiveDigits(static_cast<int>(to)));
  } else {
    // Back from 00010 to 00020 gives last 00009 and from = 10 - 10 - 1 = -1, floored to 00001. The
    // floors keep last at 2 or more and first at 1 or more.
    last_number_->setText(first <= kLowestNumber + 1 ? FiveDigits(kLowestNumber + 1) : FiveDigits(first - 1));
    const long long from = static_cast<long long>(first) - span - 1;
    first_number_->setText(from < kLowestNumber ? FiveDigits(kLowestNumber) : FiveDigits(static_cast<int>(from)));
  }
}

void PeriodDialog::LeaveFirstNumber() { ApplyNumberExitRule(first_number_, kFirstNumberFallback); }

void PeriodDialog::LeaveLastNumber() { ApplyNumberExitRule(last_number_, kLastNumberFallback); }

void PeriodDialog::NormaliseNumbers() {
  // Only the number pair has exit rules, so nothing changes in date mode.
  if (!first_number_->isEnabled()) return;
  LeaveFirstNumber();
  LeaveLastNumber();
}

void PeriodDialog::done(int result) {
  // accept and reject both end here, so the rules run on OK and on Cancel, before exec returns and
  // Result reads the fields.
  NormaliseNumbers();
  QDialog::done(result);
}

bool PeriodDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Leaving the field for another control, not the window losing focus.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Losing focus through window deactivation or a popup leaves the text alone; moving to another
    // control applies the rule.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == first_number_) LeaveFirstNumber();
      if (watched == last_number_) LeaveLastNumber();
    }
  }
  // The event is always passed on, so the field still gets its focus-out.
  return QDialog::eventFilter(watched, event);
}

std::optional<PeriodRange> ModalPeriodWindowOpener::Open(QWidget* main_window, const PeriodWindowPresets& presets) {
  // The window lives on the stack and is gone when Open returns; only the returned pair is kept.
  PeriodDialog window(prompts_, main_window);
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
    // An empty first date presets 1987/04/01 and an empty last date `today`. ParseDate may throw
    // FenrikError, which AskPeriod catches.
    presets.first_date = applied.DateFrom.empty() ? QDate(1987, 4, 1) : ToQDate(ParseDate(applied.DateFrom));
    presets.last_date = applied.DateTo.empty() ? today : ToQDate(ParseDate(applied.DateTo));
  }
  if (!date_mode || both_pairs) {
    // Stored numbers are parsed and re-padded, so "1" presets 00001; empty ones use the fallbacks.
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
    // The opener is never called for a malformed stored value; the caller sees nullopt just as for
    // Cancel.
    prompts.ShowError(main_window, FromCp932(error.message()));
    return std::nullopt;
  }
  return opener.Open(main_window, presets);
}

std::optional<AggregationPeriod> ChoosePeriod(PeriodWindowOpener& opener, UserPrompts& prompts,
                                              QWidget* main_window, const AggregationPeriod& applied, int mode,
                                              QDate today) {
  // Any mode other than 1 edits the number pair.
  const bool date_mode = mode == 1;
  // Both pairs are preset here, unlike in the options window's AskPeriodPair.
  auto range = AskPeriod(opener, prompts, main_window, applied, date_mode, true, today);
  if (!range) return std::nullopt;
  // Copying the applied period keeps the pair of the other mode unchanged.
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
  // Both overloads convert PeriodText's CP932 text into a QString.
  return FromCp932(PeriodText(period, form));
}

QString PeriodCaption(int mode, const std::string& from, const std::string& to, PeriodTextForm form) {
  return FromCp932(PeriodText(mode, from, to, form));
}

}  // namespace fenrik
