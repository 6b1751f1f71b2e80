#pragma once
// A UserPrompts for tests: records what was asked and answers from queues.
#include <QQueue>
#include <QStringList>

#include "components/user_prompts.h"

namespace fenrik {

class FakeUserPrompts : public UserPrompts {
 public:
  int beeps = 0;
  QStringList messages;      // ShowMessage and ShowFixedPitchMessage texts
  QStringList errors;        // ShowError texts
  QList<FileDialogRequest> file_requests;
  QStringList directory_titles;
  QStringList opened;        // OpenWithDesktop paths
  QQueue<QString> file_answers;       // answers of the file dialogs ("" = Cancel)
  QQueue<QString> directory_answers;  // answers of the folder dialog

  void Beep() override { ++beeps; }
  void ShowMessage(QWidget*, const QString& text) override { messages << text; }
  void ShowFixedPitchMessage(QWidget*, const QString& text) override { messages << text; }
  void ShowError(QWidget*, const QString& text) override { errors << text; }
  QString GetSaveFileName(QWidget*, const FileDialogRequest& request) override { return Answer(request); }
  QString GetOpenFileName(QWidget*, const FileDialogRequest& request) override { return Answer(request); }
  QString GetExistingDirectory(QWidget*, const QString& title, const QString&) override {
    directory_titles << title;
    return directory_answers.isEmpty() ? QString() : directory_answers.dequeue();
  }
  void OpenWithDesktop(const QString& path) override { opened << path; }

 private:
  QString Answer(const FileDialogRequest& request) {
    file_requests << request;
    return file_answers.isEmpty() ? QString() : file_answers.dequeue();
  }
};

}  // namespace fenrik
