#include "components/user_prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>
#include <QUrl>

namespace fenrik {
namespace {

// Return in the file name field accepts the dialog even while the completion
// list is open (which would otherwise only close the list), unless an entry
// of the list was chosen with the arrow keys: that Return takes the entry.
class AcceptOnReturn : public QObject {
 public:
  AcceptOnReturn(QFileDialog* dialog, QLineEdit* name, QAbstractItemView* list)
      : QObject(dialog), dialog_(dialog), name_(name), list_(list) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const bool list_open = list_->isVisible();
    if (list_open && list_->currentIndex().isValid()) return false;
    const QString typed = name_->text().trimmed();
    // A pattern ("*.LOG") or a name with the list closed: Qt's own Return.
    if (typed.isEmpty() || typed.contains(QLatin1Char('*')) || typed.contains(QLatin1Char('?'))) return false;
    if (!list_open && !QDir::isAbsolutePath(typed)) return false;
    list_->hide();
    // The name as typed, in the dialog's folder unless it is a full path;
    // this also drops what the view selected while the path was typed.
    dialog_->selectFile(dialog_->directory().filePath(typed));
    // QFileDialog::accept checks the name, as its own Return would.
    QDialog* dialog = dialog_;
    QMetaObject::invokeMethod(dialog, [dialog] { dialog->accept(); }, Qt::QueuedConnection);
    return true;
  }

 private:
  QFileDialog* dialog_;
  QLineEdit* name_;
  QAbstractItemView* list_;
};

// Qt's own dialog, sized so its columns (name, size, type, date) show whole,
// with the file name field taking a typed path on one Return.
void PrepareFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.resize(720, 440);
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QCompleter* completer = name != nullptr ? name->completer() : nullptr;
  if (completer == nullptr) return;
  auto* on_return = new AcceptOnReturn(&dialog, name, completer->popup());
  completer->popup()->installEventFilter(on_return);
  name->installEventFilter(on_return);
}

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.title, request.directory);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt's own dialog: its filters match names without regard to case.
  PrepareFileDialog(dialog);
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

QtUserPrompts::QtUserPrompts(std::function<QString()> title) : title_(std::move(title)) {}

QString QtUserPrompts::Title() const { return title_ ? title_() : QApplication::applicationName(); }

void QtUserPrompts::Beep() { QApplication::beep(); }

void QtUserPrompts::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, parent);
  box.exec();
}

void QtUserPrompts::ShowFixedPitchMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, parent);
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  box.exec();
}

void QtUserPrompts::ShowError(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, parent);
  box.exec();
}

QString QtUserPrompts::GetSaveFileName(QWidget* parent, const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString QtUserPrompts::GetOpenFileName(QWidget* parent, const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString QtUserPrompts::GetExistingDirectory(QWidget* parent, const QString& title, const QString& directory) {
  QFileDialog dialog(parent, title, directory);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  PrepareFileDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

void QtUserPrompts::OpenWithDesktop(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString WithDefaultSuffix(const QString& file_name, const QString& suffix) {
  if (suffix.isEmpty() || file_name.isEmpty() || !QFileInfo(file_name).suffix().isEmpty()) return file_name;
  return file_name + QLatin1Char('.') + suffix;
}

}  // namespace fenrik
