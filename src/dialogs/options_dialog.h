#pragma once
// The options window "発言集計ｵﾌﾟｼｮﾝ設定" (TForm4): ranking order, period, the
// four graphs and the two minimising flags, with its own copy of the period
// until OK. The main window opens it with its applied values and applies
// what RunOptionsWindow returns.
#include <QDate>
#include <QDialog>
#include <optional>
#include <string>

#include "reports/report_options.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace fenrik {

class PeriodWindowOpener;
class UserPrompts;

// What the options window edits: of the reports' options the ranking order,
// the four graphs and the period (the rest is handed back as it came), and
// the main window's two minimising flags.
struct StatisticsOptions {
  ReportOptions reports;
  bool minimize_while_running = false;  // OptMini
  bool restore_when_done = false;       // OptRest
};

class TForm4 : public QDialog {
  Q_OBJECT

 public:
  // `main_window` is where the period window is centred; `today` presets an
  // empty last date.
  TForm4(PeriodWindowOpener& opener, UserPrompts& prompts, QWidget* main_window, QDate today,
         QWidget* parent = nullptr);

  // Opening: the controls and the window's copy from the applied values.
  void FormCreate(const StatisticsOptions& applied);
  // What applying on OK makes of the applied values.
  StatisticsOptions Applied() const;

  void FormShow();
  void RadioGroup2Click(int index);
  void BitBtn3Click();  // "D&ATE"
  void BitBtn4Click();  // "&NUMBER"
  void CheckBox5Click();

  QGroupBox* RadioGroup1;
  QButtonGroup* RadioGroup1Items;
  QGroupBox* RadioGroup2;
  QButtonGroup* RadioGroup2Items;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QCheckBox* CheckBox5;
  QCheckBox* CheckBox6;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;
  QLabel* StaticText1;
  QPushButton* BitBtn1;  // "&OK"
  QPushButton* BitBtn2;  // "&Cancel"

  // The window's copy of the period values.
  std::string DateFrom, DateTo, NumFrom, NumTo;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int PeriodItem() const;
  void SelectPeriodItem(int index);
  // Opens the period window for item 1 (dates) or 2 (numbers); true on OK.
  bool AskPeriodPair(int item);

  PeriodWindowOpener& opener_;
  UserPrompts& prompts_;
  QWidget* main_window_;
  QDate today_;
  StatisticsOptions applied_;
  int period_item_ = 0;  // the item selected before a user's click
};

// Opens the options window centred on `main_window`; the new values on OK,
// nullopt on Cancel.
std::optional<StatisticsOptions> RunOptionsWindow(PeriodWindowOpener& opener, UserPrompts& prompts,
                                                  QWidget* main_window, const StatisticsOptions& applied,
                                                  QDate today);

// The run button's hint for the minimise flag.
QString RunButtonHint(bool minimize_while_running);

}  // namespace fenrik
