// The main window's runs: the kind of work, the dispatch of the run command
// and the menu's run items, the busy state, the report run off the UI thread
// with its error box, the log processing run and the known-ID list.
#include "shell/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QStatusBar>
#include <new>
#include <optional>
#include <string>

#include "components/cp932_qstring.h"
#include "components/user_prompts.h"
#include "components/window_placement.h"
#include "dialogs/processing_settings_dialog.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/ordered_jobs.h"
#include "reports/digest.h"
#include "reports/known_id_list.h"
#include "reports/log_rewrite.h"
#include "reports/post_stats.h"
#include "reports/title_list.h"
#include "reports/title_tree.h"
#include "shell/main_window_parts.h"
#include "shell/result_view.h"
#include "shell/run_off_ui_thread.h"
#include "shell/stats_charts.h"

namespace fenrik {
namespace {

using window_parts::Now;

// The result view and the status bar as a report sink. Lines are batched;
// they reach the screen with the latest status text, at most every 100 ms
// (a title tree sends some 200 percentages per log: painting each one would
// keep the UI thread busier than the report). The last status is shown when
// the sink is done.
class ViewSink : public ReportSink {
 public:
  explicit ViewSink(MainWindow& window) : window_(window) { since_paint_.start(); }
  ~ViewSink() override { ShowPendingStatus(); }

  void AppendLine(std::string_view line) override { window_.Results()->AppendLine(line); }
  void SetStatus(std::string_view text) override {
    pending_status_.assign(text);
    has_pending_status_ = true;
    if (since_paint_.elapsed() >= 100) {
      window_.Results()->RepaintNow();
      ShowPendingStatus();
      since_paint_.restart();
    }
  }
  void ShowPendingStatus() {
    if (!has_pending_status_) return;
    has_pending_status_ = false;
    window_.SetStatusText(FromCp932(pending_status_));
  }

 private:
  MainWindow& window_;
  QElapsedTimer since_paint_;
  std::string pending_status_;
  bool has_pending_status_ = false;
};

// The known-ID command writes nothing to the result view: only its status
// texts reach the window.
class StatusSink : public ReportSink {
 public:
  explicit StatusSink(MainWindow& window) : window_(window) {}
  void AppendLine(std::string_view) override {}
  void SetStatus(std::string_view text) override { window_.SetStatusText(FromCp932(text)); }

 private:
  MainWindow& window_;
};

// The view sink of a processing run: the first line it receives means the
// run is past its checks, so that is when the busy state starts and the
// view is cleared.
class ProcessingSink : public ReportSink {
 public:
  ProcessingSink(ReportSink& view, std::function<void()> on_first_use)
      : view_(view), on_first_use_(std::move(on_first_use)) {}

  void AppendLine(std::string_view line) override {
    Start();
    view_.AppendLine(line);
  }
  void SetStatus(std::string_view text) override {
    Start();
    view_.SetStatus(text);
  }
  bool started() const { return started_; }

 private:
  void Start() {
    if (started_) return;
    started_ = true;
    on_first_use_();
  }

