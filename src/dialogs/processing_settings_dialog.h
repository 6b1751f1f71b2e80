#pragma once
// The log processing window: which log to read, where to write, and the
// rewrite options. Created once at start-up and kept until the end, so its
// controls hold the options from one run to the next (they are not saved).
// The controls are the only store of the settings; Settings() reads them.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "reports/log_rewrite.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace fenrik {

class UserPrompts;

class ProcessingSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ProcessingSettingsDialog(UserPrompts& prompts, QWidget* parent = nullptr);
  ~ProcessingSettingsDialog() override;

  // Before each show: the input list holds `paths` in order with nothing
  // selected, the output path is empty.
  void PrepareForRun(const QStringList& paths);

  // The processing settings as the controls hold them now.
  ProcessingSettings Settings() const;

  // The output path.
  QString OutputFile() const;
  void SetOutputFile(const QString& path);
  // The selected input path; empty when none is selected.
  QString InputFile() const;

  // The file name the core reads (`path`) and shows (`text`, CP932) for a path.
  static FileName ToFileName(const QString& path);

  // False from creation until the first show: only then may the period kind
  // move the focus.
  bool WindowShown() const { return window_shown_; }
  int PeriodKind() const;

  // The save dialog's filters and the extension each adds to a bare name.
  static const QStringList& OutputFilters();
  static const QStringList& OutputDefaultSuffixes();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // Every control's value at creation.
  void SetDefaults();
  // Each show: the last-number field follows its box, the period text, the
  // focus to the input list.
  void PrepareShow();
  // Each close: the three number fields' exit rules, so that a run always
  // reads normalised numbers.
  void NormaliseNumbers();
  // The last-number field is enabled, and takes the focus, with its box.
  void FollowAlignBox();
  void LeaveLastNumber();
  void LeaveStartNumber();
  void LeaveEndNumber();
  // The period kind chosen: its fields enabled, the others disabled.
  void ApplyPeriodKind();
  // The save dialog for the output, and a file dropped on the output path.
  void ChooseOutputFile();
  void TakeDroppedOutput(const QStringList& files);
  // The log information box of the selected input.
  void ShowLogInformation();
  void SetNumberPeriodText();
  void SetDatePeriodText();
  void SetPeriodTextForKind();

  UserPrompts& prompts_;
  bool window_shown_ = false;
  QString last_dialog_file_;  // what the save dialog last returned

  QComboBox* input_list_;
  QLabel* output_path_;
  QCheckBox* align_box_;
  QLineEdit* last_number_;
  QCheckBox* remove_delimiters_box_;
  QCheckBox* remove_eof_box_;
  QCheckBox* remove_tabs_box_;
  QCheckBox* trim_line_ends_box_;
  QCheckBox* recount_comments_box_;
  QCheckBox* skip_deleted_box_;
  QButtonGroup* header_items_;
  QButtonGroup* period_kind_items_;
  QLineEdit* start_number_;
  QLineEdit* end_number_;
  QDateEdit* start_date_;
  QDateEdit* end_date_;
  QLabel* period_text_;
};

}  // namespace fenrik
