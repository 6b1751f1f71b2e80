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

#include "dialogs/period_dialog.h"

namespace fenrik {
namespace {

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

QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

QString RunButtonHint(bool minimize_while_running) {
  return minimize_while_running ? QStringLiteral("集計を実行します(実行中は最小化する)")
                                : QStringLiteral("集計を実行します(実行中最小化しない)");
}

TForm4::TForm4(PeriodWindowOpener& opener, UserPrompts& prompts, QWidget* main_window, QDate today,
               QWidget* parent)
    : QDialog(parent), opener_(opener), prompts_(prompts), main_window_(main_window), today_(today) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("発言集計ｵﾌﾟｼｮﾝ設定"));

  RadioGroup1 = new QGroupBox(QStringLiteral("集計ﾓｰﾄﾞ(&S)"), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1Items = MakeRadioItems(RadioGroup1, {QStringLiteral("文字数順"), QStringLiteral("発言順")});

  RadioGroup2 = new QGroupBox(QStringLiteral("期間集計(&P)"), this);
  RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
  RadioGroup2Items = MakeRadioItems(
      RadioGroup2, {QStringLiteral("しない"), QStringLiteral("日付別指定"), QStringLiteral("番号指定")});
  // Only a user's choice of another item opens the period window; the
  // window's own selections go through SelectPeriodItem and open nothing.
  connect(RadioGroup2Items, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == period_item_) return;
    period_item_ = id;
    RadioGroup2Click(id);
  });

  CheckBox1 = MakeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("日付別集計(&D)"));
  CheckBox2 = MakeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("月別集計(&M)"));
  CheckBox3 = MakeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("時間帯別集計(&H)"));
  CheckBox4 = MakeCheckBox(this, QStringLiteral("CheckBox4"), QStringLiteral("曜日別集計(&W)"));
  CheckBox5 = MakeCheckBox(this, QStringLiteral("CheckBox5"), QStringLiteral("集計中最小化する"));
  CheckBox6 = MakeCheckBox(this, QStringLiteral("CheckBox6"), QStringLiteral("集計終了で元に戻す"));
  connect(CheckBox5, &QCheckBox::toggled, this, &TForm4::CheckBox5Click);

  BitBtn3 = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("D&ATE"));
  SetWidgetHint(BitBtn3, QStringLiteral("集計期間を日付で指定します"));
  BitBtn4 = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("&NUMBER"));
  SetWidgetHint(BitBtn4, QStringLiteral("集計期間を発言番号で指定します"));
  connect(BitBtn3, &QPushButton::clicked, this, &TForm4::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TForm4::BitBtn4Click);

  StaticText1 = new QLabel(this);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StaticText1->setMinimumWidth(StaticText1->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 ～ 0000/00/00 ")));
  SetWidgetHint(StaticText1, QStringLiteral("集計期間"));

  BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&OK"));
  BitBtn1->setDefault(true);
  BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Cancel"));
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* graphs = new QVBoxLayout;
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) graphs->addWidget(box);
  auto* period_buttons = new QHBoxLayout;
  period_buttons->addWidget(BitBtn3);
  period_buttons->addWidget(BitBtn4);
  auto* grid = new QGridLayout;
  grid->addWidget(RadioGroup1, 0, 0);
  grid->addLayout(graphs, 0, 1);
  grid->addWidget(RadioGroup2, 1, 0);
  auto* period_side = new QVBoxLayout;
  period_side->addLayout(period_buttons);
  period_side->addWidget(StaticText1);
  period_side->addStretch();
  grid->addLayout(period_side, 1, 1);
  auto* closes = new QHBoxLayout;
  closes->addStretch();
  closes->addWidget(BitBtn1);
  closes->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(CheckBox5);
  layout->addWidget(CheckBox6);
  layout->addLayout(closes);
  setFixedSize(sizeHint());

  FormCreate(StatisticsOptions{});
}

