/*
 * Moves values between a StatisticsOptions and the options window's controls. ShowApplied fills
 * the controls and the window's own copy of the period strings. A user's click on a period item,
 * or on the D&ATE or &NUMBER button, asks the period window through AskPeriod. Applied lays the
 * controls back over the stored applied_ value. period_item_ records the last selected period
 * item, so selections made by code and repeat clicks never reopen the period window;
 * RunOptionsWindow runs the whole sequence modally and reads back on OK only.
 */
#include "dialogs/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "components/named_control.h"
#include "components/widget_hint.h"
#include "dialogs/period_dialog.h"

namespace fenrik {
namespace {

// Gives each radio button the id of its position in `items`, so checkedId() and button(id) index
// the list directly; in the ranking group, for example, id 1 is the second label. The group and
// layout are children of `box`.
QButtonGroup* MakeRadioItems(QGroupBox* box, const QStringList& items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

}  // namespace

QString RunButtonHint(bool minimize_while_running) {
  return minimize_while_running ? QStringLiteral("集計を実行します(実行中は最小化する)")
                                : QStringLiteral("集計を実行します(実行中最小化しない)");
}

OptionsDialog::OptionsDialog(PeriodWindowOpener& opener, UserPrompts& prompts, QWidget* main_window, QDate today,
                             QWidget* parent)
    : QDialog(parent), opener_(opener), prompts_(prompts), main_window_(main_window), today_(today) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("発言集計ｵﾌﾟｼｮﾝ設定"));

  // The object names given through Named are the ones the tests look controls up by, so renaming
  // one breaks those lookups.
  auto* order_group = Named(new QGroupBox(QStringLiteral("集計ﾓｰﾄﾞ(&S)"), this), "RadioGroup1");
  order_items_ = MakeRadioItems(order_group, {QStringLiteral("文字数順"), QStringLiteral("発言順")});

  auto* period_group = Named(new QGroupBox(QStringLiteral("期間集計(&P)"), this), "RadioGroup2");
  period_items_ = MakeRadioItems(
      period_group, {QStringLiteral("しない"), QStringLiteral("日付別指定"), QStringLiteral("番号指定")});
  // Only a user's choice of another item opens the period window; the
  // window's own selections go through SelectPeriodItem and open nothing.
  connect(period_items_, &QButtonGroup::idClicked, this, [this](int id) {
    // idClicked fires on user clicks and click() even when the item is already checked, but not on
    // setChecked; this guard makes a repeat click on the selected item do nothing.
    if (id == period_item_) return;
    // Recorded before asking: a Cancel inside ChoosePeriodItem then resets it to 0 through
    // SelectPeriodItem, so clicking the same item again asks again.
    period_item_ = id;
    ChoosePeriodItem(id);
  });

  graph_days_box_ = Named(new QCheckBox(QStringLiteral("日付別集計(&D)"), this), "CheckBox1");
  graph_months_box_ = Named(new QCheckBox(QStringLiteral("月別集計(&M)"), this), "CheckBox2");
  graph_hours_box_ = Named(new QCheckBox(QStringLiteral("時間帯別集計(&H)"), this), "CheckBox3");
  graph_weekdays_box_ = Named(new QCheckBox(QStringLiteral("曜日別集計(&W)"), this), "CheckBox4");
  minimize_box_ = Named(new QCheckBox(QStringLiteral("集計中最小化する"), this), "CheckBox5");
  restore_box_ = Named(new QCheckBox(QStringLiteral("集計終了で元に戻す"), this), "CheckBox6");
  // toggled also fires on setChecked calls that change the state, so ShowApplied can already clear
  // the restore box through this connection.
  connect(minimize_box_, &QCheckBox::toggled, this, &OptionsDialog::FollowMinimizeBox);

  auto* by_date_button = Named(new QPushButton(QStringLiteral("D&ATE"), this), "BitBtn3");
  SetHint(by_date_button, QStringLiteral("集計期間を日付で指定します"));
  auto* by_number_button = Named(new QPushButton(QStringLiteral("&NUMBER"), this), "BitBtn4");
  SetHint(by_number_button, QStringLiteral("集計期間を発言番号で指定します"));
  connect(by_date_button, &QPushButton::clicked, this, &OptionsDialog::ChooseDates);
  connect(by_number_button, &QPushButton::clicked, this, &OptionsDialog::ChooseNumbers);

