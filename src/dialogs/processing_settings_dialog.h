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
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fenrik {

class TFileDrop;
class UserPrompts;

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(UserPrompts& prompts, QWidget* parent = nullptr);
  ~TForm5() override;

  // Before each show: the input list holds `paths` in order with nothing
  // selected, the output path is empty.
  void PrepareForRun(const QStringList& paths);

  // The processing settings as the controls hold them now.
  ProcessingSettings Settings() const;

  // The output path (StaticText1).
  QString OutputFile() const;
  void SetOutputFile(const QString& path);
  // The selected input path; empty when none is selected.
  QString InputFile() const;

  // The text of a five-digit edit with a blank in every empty position.
  static QString EditText(const QLineEdit* edit);
  // The file name the core reads (`path`) and shows (`text`, CP932) for a path.
  static FileName ToFileName(const QString& path);

  bool WindowShown() const { return window_shown_; }
  int PeriodKind() const;

  // The save dialog's filters and the extension each adds to a bare name.
  static const QStringList& OutputFilters();
  static const QStringList& OutputDefaultSuffixes();

  // Controls, by their names on the form.
  QComboBox* ComboBox1;
  QLabel* StaticText1;
  QPushButton* Button1;
  QCheckBox* CheckBox1;
  QLineEdit* MaskEdit1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QCheckBox* CheckBox7;
  QCheckBox* CheckBox5;
  QCheckBox* CheckBox6;
  QGroupBox* RadioGroup1;
  QButtonGroup* RadioGroup1Items;
  QGroupBox* RadioGroup2;
  QButtonGroup* RadioGroup2Items;
  QLineEdit* MaskEdit2;
  QLineEdit* MaskEdit3;
  QDateEdit* DateTimePicker1;
  QDateEdit* DateTimePicker2;
  QLabel* StaticText2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  TFileDrop* FileDrop1;  // the file-drop acceptor on StaticText1

  // Event handlers, by their names on the form.
  void FormCreate();
  void FormShow();
  void FormHide();
  void CheckBox1Click();
  void MaskEdit1Exit();
  void MaskEdit2Exit();
  void MaskEdit3Exit();
  void RadioGroup2Click();
  void DateTimePicker1Change();
  void DateTimePicker2Change();
  void Button1Click();
  void FileDrop1FileDrop(const QStringList& files);
  void BitBtn3Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetNumberPeriodText();
  void SetDatePeriodText();
  void SetPeriodTextForKind();
  static void ApplyExitRule(QLineEdit* edit, const char* fallback);

  UserPrompts& prompts_;
  bool window_shown_ = false;
  QString last_dialog_file_;  // what the save dialog last returned
};

}  // namespace fenrik
