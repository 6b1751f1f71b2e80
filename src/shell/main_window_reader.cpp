// The main window's side of the reader: the menu command, the ticked logs
// handed over (again whenever the list changes) and the double-click on a
// report row.
#include <QListWidget>

#include "logmodel/cp932.h"
#include "shell/main_window.h"
#include "shell/reader_window.h"
#include "shell/report_line_target.h"
#include "shell/result_view.h"

namespace fenrik {
namespace {

std::vector<FileName> TickedLogs(const RunContext& run) {
  std::vector<FileName> files;
  for (const LogFileEntry& entry : run.files)
    if (entry.ticked) files.push_back(entry);
  return files;
}

}  // namespace

ReaderWindow* MainWindow::Reader() const { return reader_; }

void MainWindow::OpenReader() {
  if (!reader_) {
    reader_ = new ReaderWindow(settings_path_, this);
    reader_->setAttribute(Qt::WA_DeleteOnClose, false);
    // Ticks, entries added, removed or sorted: the reader reads the new list.
    auto reload = [this] {
      if (reader_ && reader_->isVisible()) reader_->SetLogs(TickedLogs(MakeRunContext()), options_.delimiter_switch);
    };
    QAbstractItemModel* list = file_list_->model();
    connect(list, &QAbstractItemModel::dataChanged, reader_, reload);
    connect(list, &QAbstractItemModel::rowsInserted, reader_, reload);
    connect(list, &QAbstractItemModel::rowsRemoved, reader_, reload);
    connect(list, &QAbstractItemModel::rowsMoved, reader_, reload);
    connect(list, &QAbstractItemModel::layoutChanged, reader_, reload);
    connect(list, &QAbstractItemModel::modelReset, reader_, reload);
  }
  reader_->SetLogs(TickedLogs(MakeRunContext()), options_.delimiter_switch);
  reader_->show();
  reader_->raise();
  reader_->activateWindow();
}

bool MainWindow::OpenReaderAtLine(int line) {
  const std::optional<ReportLineTarget> target =
      ReportLineTargetAt([this](int at) { return result_view_->LineText(at); }, line);
  if (!target) return false;
  OpenReader();
  reader_->OpenAt(target->file, target->number);
  return true;
}

}  // namespace fenrik