  ReportSink& view_;
  std::function<void()> on_first_use_;
  bool started_ = false;
};

}  // namespace

ReportKind MainWindow::Kind() const { return static_cast<ReportKind>(kind_buttons_->checkedId()); }

void MainWindow::SetKind(ReportKind kind) {
  if (QAbstractButton* radio = kind_buttons_->button(static_cast<int>(kind))) radio->setChecked(true);
}

RunContext MainWindow::MakeRunContext() const {
  RunContext run;
  run.files.reserve(FileCount());
  for (int i = 0; i < FileCount(); ++i) {
    LogFileEntry entry;
    const QString path = FileAt(i);
    entry.path = QFile::encodeName(path).toStdString();
    entry.text = ToCp932Lossy(path);
    entry.ticked = TickedAt(i);
    run.files.push_back(std::move(entry));
  }
  ApplyToRun(options_, run);
  run.now = Now();
  // Every core reads the files, as fenrik-cli does; the output is the same.
  run.jobs = jobs_ > 0 ? jobs_ : DefaultJobCount();
  return run;
}

void MainWindow::SetStatusText(const QString& text) {
  status_bar_->showMessage(text);
  status_bar_->repaint();
}

void MainWindow::RunPostStatistics() {
  SetKind(ReportKind::kPostStatistics);
  RunSelectedReport();
}

void MainWindow::RunTitleList() {
  SetKind(ReportKind::kTitleList);
  RunSelectedReport();
}

void MainWindow::RunTitleTree() {
  SetKind(ReportKind::kTitleTree);
  RunSelectedReport();
}

void MainWindow::RunDigest() {
  SetKind(ReportKind::kDigest);
  RunSelectedReport();
}

void MainWindow::RunLogProcessing() {
  SetKind(ReportKind::kLogProcessing);
  RunSelectedReport();
}

void MainWindow::RunSelectedReport() {
  if (running_) return;
  const ReportKind kind = Kind();
  if (kind == ReportKind::kLogProcessing) {
    OpenProcessingWindow();
    return;
  }
  bool any = false;
  for (int i = 0; i < FileCount() && !any; ++i) any = TickedAt(i);
  if (!any) {
    prompts_.Beep();
    prompts_.ShowMessage(this, NoTickMessage());
    return;
  }
  // What the run reads is taken here, on the UI thread; the report itself
  // runs on a worker thread (RunReport).
  const RunContext run = MakeRunContext();
  StatsOptions stats = StatsOptionsOf(options_);
  const TitleLayout title_layout = options_.title_layout;
  const TitleLayout tree_layout = options_.tree_layout;
  const KnownIdFile known_ids = known_ids_;
  // A post statistics run also shows its numbers in the chart window. They
  // come from the worker once totalled and ranked, and the charts are drawn
  // here while the worker writes the report's text.
  if (kind == ReportKind::kPostStatistics) {
    stats.on_figures = [this](StatsFigures numbers) {
      QMetaObject::invokeMethod(
          this, [this, numbers = std::move(numbers)]() mutable { ShowFigures(std::move(numbers)); },
          Qt::QueuedConnection);
    };
  }
  RunReport([&](ReportSink& sink) {
    switch (kind) {
      case ReportKind::kPostStatistics:
        MakeMesCount(run, stats, sink);
        break;
      case ReportKind::kTitleList:
        MakeTitleList(run, title_layout, sink);
        break;
      case ReportKind::kTitleTree:
        MakeTitleTree(run, tree_layout, sink);
        break;
      case ReportKind::kDigest:
        MakeDigest(run, known_ids, sink);
        break;
      case ReportKind::kLogProcessing:
        break;
    }
  });
  // Charts not drawn yet (the worker was done first) are drawn before the
  // run ends.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MainWindow::ShowFigures(StatsFigures figures) {
  if (!charts_) {
    charts_ = new StatsChartsWindow(prompts_, this);
    charts_->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  charts_->ShowFigures(std::move(figures));
  charts_->show();
}

void MainWindow::RunReport(const std::function<void(ReportSink&)>& body) {
  running_ = true;
  // The busy state: minimised with its title, or the hourglass.
  EnterBusyState(BusyTitle());
  result_view_->Clear();
  result_view_->RepaintNow();

  QString error;
  try {
    ViewSink view(*this);
    RunOffUiThread(body, view);
  } catch (const FenrikError& failure) {
    error = FromCp932(failure.message());
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("メモリが不足しています");
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  result_view_->RepaintNow();

  // Leaving the busy state, after an error too.
  LeaveBusyState();
  running_ = false;
  if (!error.isNull()) prompts_.ShowError(this, error);
}

void MainWindow::EnterBusyState(const QString& title) {
  if (minimize_while_running_) {
    SetApplicationTitle(title);
    showMinimized();
    setWindowTitle(title);
    // Let the window system see the minimised window before the run holds
    // the thread (input stays blocked; a second run cannot start meanwhile).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void MainWindow::LeaveBusyState() {
  if (minimize_while_running_) {
    prompts_.Beep();
    if (restore_when_done_) {
      showNormal();
    } else {
      SetApplicationTitle(DoneTitle());
    }
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainWindow::OpenProcessingWindow() {
  // Every listed log, ticked or not; no output chosen yet.
  processing_window_->PrepareForRun(Files());
  // Centred on the main window, its whole frame on the screen.
  processing_window_->adjustSize();
  PlaceOverOwner(processing_window_, this);
  if (processing_window_->exec() == QDialog::Accepted) ProcessLog();
}

void MainWindow::ProcessLog() {
  const ProcessingSettings settings = processing_window_->Settings();
  running_ = true;
  ViewSink view(*this);
  ProcessingSink sink(view, [this] {
    EnterBusyState(QStringLiteral("Fenrik ログを加工出力中..."));
    result_view_->Clear();
    result_view_->RepaintNow();
  });
  QString check;
  QString error;
  try {
    const DateTime now = Now();
    const bool delimiter_switch = options_.delimiter_switch;
    RunOffUiThread([&](ReportSink& worker) { fenrik::LogOut(settings, now, delimiter_switch, worker); }, sink);
  } catch (const InputCheckError& failure) {
    check = FromCp932(failure.message());
  } catch (const FenrikError& failure) {
    error = FromCp932(failure.message());
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("メモリが不足しています");
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  view.ShowPendingStatus();
  if (sink.started()) {
    result_view_->RepaintNow();
    LeaveBusyState();
  }
  running_ = false;
  if (!check.isNull()) {
    // A name check failed before anything was done: sound and say so.
    prompts_.Beep();
    prompts_.ShowMessage(this, check);
  }
  if (!error.isNull()) prompts_.ShowError(this, error);
}

void MainWindow::RunKnownIdList() {
  if (known_ids_.path.empty()) return;
  const RunContext run = MakeRunContext();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  try {
    StatusSink view(*this);
    const KnownIdFile known_ids = known_ids_;
    RunOffUiThread([&](ReportSink& sink) { MakeKnownIdList(run, known_ids, sink); }, view);
  } catch (const FenrikError& failure) {
    error = FromCp932(failure.message());
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  QApplication::restoreOverrideCursor();
  if (!error.isNull()) prompts_.ShowError(this, error);
}

}  // namespace fenrik