void TForm4::FormCreate(const StatisticsOptions& applied) {
  applied_ = applied;
  RadioGroup1Items->button(applied.reports.by_posts ? 1 : 0)->setChecked(true);
  // A stored mode other than 0, 1 or 2 acts as none.
  const int mode = applied.reports.period.Mode;
  SelectPeriodItem(mode >= 0 && mode <= 2 ? mode : 0);
  CheckBox1->setChecked(applied.reports.graph_day);
  CheckBox2->setChecked(applied.reports.graph_month);
  CheckBox3->setChecked(applied.reports.graph_hour);
  CheckBox4->setChecked(applied.reports.graph_week);
  DateFrom = applied.reports.period.DateFrom;
  DateTo = applied.reports.period.DateTo;
  NumFrom = applied.reports.period.NumFrom;
  NumTo = applied.reports.period.NumTo;
  CheckBox5->setChecked(applied.minimize_while_running);
  CheckBox6->setChecked(applied.restore_when_done);
  CheckBox6->setEnabled(applied.minimize_while_running);
}

void TForm4::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TForm4::FormShow() {
  const int item = PeriodItem();
  if (item == 1)
    StaticText1->setText(PeriodCaption(1, DateFrom, DateTo, PeriodTextForm::kOptionsShown));
  else if (item == 2)
    StaticText1->setText(PeriodCaption(2, NumFrom, NumTo, PeriodTextForm::kOptionsShown));
  else
    StaticText1->setText(PeriodCaption(0, {}, {}, PeriodTextForm::kOptionsShown));
  CheckBox5Click();
}

void TForm4::CheckBox5Click() {
  if (CheckBox5->isChecked()) {
    CheckBox6->setEnabled(true);
  } else {
    CheckBox6->setEnabled(false);
    CheckBox6->setChecked(false);
  }
}

int TForm4::PeriodItem() const { return RadioGroup2Items->checkedId(); }

void TForm4::SelectPeriodItem(int index) {
  RadioGroup2Items->button(index)->setChecked(true);
  period_item_ = index;
}

bool TForm4::AskPeriodPair(int item) {
  const bool date_mode = item == 1;
  auto range = AskPeriod(opener_, prompts_, main_window_, applied_.reports.period, date_mode, false, today_);
  if (!range) {
    SelectPeriodItem(0);
    StaticText1->setText(PeriodCaption(0, {}, {}, PeriodTextForm::kOptionsReturned));
    return false;
  }
  if (date_mode) {
    DateFrom = range->from;
    DateTo = range->to;
    StaticText1->setText(PeriodCaption(1, DateFrom, DateTo, PeriodTextForm::kOptionsReturned));
  } else {
    NumFrom = range->from;
    NumTo = range->to;
    StaticText1->setText(PeriodCaption(2, NumFrom, NumTo, PeriodTextForm::kOptionsReturned));
  }
  return true;
}

void TForm4::RadioGroup2Click(int index) {
  if (index == 0) {
    StaticText1->setText(PeriodCaption(0, {}, {}, PeriodTextForm::kOptionsReturned));
    return;
  }
  AskPeriodPair(index);
}

void TForm4::BitBtn3Click() {
  if (AskPeriodPair(1)) SelectPeriodItem(1);
}

void TForm4::BitBtn4Click() {
  if (AskPeriodPair(2)) SelectPeriodItem(2);
}

StatisticsOptions TForm4::Applied() const {
  StatisticsOptions options = applied_;
  options.reports.by_posts = RadioGroup1Items->checkedId() != 0;
  options.reports.graph_day = CheckBox1->isChecked();
  options.reports.graph_month = CheckBox2->isChecked();
  options.reports.graph_hour = CheckBox3->isChecked();
  options.reports.graph_week = CheckBox4->isChecked();
  options.minimize_while_running = CheckBox5->isChecked();
  options.restore_when_done = CheckBox6->isChecked();
  const int item = PeriodItem();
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
  TForm4 window(opener, prompts, main_window, today, main_window);
  window.FormCreate(applied);
  CentreOnWindow(&window, main_window);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.Applied();
}

}  // namespace fenrik
