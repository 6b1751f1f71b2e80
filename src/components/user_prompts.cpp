#include "components/user_prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

namespace fenrik {
namespace {

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.title, request.directory);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt's own dialog: its filters match names without regard to case.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilters(request.filters);
  auto suffix_of = [&request](const QString& filter) {
    qsizetype index = request.filters.indexOf(filter);
    return index >= 0 && index < request.default_suffixes.size() ? request.default_suffixes[index] : QString();
  };
  if (!request.filters.isEmpty()) dialog.setDefaultSuffix(suffix_of(request.filters.first()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &suffix_of](const QString& filter) { dialog.setDefaultSuffix(suffix_of(filter)); });
  if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

void QtUserPrompts::Beep() { QApplication::beep(); }

void QtUserPrompts::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.exec();
}

void QtUserPrompts::ShowFixedPitchMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  box.exec();
}

void QtUserPrompts::ShowError(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.exec();
}

QString QtUserPrompts::GetSaveFileName(QWidget* parent, const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString QtUserPrompts::GetOpenFileName(QWidget* parent, const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString QtUserPrompts::GetExistingDirectory(QWidget* parent, const QString& title, const QString& directory) {
  return QFileDialog::getExistingDirectory(parent, title, directory,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void QtUserPrompts::OpenWithDesktop(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString WithDefaultSuffix(const QString& file_name, const QString& suffix) {
  if (suffix.isEmpty() || file_name.isEmpty() || !QFileInfo(file_name).suffix().isEmpty()) return file_name;
  return file_name + QLatin1Char('.') + suffix;
}

}  // namespace fenrik
