#pragma once
// The period window "集計期間の指定": a date range or a message-number range,
// with "&Foward" / "&Back" moving the range by its own length. The windows
// that need it reach it through a PeriodWindowOpener, so tests can answer
// it; AskPeriod adds the presets and the failure message.
#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "reports/aggregation_period.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace fenrik {

class UserPrompts;

// The values the window opens with; a pair left unset keeps the window's own.
struct PeriodWindowPresets {
  bool date_mode = true;
  std::optional<QDate> first_date, last_date;
  std::optional<QString> first_number, last_number;
};

// The enabled pair on OK: dates as "yyyy/mm/dd", numbers as the field texts.
struct PeriodRange {
  std::string from;
  std::string to;
};

class PeriodDialog : public QDialog {
  Q_OBJECT

 public:
  // `prompts` shows a field text that does not convert when the buttons read it.
  PeriodDialog(UserPrompts& prompts, QWidget* parent = nullptr);

  void Preset(const PeriodWindowPresets& presets);
  bool DateMode() const;
  // The enabled pair, read after the window closed with OK.
  PeriodRange Result() const;

  // "&Foward" and "&Back": the enabled range moved by its own length.
  void MoveForward();
  void MoveBack();
  // The exit rule of the first and the last number field.
  void LeaveFirstNumber();
  void LeaveLastNumber();
  // Closing: both number fields get the exit rule when they are enabled.
  void NormaliseNumbers();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveDates(bool forward);
  void MoveNumbers(bool forward);

  UserPrompts& prompts_;
  QDateEdit* first_date_;
  QDateEdit* last_date_;
  QLineEdit* first_number_;
  QLineEdit* last_number_;
};

class PeriodWindowOpener {
 public:
  virtual ~PeriodWindowOpener() = default;
  // Shows the window modally, centred on `main_window`; nullopt on Cancel.
  virtual std::optional<PeriodRange> Open(QWidget* main_window, const PeriodWindowPresets& presets) = 0;
};

class ModalPeriodWindowOpener : public PeriodWindowOpener {
 public:
  explicit ModalPeriodWindowOpener(UserPrompts& prompts) : prompts_(prompts) {}
  std::optional<PeriodRange> Open(QWidget* main_window, const PeriodWindowPresets& presets) override;

 private:
  UserPrompts& prompts_;
};

// The presets from the applied period: the pair of the mode, or both. Ends
// with "'%s' は日付ではありません" / "'%s' は整数ではありません" (FenrikError)
// when a stored value does not convert.
PeriodWindowPresets MakePeriodPresets(const AggregationPeriod& applied, bool date_mode, bool both_pairs,
                                      QDate today);

// Presets, opens the window, and shows a failure in the error box (the
// window then does not open). nullopt on Cancel or failure.
std::optional<PeriodRange> AskPeriod(PeriodWindowOpener& opener, UserPrompts& prompts, QWidget* main_window,
                                     const AggregationPeriod& applied, bool date_mode, bool both_pairs,
                                     QDate today);

// The menu commands "日付(&D)" (mode 1) and "発言番号(&M)" (mode 2): the new
// period on OK (the other pair kept), nullopt on Cancel or failure.
std::optional<AggregationPeriod> ChoosePeriod(PeriodWindowOpener& opener, UserPrompts& prompts,
                                              QWidget* main_window, const AggregationPeriod& applied, int mode,
                                              QDate today);

// PeriodText decoded for display.
QString PeriodCaption(const AggregationPeriod& period, PeriodTextForm form);
QString PeriodCaption(int mode, const std::string& from, const std::string& to, PeriodTextForm form);

// Lays `window` out and places it centred on `main_window`, its whole frame on
// the main window's screen.
void CentreOnWindow(QWidget* window, const QWidget* main_window);

}  // namespace fenrik
