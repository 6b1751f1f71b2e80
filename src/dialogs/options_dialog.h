#pragma once
// The options window "発言集計ｵﾌﾟｼｮﾝ設定": ranking order, period, the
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

namespace fenrik {

class PeriodWindowOpener;
class UserPrompts;

// What the options window edits: of the reports' options the ranking order,
// the four graphs and the period (the rest is handed back as it came), and
// the main window's two minimising flags.
struct StatisticsOptions {
  ReportOptions reports;
  bool minimize_while_running = false;
  bool restore_when_done = false;
};

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `main_window` is where the period window is centred; `today` presets an
  // empty last date.
  OptionsDialog(PeriodWindowOpener& opener, UserPrompts& prompts, QWidget* main_window, QDate today,
                QWidget* parent = nullptr);

  // Opening: the controls and the window's copy from the applied values.
  void ShowApplied(const StatisticsOptions& applied);
  // What applying on OK makes of the applied values.
  StatisticsOptions Applied() const;

  // The window's copy of the period values.
  std::string DateFrom, DateTo, NumFrom, NumTo;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Each show: the period text of the selected item, the restore box's rule.
  void RefreshOnShow();
  // A user's choice of a period item: none, or the period window for it.
  void ChoosePeriodItem(int index);
  // "D&ATE" and "&NUMBER": the period window, then its item selected on OK.
  void ChooseDates();
  void ChooseNumbers();
  // The restore box is enabled only while the minimise box is ticked.
  void FollowMinimizeBox();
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

  QButtonGroup* order_items_;
  QButtonGroup* period_items_;
  QCheckBox* graph_days_box_;
  QCheckBox* graph_months_box_;
  QCheckBox* graph_hours_box_;
  QCheckBox* graph_weekdays_box_;
  QCheckBox* minimize_box_;
  QCheckBox* restore_box_;
  QLabel* period_text_;
};

// Opens the options window centred on `main_window`; the new values on OK,
// nullopt on Cancel.
std::optional<StatisticsOptions> RunOptionsWindow(PeriodWindowOpener& opener, UserPrompts& prompts,
                                                  QWidget* main_window, const StatisticsOptions& applied,
                                                  QDate today);

// The run button's hint for the minimise flag.
QString RunButtonHint(bool minimize_while_running);

}  // namespace fenrik
