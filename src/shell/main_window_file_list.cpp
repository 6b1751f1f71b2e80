// The main window's log file list: entries with their ticks, the duplicate
// test without regard to case, the count label, and the commands that add,
// tick, remove and sort entries.
#include "shell/main_window.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <vector>

#include "components/file_drop.h"
#include "components/user_prompts.h"
#include "dialogs/forum_folder_picker.h"
#include "settings/program_arguments.h"

namespace fenrik {

// Key for the duplicate test: paths that differ only in letter case, such as "A.LOG" and "a.log",
// fold to the same key in folded_counts_.
QString MainWindow::Folded(const QString& path) const { return path.toCaseFolded(); }

// Every entry starts tickable and unticked. The tooltip repeats the full path because the list
// elides long names in the middle.
QListWidgetItem* MainWindow::NewEntry(const QString& path) {
  auto* entry = new QListWidgetItem(path);
  entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  entry->setCheckState(Qt::Unchecked);
  entry->setToolTip(path);
  return entry;
}

// Refuses a path whose folded form is already listed and returns false. The dialog, drop,
// folder-pick and command-line callers ignore the result, so a duplicate is dropped without a
// message.
bool MainWindow::AddLogFile(const QString& path) {
  if (folded_counts_.value(Folded(path)) > 0) return false;
  RestoreLogFile(path);
  return true;
}

// Adds without the duplicate test but still counts the folded key. This keeps folded_counts_ equal
// to the number of entries per folded path.
void MainWindow::RestoreLogFile(const QString& path) {
  file_list_->addItem(NewEntry(path));
  ++folded_counts_[Folded(path)];
}

// takeItem returns null for a row out of range, so a bad index changes nothing. A key whose count
// reaches zero is erased, so the map never holds zero counts.
void MainWindow::RemoveAt(int index) {
  QListWidgetItem* entry = file_list_->takeItem(index);
  if (entry == nullptr) return;
  const QString key = Folded(entry->text());
  if (--folded_counts_[key] <= 0) folded_counts_.remove(key);
  delete entry;
}

// Counts every listed entry, ticked or not, padded to three places: 7 entries show "  7 Files".
void MainWindow::UpdateFileCount() { file_count_label_->setText(QString::asprintf("%3d Files", FileCount())); }

int MainWindow::FileCount() const { return file_list_->count(); }

// FileAt and TickedAt both need 0 <= index < FileCount(), because item() gives null outside that
// range.
QString MainWindow::FileAt(int index) const { return file_list_->item(index)->text(); }

bool MainWindow::TickedAt(int index) const { return file_list_->item(index)->checkState() == Qt::Checked; }

void MainWindow::SetTicked(int index, bool ticked) {
  file_list_->item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList MainWindow::Files() const {
  QStringList files;
  for (int i = 0; i < FileCount(); ++i) files << FileAt(i);
  return files;
}

// Returns the lowest selected row, or -1 when nothing is selected. Under single selection this is
// the one selected row.
int MainWindow::SelectedIndex() const {
  int first = -1;
  for (QListWidgetItem* entry : file_list_->selectedItems()) {
    const int row = file_list_->row(entry);
    if (first < 0 || row < first) first = row;
  }
  return first;
}

void MainWindow::UntickSelectedFile() {
  const int index = SelectedIndex();
  if (index >= 0) SetTicked(index, false);
  UpdateFileCount();
}

void MainWindow::TickAllFiles() {
  for (int i = 0; i < FileCount(); ++i) SetTicked(i, true);
  UpdateFileCount();
}

void MainWindow::UntickAllFiles() {
  for (int i = 0; i < FileCount(); ++i) SetTicked(i, false);
  UpdateFileCount();
}

void MainWindow::RemoveSelectedFile() {
  const int index = SelectedIndex();
  if (index >= 0) RemoveAt(index);
  UpdateFileCount();
}

// Rebuilds the list in case-insensitive collation order and keeps each entry's tick and the
// selection. The same paths come back, so folded_counts_ needs no change even though clear()
// deletes the old items.
void MainWindow::SortFiles() {
  struct Entry {
    QString path;
    bool ticked;
  };
  std::vector<Entry> entries;
  entries.reserve(FileCount());
  for (int i = 0; i < FileCount(); ++i) entries.push_back({FileAt(i), TickedAt(i)});
  const int selected = SelectedIndex();
  // The selection is remembered by path before clear() deletes the items that carry it.
  const QString selected_path = selected >= 0 ? FileAt(selected) : QString();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // stable_sort keeps entries that compare equal in their old order. For example, "b.LOG", "A.log"
  // become "A.log", "b.LOG".
  std::stable_sort(entries.begin(), entries.end(),
                   [&collator](const Entry& a, const Entry& b) { return collator.compare(a.path, b.path) < 0; });
  file_list_->clear();
  for (const Entry& entry : entries) {
    QListWidgetItem* item = NewEntry(entry.path);
    item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    file_list_->addItem(item);
    // Only the first entry with exactly the selected path is selected again; the emptiness check
    // keeps a second match from taking the selection.
    if (selected >= 0 && entry.path == selected_path && file_list_->selectedItems().isEmpty())
      item->setSelected(true);
  }
  // The list takes dropped files again after the rebuild.
  file_drop_->SetControl(file_list_);
  file_drop_->SetAccept(true);
  UpdateFileCount();
}

void MainWindow::RemoveAllFiles() {
  // Removing from the last row down keeps the lower indices valid. Each RemoveAt also lowers
  // folded_counts_, so the map ends up empty.
  for (int i = FileCount() - 1; i >= 0; --i) RemoveAt(i);
  UpdateFileCount();
}

void MainWindow::AddFileByDialog() {
  FileDialogRequest request;
  request.title = QStringLiteral("ﾛｸﾞﾌｧｲﾙの選択");
  request.filters = {QStringLiteral("LOGﾌｧｲﾙ(*.LOG)"), QStringLiteral("TXTﾌｧｲﾙ(*.TXT)"),
                     QStringLiteral("Listﾌｧｲﾙ(*.LST)"), QStringLiteral("全てのﾌｧｲﾙ(*)")};
  // Each of the four filters gets one empty default suffix.
  request.default_suffixes = {QString(), QString(), QString(), QString()};
  // The dialog opens in the folder of the last chosen file, or in the program's folder the first
  // time.
  request.directory = open_dialog_file_.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(open_dialog_file_).absolutePath();
  const QString chosen = prompts_.GetOpenFileName(this, request);
  if (!chosen.isEmpty()) {
    // The choice is remembered even when AddLogFile rejects it as a duplicate.
    open_dialog_file_ = chosen;
    AddLogFile(chosen);
  }
  UpdateFileCount();
}

void MainWindow::OpenSelected() {
  const int index = SelectedIndex();
  if (index >= 0) prompts_.OpenWithDesktop(FileAt(index));
  UpdateFileCount();
}

// Only the dropped paths are used, and each one goes through the duplicate test.
void MainWindow::AddDroppedFiles(TFileDrop*, int, const QStringList& files, int, int) {
  for (const QString& file : files) AddLogFile(file);
  UpdateFileCount();
}

void MainWindow::AddFromAircraftFolder() {
  const ForumFolderPick pick = folder_picker_->ShowModalFor(this, aircraft_folder_);
  // The folder is remembered whenever one was chosen, even when no file was picked.
  if (!pick.folder.isEmpty()) {
    aircraft_folder_ = pick.folder;
    if (!pick.file.isEmpty()) AddLogFile(pick.file);
  }
  UpdateFileCount();
}

void MainWindow::AddCommandLineFile(const QString& path) {
  // Arguments that start with '-' are skipped. Each other argument is parsed alone against the
  // current list, and every log file the parser returns is added, crossing as local 8-bit bytes
  // through encodeName and decodeName. The count label is left to the caller.
  if (path.startsWith(QLatin1Char('-'))) return;
  const ProgramArguments parsed =
      ParseProgramArguments({QFile::encodeName(path).toStdString()}, CommandLineContext());
  for (const std::string& file : parsed.log_files) AddLogFile(QFile::decodeName(QByteArray::fromStdString(file)));
}

ArgumentContext MainWindow::CommandLineContext() const {
  ArgumentContext context;
  context.executable = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
  context.current_folder = QFile::encodeName(QDir::currentPath()).toStdString();
  // listed carries the entries already in the list, encoded like the other paths.
  for (const QString& file : Files()) context.listed.push_back(QFile::encodeName(file).toStdString());
  return context;
}

void MainWindow::AcceptHandedOverFiles(const QStringList& files) {
  for (const QString& file : files) AddCommandLineFile(file);
  UpdateFileCount();
  // A minimised window is restored before it is raised, so the handed-over files are seen.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

}  // namespace fenrik
