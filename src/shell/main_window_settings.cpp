// The main window's settings file, its period and options commands and the
// known-ID command.
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "components/user_prompts.h"
#include "components/cp932_qstring.h"
#include "dialogs/options_dialog.h"
#include "dialogs/period_dialog.h"
#include "logmodel/fenrik_error.h"
#include "reports/known_id_list.h"
#include "reports/report_sink.h"
#include "settings/settings.h"
#include "shell/main_window.h"

namespace fenrik {
namespace {


std::string FileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString FileNameText(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

DateTime Today() {
  const QDate today = QDate::currentDate();
  return DateTime::FromParts(today.year(), today.month(), today.day()).value_or(DateTime());
}

// The known-ID command writes nothing to the result view: only its status
// texts reach the window.
class StatusSink : public ReportSink {
 public:
  explicit StatusSink(TForm1& form) : form_(form) {}
  void AppendLine(std::string_view) override {}
  void SetStatus(std::string_view text) override { form_.SetStatusText(FromCp932(text)); }

 private:
  TForm1& form_;
};

}  // namespace

PeriodWindowOpener& TForm1::PeriodOpener() {
  if (!period_opener_) period_opener_ = std::make_shared<ModalPeriodWindowOpener>(prompts_);
  return *period_opener_;
}

void TForm1::LoadSettings() {
  settings_path_ = SettingsFilePath(FileNameBytes(QCoreApplication::applicationDirPath()),
                                    std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  Settings settings;
  try {
    settings = fenrik::LoadSettings(settings_path_, Today());
  } catch (const FenrikError& error) {
    // Unreadable: the defaults, and the file is left alone at exit.
    settings = ReadSettings(IniFile(), Today());
    prompts_.ShowError(this, FromCp932(error.message()));
  }

  // Size (never below the designed one, never beyond the screen), then the
  // position, checked against the primary screen.
  QSize screen(0, 0);
  QSize stored(settings.width, settings.height);
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    screen = primary->size();
    stored = stored.boundedTo(primary->availableSize());
  }
  resize(stored.expandedTo(minimumSize()));
  const WindowPosition position =
      CheckedWindowPosition({settings.top, settings.left}, screen.width(), screen.height(), width());
  move(position.left, position.top);
  // Maximised last: moving the window takes the state away.
  if (settings.maximized) setWindowState(windowState() | Qt::WindowMaximized);

  const QString aircraft = FileNameText(settings.aircraft_folder);
  aircraft_folder_ = !aircraft.isEmpty() && QFileInfo(aircraft).isDir() ? aircraft : QString();

  // The saved list, without the duplicate test; files gone since are dropped.
  for (const std::string& file : settings.log_files)
    if (IsExistingFile(file)) RestoreLogFile(FileNameText(file));

  period_ = settings.period;
  (settings.by_characters ? SyukeModeC : SyukeModeS)->setChecked(true);
  OptD->setChecked(settings.graph_day);
  OptM->setChecked(settings.graph_month);
  OptH->setChecked(settings.graph_hour);
  OptW->setChecked(settings.graph_week);
  (settings.title_nifty ? NiftyModeN1 : BrowseModeB1)->setChecked(true);
  (settings.tree_nifty ? NiftyModeN2 : BrowseModeB2)->setChecked(true);
}

void TForm1::SaveSettings() {
  if (settings_path_.empty()) return;
  Settings settings;
  // A maximised window keeps the place and size it returns to (TOP and LEFT
  // are the frame's corner, the size the client area's).
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  const QPoint frame_offset = geometry().topLeft() - pos();
  settings.top = normal.top() - frame_offset.y();
  settings.left = normal.left() - frame_offset.x();
  settings.width = normal.width();
  settings.height = normal.height();
  settings.maximized = isMaximized();
  settings.aircraft_folder = FileNameBytes(aircraft_folder_);
  const QStringList files = Files();
  for (int i = 0; i < files.size() && i < kMaxSavedLogFiles; ++i) settings.log_files.push_back(FileNameBytes(files[i]));
  settings.period = period_;
  settings.by_characters = SyukeModeC->isChecked();
  settings.graph_day = OptD->isChecked();
  settings.graph_month = OptM->isChecked();
  settings.graph_hour = OptH->isChecked();
  settings.graph_week = OptW->isChecked();
  settings.title_nifty = NiftyModeN1->isChecked();
  settings.tree_nifty = NiftyModeN2->isChecked();
  try {
    fenrik::SaveSettings(settings_path_, settings);
  } catch (const FenrikError& error) {
    qWarning("%s", qPrintable(FromCp932(error.message())));
    prompts_.ShowError(this, FromCp932(error.message()));
  }
}

void TForm1::KikanDClick() {
  if (auto chosen = ChoosePeriod(PeriodOpener(), prompts_, this, period_, 1, QDate::currentDate())) {
    period_ = *chosen;
    SetKikanText(PeriodText(period_, PeriodTextForm::kApplied));
    TickKikan(1);
  } else if (kikan_ticked_) {
    kikan_ticked_->setChecked(true);  // the menu ticked the item already: put the tick back
  }
}

void TForm1::KikanMClick() {
  if (auto chosen = ChoosePeriod(PeriodOpener(), prompts_, this, period_, 2, QDate::currentDate())) {
    period_ = *chosen;
    SetKikanText(PeriodText(period_, PeriodTextForm::kApplied));
    TickKikan(2);
  } else if (kikan_ticked_) {
    kikan_ticked_->setChecked(true);
  }
}

void TForm1::O1Click() {
  StatisticsOptions current;
  current.by_characters = SyukeModeC->isChecked();
  current.graph_day = OptD->isChecked();
  current.graph_month = OptM->isChecked();
  current.graph_hour = OptH->isChecked();
  current.graph_week = OptW->isChecked();
  current.minimize_while_running = minimize_while_running_;
  current.restore_when_done = restore_when_done_;
  current.period = period_;
  const auto chosen = RunOptionsWindow(PeriodOpener(), prompts_, this, current, QDate::currentDate());
  if (!chosen) return;

  // Applied in this order: ranking order, graphs, the minimise flags (with
  // the run button's hint), the period.
  (chosen->by_characters ? SyukeModeC : SyukeModeS)->setChecked(true);
  OptD->setChecked(chosen->graph_day);
  OptM->setChecked(chosen->graph_month);
  OptH->setChecked(chosen->graph_hour);
  OptW->setChecked(chosen->graph_week);
  SetMinimizeOptions(chosen->minimize_while_running, chosen->restore_when_done);
  period_.Mode = chosen->period.Mode;
  if (period_.Mode == 1) {
    period_.DateFrom = chosen->period.DateFrom;
    period_.DateTo = chosen->period.DateTo;
  } else if (period_.Mode == 2) {
    period_.NumFrom = chosen->period.NumFrom;
    period_.NumTo = chosen->period.NumTo;
  }
  TickKikan(period_.Mode);
  SetKikanText(PeriodText(period_, PeriodTextForm::kApplied));
}

void TForm1::I1Click() {
  if (known_ids_.path.empty()) return;
  const RunContext run = MakeRunContext();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  try {
    StatusSink sink(*this);
    MakeKnownIdList(run, known_ids_, sink);
  } catch (const FenrikError& failure) {
    error = FromCp932(failure.message());
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  QApplication::restoreOverrideCursor();
  if (!error.isNull()) prompts_.ShowError(this, error);
}

}  // namespace fenrik