  period_text_ = Named(new QLabel(this), "StaticText1");
  period_text_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Sized for the widest date caption, so the label fits it before setFixedSize freezes the
  // window.
  period_text_->setMinimumWidth(
      period_text_->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 ～ 0000/00/00 ")));
  SetHint(period_text_, QStringLiteral("集計期間"));

  auto* ok_button = Named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
  ok_button->setDefault(true);
  auto* cancel_button = Named(new QPushButton(QStringLiteral("&Cancel"), this), "BitBtn2");
  connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

  auto* graphs = new QVBoxLayout;
  for (QCheckBox* box : {graph_days_box_, graph_months_box_, graph_hours_box_, graph_weekdays_box_})
    graphs->addWidget(box);
  auto* period_buttons = new QHBoxLayout;
  period_buttons->addWidget(by_date_button);
  period_buttons->addWidget(by_number_button);
  auto* grid = new QGridLayout;
  grid->addWidget(order_group, 0, 0);
  grid->addLayout(graphs, 0, 1);
  grid->addWidget(period_group, 1, 0);
  auto* period_side = new QVBoxLayout;
  period_side->addLayout(period_buttons);
  period_side->addWidget(period_text_);
  period_side->addStretch();
  grid->addLayout(period_side, 1, 1);
  auto* closes = new QHBoxLayout;
  closes->addStretch();
  closes->addWidget(ok_button);
  closes->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(minimize_box_);
  layout->addWidget(restore_box_);
  layout->addLayout(closes);
  setFixedSize(sizeHint());

  // Starting from default options leaves one item checked in each radio group, so checkedId is not
  // -1 before a caller's ShowApplied.
  ShowApplied(StatisticsOptions{});
}

void OptionsDialog::ShowApplied(const StatisticsOptions& applied) {
  applied_ = applied;
  // by_posts selects the second ranking item (id 1), otherwise the first; Applied reverses this
  // with checkedId() != 0.
  order_items_->button(applied.reports.by_posts ? 1 : 0)->setChecked(true);
  // A stored mode other than 0, 1 or 2 acts as none.
  const int mode = applied.reports.period.Mode;
  // A stored mode of 7, for example, selects item 0; Applied later writes the item back as the
  // Mode.
  SelectPeriodItem(mode >= 0 && mode <= 2 ? mode : 0);
  graph_days_box_->setChecked(applied.reports.graph_day);
  graph_months_box_->setChecked(applied.reports.graph_month);
  graph_hours_box_->setChecked(applied.reports.graph_hour);
  graph_weekdays_box_->setChecked(applied.reports.graph_week);
  // The copy changes only through the period window and is read back by Applied for the selected
  // item alone.
  DateFrom = applied.reports.period.DateFrom;
  DateTo = applied.reports.period.DateTo;
  NumFrom = applied.reports.period.NumFrom;
  NumTo = applied.reports.period.NumTo;
  // The minimise box is set first. If it toggles off here, FollowMinimizeBox clears the restore
  // box and the next line can tick it again. RefreshOnShow's FollowMinimizeBox then clears that
  // tick on show.
  minimize_box_->setChecked(applied.minimize_while_running);
  restore_box_->setChecked(applied.restore_when_done);
  restore_box_->setEnabled(applied.minimize_while_running);
}

void OptionsDialog::showEvent(QShowEvent* event) {
  RefreshOnShow();
  QDialog::showEvent(event);
}

void OptionsDialog::RefreshOnShow() {
  // Reads the window's copy, not applied_, in the kOptionsShown form, which differs from the
  // kOptionsReturned form used after the period window closes.
  const int item = PeriodItem();
  if (item == 1)
    period_text_->setText(PeriodCaption(1, DateFrom, DateTo, PeriodTextForm::kOptionsShown));
  else if (item == 2)
    period_text_->setText(PeriodCaption(2, NumFrom, NumTo, PeriodTextForm::kOptionsShown));
  else
    period_text_->setText(PeriodCaption(0, {}, {}, PeriodTextForm::kOptionsShown));
  FollowMinimizeBox();
}

void OptionsDialog::FollowMinimizeBox() {
  if (minimize_box_->isChecked()) {
    restore_box_->setEnabled(true);
  } else {
    restore_box_->setEnabled(false);
    restore_box_->setChecked(false);
  }
}

int OptionsDialog::PeriodItem() const { return period_items_->checkedId(); }

void OptionsDialog::SelectPeriodItem(int index) {
  // setChecked emits no idClicked, so selecting by code opens no period window; index must be 0 to
  // 2, or button() returns null.
  period_items_->button(index)->setChecked(true);
  period_item_ = index;
}

bool OptionsDialog::AskPeriodPair(int item) {
  const bool date_mode = item == 1;
  // Presets come from the applied period, not the window's copy, and with both_pairs false only
  // this item's pair is preset. A malformed stored value makes AskPeriod show the error and return
  // nullopt, taking the Cancel path.
  auto range = AskPeriod(opener_, prompts_, main_window_, applied_.reports.period, date_mode, false, today_);
  if (!range) {
    // Any failure falls back to item none, whichever item was asked for.
    SelectPeriodItem(0);
    period_text_->setText(PeriodCaption(0, {}, {}, PeriodTextForm::kOptionsReturned));
    return false;
  }
  // Only the copy and caption change here; a radio click has already checked its item, and the
  // buttons select theirs only on success.
  if (date_mode) {
    DateFrom = range->from;
    DateTo = range->to;
    period_text_->setText(PeriodCaption(1, DateFrom, DateTo, PeriodTextForm::kOptionsReturned));
  } else {
    NumFrom = range->from;
    NumTo = range->to;
    period_text_->setText(PeriodCaption(2, NumFrom, NumTo, PeriodTextForm::kOptionsReturned));
  }
  return true;
}

void OptionsDialog::ChoosePeriodItem(int index) {
  if (index == 0) {
    period_text_->setText(PeriodCaption(0, {}, {}, PeriodTextForm::kOptionsReturned));
    return;
  }
  AskPeriodPair(index);
}

void OptionsDialog::ChooseDates() {
  // On failure AskPeriodPair has already selected none, so only success needs selecting here.
  if (AskPeriodPair(1)) SelectPeriodItem(1);
}

void OptionsDialog::ChooseNumbers() {
  if (AskPeriodPair(2)) SelectPeriodItem(2);
}

StatisticsOptions OptionsDialog::Applied() const {
  // Starting from applied_ carries through every report option this window does not edit.
  StatisticsOptions options = applied_;
  options.reports.by_posts = order_items_->checkedId() != 0;
  options.reports.graph_day = graph_days_box_->isChecked();
  options.reports.graph_month = graph_months_box_->isChecked();
  options.reports.graph_hour = graph_hours_box_->isChecked();
  options.reports.graph_week = graph_weekdays_box_->isChecked();
  options.minimize_while_running = minimize_box_->isChecked();
  options.restore_when_done = restore_box_->isChecked();
  const int item = PeriodItem();
  // Only the selected item's pair comes from the window's copy. The other pair, and both pairs
  // under none, keep the applied values, so dates chosen before switching to numbers are dropped.
  options.reports.period.Mode = item;
  if (item == 1) {
    options.reports.period.DateFrom = DateFrom;
    options.reports.period.DateTo = DateTo;
  } else if (item == 2) {
    options.reports.period.NumFrom = NumFrom;
    options.reports.period.NumTo = NumTo;
  }
  return options;
}

std::optional<StatisticsOptions> RunOptionsWindow(PeriodWindowOpener& opener, UserPrompts& prompts,
                                                  QWidget* main_window, const StatisticsOptions& applied,
                                                  QDate today) {
  OptionsDialog window(opener, prompts, main_window, today, main_window);
  window.ShowApplied(applied);
  CentreOnWindow(&window, main_window);
  // Any result other than Accepted discards the window's edits.
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.Applied();
}

}  // namespace fenrik
