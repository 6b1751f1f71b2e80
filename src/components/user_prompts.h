#pragma once
// Everything a window asks of the user or the desktop besides its own
// controls: beeps, message boxes, the common file and folder dialogs, opening
// a file with the desktop's application. Windows reach these only through
// this interface, so tests can answer them without anything blocking.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace fenrik {

struct FileDialogRequest {
  QString title;
  QStringList filters;          // "ﾃｷｽﾄﾌｧｲﾙ(*.TXT)" ... in order; matched without regard to case
  QStringList default_suffixes; // per filter: the extension added to a name typed without one ("" for none)
  QString directory;            // initial folder
  QString file_name;            // initial name, may be empty
};

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // The default beep (MessageBeep).
  virtual void Beep() = 0;
  // A message box with the text and an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // A message box in a fixed-pitch font, so that columns line up.
  virtual void ShowFixedPitchMessage(QWidget* parent, const QString& text) = 0;
  // The application's standard error box for a failure that ended a run.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // The common dialogs; an empty result means Cancel.
  virtual QString GetSaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual QString GetOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& directory) = 0;
  // Opens a file with the application the desktop associates with it (never
  // through a shell); the result is ignored by callers.
  virtual void OpenWithDesktop(const QString& path) = 0;
};

// The real thing: Qt's message boxes, file dialogs and QDesktopServices.
class QtUserPrompts : public UserPrompts {
 public:
  // `title` gives the message boxes' title when they open: the application
  // title, which the window changes while it runs.
  explicit QtUserPrompts(std::function<QString()> title);

  void Beep() override;
  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowFixedPitchMessage(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
  QString GetSaveFileName(QWidget* parent, const FileDialogRequest& request) override;
  QString GetOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
  QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& directory) override;
  void OpenWithDesktop(const QString& path) override;

 private:
  QString Title() const;

  std::function<QString()> title_;
};

// Adds the default suffix of the chosen filter to a name typed without an
// extension; "" adds nothing.
QString WithDefaultSuffix(const QString& file_name, const QString& suffix);

}  // namespace fenrik
