// The main window's settings glue: start-up (settings file, command line),
// FENRIK.INI read into and written from the window's state, the period
// commands, the options window and the minimise options. The reports'
// options are one value, options_; the menus only show it.
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <cstdlib>

#include "components/cp932_qstring.h"
#include "components/japanese_desktop.h"
#include "components/user_prompts.h"
#include "dialogs/options_dialog.h"
#include "dialogs/period_dialog.h"
#include "logmodel/fenrik_error.h"
#include "reports/known_id_list.h"
#include "reports/report_sink.h"
#include "settings/program_arguments.h"
#include "settings/settings.h"
#include "shell/main_window_parts.h"

namespace fenrik {
namespace {

using window_parts::Now;

std::string FileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString FileNameText(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

DateTime Today() {
  const QDate today = QDate::currentDate();
  return DateTime::FromParts(today.year(), today.month(), today.day()).value_or(DateTime());
}

QFont FixedListFont() {
  return PickFont({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")});
}

}  // namespace

void MainWindow::StartUp(const QStringList& arguments) {
  // The run-time values start empty or off.
  aircraft_folder_.clear();
  options_ = ReportOptions();
  options_.period = AggregationPeriod::Defaults(Now());
  known_ids_ = KnownIdFile();
  SetMinimizeOptions(false, false);

  LoadSettings();
  ShowOptionsInMenus();

  ShowPeriodText(PeriodText(options_.period, PeriodTextForm::kStartUp));
  TickPeriodItem(options_.period.Mode);
  ApplyCommandLine(arguments);
  SetKind(ReportKind::kPostStatistics);
  UpdateFileCount();
}

// LoadSettings and SaveSettings: main_window_settings.cpp.

void MainWindow::ApplyCommandLine(const QStringList& arguments) {
  std::vector<std::string> encoded;
  for (const QString& argument : arguments) encoded.push_back(QFile::encodeName(argument).toStdString());
  const ProgramArguments parsed = ParseProgramArguments(encoded, CommandLineContext());
  if (parsed.fixed_pitch_list) file_list_->setFont(FixedListFont());
  if (parsed.delimiter_switch) options_.delimiter_switch = true;
  if (parsed.known_id_file) {
    known_ids_.path = *parsed.known_id_file;
    known_ids_.text = ToCp932Lossy(QFile::decodeName(QByteArray::fromStdString(known_ids_.path)));
    if (parsed.known_id_enabled) known_ids_.enabled = true;
  }
  for (const std::string& file : parsed.log_files) AddLogFile(QFile::decodeName(QByteArray::fromStdString(file)));
}

PeriodWindowOpener& MainWindow::PeriodOpener() {
  if (!period_opener_) period_opener_ = std::make_shared<ModalPeriodWindowOpener>(prompts_);
  return *period_opener_;
}

void MainWindow::LoadSettings() {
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

  // The options as the file holds them; the delimiter switch is the command
  // line's.
  const bool delimiter_switch = options_.delimiter_switch;
  options_ = settings.options;
  options_.delimiter_switch = delimiter_switch;
}

void MainWindow::SaveSettings() {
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
  settings.options = options_;
  try {
    fenrik::SaveSettings(settings_path_, settings);
  } catch (const FenrikError& error) {
    qWarning("%s", qPrintable(FromCp932(error.message())));
    prompts_.ShowError(this, FromCp932(error.message()));
  }
}

void MainWindow::ShowPeriodText(const std::string& cp932) { period_label_->setText(FromCp932(cp932)); }

void MainWindow::TickPeriodItem(int mode) {
  QAction* item = mode == 0 ? period_none_item_ : mode == 1 ? period_dates_item_ : mode == 2 ? period_numbers_item_ : nullptr;
  if (item == nullptr) return;
  item->setChecked(true);
  ticked_period_item_ = item;
}

void MainWindow::ClearPeriod() {
  ShowPeriodText(PeriodText(0, std::string(), std::string(), PeriodTextForm::kApplied));
  TickPeriodItem(0);
  options_.period.Mode = 0;
}

void MainWindow::ChoosePeriodByDate() {
  if (auto chosen = ChoosePeriod(PeriodOpener(), prompts_, this, options_.period, 1, QDate::currentDate())) {
    options_.period = *chosen;
    ShowPeriodText(PeriodText(options_.period, PeriodTextForm::kApplied));
    TickPeriodItem(1);
  } else if (ticked_period_item_) {
    ticked_period_item_->setChecked(true);  // the menu ticked the item already: put the tick back
  }
}

void MainWindow::ChoosePeriodByNumber() {
  if (auto chosen = ChoosePeriod(PeriodOpener(), prompts_, this, options_.period, 2, QDate::currentDate())) {
    options_.period = *chosen;
    ShowPeriodText(PeriodText(options_.period, PeriodTextForm::kApplied));
    TickPeriodItem(2);
  } else if (ticked_period_item_) {
    ticked_period_item_->setChecked(true);
  }
}

void MainWindow::OpenOptionsWindow() {
  StatisticsOptions current;
  current.reports = options_;
  current.minimize_while_running = minimize_while_running_;
  current.restore_when_done = restore_when_done_;
  const auto chosen = RunOptionsWindow(PeriodOpener(), prompts_, this, current, QDate::currentDate());
  if (!chosen) return;

  // Applied in this order: ranking order, graphs, the minimise flags (with
  // the run button's hint), the period; a period's pair of values is taken
  // only for the mode chosen.
  const ReportOptions& edited = chosen->reports;
  options_.by_posts = edited.by_posts;
  options_.graph_day = edited.graph_day;
  options_.graph_month = edited.graph_month;
  options_.graph_hour = edited.graph_hour;
  options_.graph_week = edited.graph_week;
  ShowOptionsInMenus();
  SetMinimizeOptions(chosen->minimize_while_running, chosen->restore_when_done);
  AggregationPeriod& period = options_.period;
  period.Mode = edited.period.Mode;
  if (period.Mode == 1) {
    period.DateFrom = edited.period.DateFrom;
    period.DateTo = edited.period.DateTo;
  } else if (period.Mode == 2) {
    period.NumFrom = edited.period.NumFrom;
    period.NumTo = edited.period.NumTo;
  }
  TickPeriodItem(period.Mode);
  ShowPeriodText(PeriodText(period, PeriodTextForm::kApplied));
}

void MainWindow::SetMinimizeOptions(bool minimize, bool restore) {
  minimize_while_running_ = minimize;
  restore_when_done_ = minimize && restore;
  minimize_item_->setChecked(minimize_while_running_);
  restore_item_->setChecked(restore_when_done_);
  SetRunHint();
}

void MainWindow::ToggleMinimizeWhileRunning() {
  // The menu has flipped the tick already.
  minimize_while_running_ = minimize_item_->isChecked();
  if (!minimize_while_running_) {
    restore_item_->setChecked(false);
    restore_when_done_ = false;
  }
  SetRunHint();
}

void MainWindow::ToggleRestoreWhenDone() {
  // The tick flips only while minimising is on; the menu has flipped it already.
  if (!minimize_item_->isChecked()) restore_item_->setChecked(!restore_item_->isChecked());
  restore_when_done_ = restore_item_->isChecked();
}

}  // namespace fenrik
