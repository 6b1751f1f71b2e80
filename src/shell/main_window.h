#pragma once
// The main window: the log file list, the kind of work, the run dispatcher,
// the result view, the menus and the state the reports read. Its code is
// split by what changes together: main_window.cpp (the window, its titles,
// the result view, help, closing), main_window_layout.cpp (controls and
// menus), main_window_file_list.cpp (the log file list and its commands),
// main_window_runner.cpp (busy state, dispatch, the runs),
// main_window_settings.cpp (FENRIK.INI, options, period, command line) and
// main_window_reader.cpp (the reader window). Controls keep their system
// names as objectName; members and slots are named for what they do.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "reports/aggregation_period.h"
#include "reports/report_options.h"
#include "reports/report_sink.h"
#include "reports/run_context.h"
#include "settings/program_arguments.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStatusBar;

namespace fenrik {

class ForumFolderPicker;
class HelpWindow;
class PeriodWindowOpener;
class ProcessingSettingsDialog;
class ReaderWindow;
class ResultView;
class StatsChartsWindow;
struct StatsFigures;
class TFileDrop;
class UserPrompts;

// The kinds of work of the run command, in the order of its radio items.
enum class ReportKind { kPostStatistics, kTitleList, kTitleTree, kDigest, kLogProcessing };

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `arguments` is the command line without the program name.
  explicit MainWindow(UserPrompts& prompts, const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The texts of the window that other parts compare against.
  static QString Caption();          // the window caption
  static QString DefaultAppTitle();  // "FENRIK 発言集計/タイトルリスト作成 "
  static QString BusyTitle();        // "Fenrik 集計中..."
  static QString DoneTitle();        // "Fenrik 集計完了！"
  static QString NoTickMessage();    // "集計対象がチェックされていません"

  // --- The log file list ---
  // Appends an unticked entry unless one equal to it without regard to case
  // is listed. True when added.
  bool AddLogFile(const QString& path);
  // Appends without the duplicate test (entries restored from the settings).
  void RestoreLogFile(const QString& path);
  // The file-count label: "%3d Files".
  void UpdateFileCount();
  int FileCount() const;
  QString FileAt(int index) const;
  bool TickedAt(int index) const;
  void SetTicked(int index, bool ticked);
  QStringList Files() const;
  // A log file named on the command line or handed over by a second start:
  // added when it is not the program itself, exists and is not listed yet.
  void AddCommandLineFile(const QString& path);

  // --- State the reports read ---
  // The reports' options: the one value the settings file, the options
  // window and the menus read and write; every run passes it on.
  const ReportOptions& Options() const { return options_; }
  AggregationPeriod& Period() { return options_.period; }
  const AggregationPeriod& Period() const { return options_.period; }
  KnownIdFile& KnownIds() { return known_ids_; }
  const KnownIdFile& KnownIds() const { return known_ids_; }
  bool DelimiterSwitch() const { return options_.delimiter_switch; }
  void SetDelimiterSwitch(bool on) { options_.delimiter_switch = on; }
  bool MinimizeWhileRunning() const { return minimize_while_running_; }
  bool RestoreWhenDone() const { return restore_when_done_; }
  // Sets both minimise flags, their ticks and the run button's hint (the
  // options window applies them this way).
  void SetMinimizeOptions(bool minimize, bool restore);
  QString AircraftFolder() const { return aircraft_folder_; }
  void SetAircraftFolder(const QString& folder) { aircraft_folder_ = folder; }
  // The worker threads of a run's files: 0 (the default) for one per core.
  void SetJobCount(int jobs) { jobs_ = jobs; }
  // The run context of a report: the list with its ticks, the period and
  // the delimiter switch of the options, the clock, the jobs.
  RunContext MakeRunContext() const;
  // Shows a period text (CP932) in the period label.
  void ShowPeriodText(const std::string& cp932);
  // Ticks the period menu's item of `mode` 0 (none), 1 (dates) or 2
  // (numbers); other modes leave the ticks as they are.
  void TickPeriodItem(int mode);

  // The kind of work the run command runs.
  ReportKind Kind() const;
  void SetKind(ReportKind kind);

  // The application title: on this platform the title the window shows while
  // it is minimised (its task-bar entry).
  QString ApplicationTitle() const { return app_title_; }
  void SetApplicationTitle(const QString& title);

  // The settings file in use (FENRIK.INI), found at start-up.
  const std::string& SettingsPath() const { return settings_path_; }
  // How the period window is opened (tests answer it with a fake).
  void SetPeriodWindowOpener(std::shared_ptr<PeriodWindowOpener> opener) { period_opener_ = std::move(opener); }

  ResultView* Results() const { return result_view_; }
  // The log processing window, created with the main window and kept for the
  // life of the process.
  ProcessingSettingsDialog* ProcessingWindow() const { return processing_window_; }
  UserPrompts& Prompts() const { return prompts_; }
  // The "グラフ" window of the last post statistics run (null before one).
  StatsChartsWindow* ChartsWindow() const;

  // Wraps the call of a report with the busy state and the error box; the
  // body runs on a worker thread and gets a sink whose lines and statuses
  // reach the result view and status bar on the UI thread, in order.
  void RunReport(const std::function<void(ReportSink&)>& body);
  // Shows the numbers of a post statistics run in the chart window (made on
  // the first run).
  void ShowFigures(StatsFigures figures);
  // The status bar text, painted at once.
  void SetStatusText(const QString& text);

 public slots:
  // --- Runs (main_window_runner.cpp) ---
  // The run command: the chosen kind over the ticked logs.
  void RunSelectedReport();
  // The run menu's items: choose the kind, then run it.
  void RunPostStatistics();
  void RunTitleList();
  void RunTitleTree();
  void RunDigest();
  void RunLogProcessing();
  // The known-ID list: a command of its own, writing only its file.
  void RunKnownIdList();
  // --- Options, period, minimise flags (main_window_settings.cpp) ---
  void ToggleMinimizeWhileRunning();
  void ToggleRestoreWhenDone();
  void ClearPeriod();
  void ChoosePeriodByDate();
  void ChoosePeriodByNumber();
  // The options window (the menu, the options button, a click on the period).
  void OpenOptionsWindow();
  // --- The result view, help, closing (main_window.cpp) ---
  void ToggleEditMode();
  void SaveResult();
  void ShowHelpContents();
  void ShowHelpIndex();
  void ShowAboutBox();
  void Exit();
  // --- The file list (main_window_file_list.cpp) ---
  void UntickSelectedFile();
  void TickAllFiles();
  void UntickAllFiles();
  // The button, the menu item and the Delete key.
  void RemoveSelectedFile();
  void SortFiles();
  void RemoveAllFiles();
  void AddFileByDialog();
  void AddFromAircraftFolder();
  // --- The reader (main_window_reader.cpp) ---
  // The reader window over the ticked logs (opened once, then raised).
  void OpenReader();
  // The reader at the message a line of the result view names (a title
  // list, title tree or digest row); false when the line names none.
  bool OpenReaderAtLine(int line);
  ReaderWindow* Reader() const;
  // Files handed over by a second start (main_window_file_list.cpp).
  void AcceptHandedOverFiles(const QStringList& files);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // --- Layout (main_window_layout.cpp) ---
  void BuildControls();
  void BuildMenus();
  // The menus' ticks of the ranking order, the graphs and the title layouts
  // from options_ (their clicks write options_).
  void ShowOptionsInMenus();
  // --- Settings glue (main_window_settings.cpp) ---
  // Start-up state: reset, (settings), period text, command line, kind 0,
  // file count.
  void StartUp(const QStringList& arguments);
  // Hooks of the settings file: read at start-up, written at shutdown.
  void LoadSettings();
  void SaveSettings();
  void ApplyCommandLine(const QStringList& arguments);
  // The program's path, the current folder and the listed entries, for the
  // tests a log file of the command line passes.
  ArgumentContext CommandLineContext() const;
  PeriodWindowOpener& PeriodOpener();
  // --- Runs (main_window_runner.cpp) ---
  // The log processing branch of the dispatcher: the processing window, and
  // on OK the processing.
  void OpenProcessingWindow();
  // The log processing (LogOut) with the settings of the processing window
  // and its own busy indication, which starts only once the run is past its
  // checks.
  void ProcessLog();
  // The busy state of a run: minimised with `title` as the application
  // title, or the hourglass; leaving it sounds, restores or shows "done".
  void EnterBusyState(const QString& title);
  void LeaveBusyState();
  // Puts the default application title (and the caption) back.
  void PutDefaultTitlesBack();
  // --- The file list (main_window_file_list.cpp) ---
  int SelectedIndex() const;
  void OpenSelected();
  void AddDroppedFiles(TFileDrop* sender, int num, const QStringList& files, int x, int y);
  void RemoveAt(int index);
  // The selected entry's path as it stands in the list.
  QString Folded(const QString& path) const;
  QListWidgetItem* NewEntry(const QString& path);
  // The run button's hint for the minimise flag (main_window_layout.cpp).
  void SetRunHint();

  // --- Controls (each carries its system name as its objectName) ---
  QListWidget* file_list_ = nullptr;
  QLabel* file_count_label_ = nullptr;
  QPushButton* untick_button_ = nullptr;
  QPushButton* tick_all_button_ = nullptr;
  QPushButton* untick_all_button_ = nullptr;
  QPushButton* remove_button_ = nullptr;
  QPushButton* sort_button_ = nullptr;
  QPushButton* remove_all_button_ = nullptr;
  QPushButton* open_file_button_ = nullptr;
  QPushButton* aircraft_button_ = nullptr;
  QGroupBox* kind_group_ = nullptr;
  QButtonGroup* kind_buttons_ = nullptr;
  QPushButton* run_button_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QPushButton* edit_button_ = nullptr;
  QPushButton* options_button_ = nullptr;
  QLabel* period_caption_ = nullptr;
  QLabel* period_label_ = nullptr;
  ResultView* result_view_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  TFileDrop* file_drop_ = nullptr;
  // The AirCraft 97 forum folder picker, created with the window and reused.
  ForumFolderPicker* folder_picker_ = nullptr;

  // --- Menu items ---
  QAction* add_from_aircraft_item_ = nullptr;
  QAction* add_by_name_item_ = nullptr;
  QAction* save_as_item_ = nullptr;
  QAction* exit_item_ = nullptr;
  QAction* untick_item_ = nullptr;
  QAction* tick_all_item_ = nullptr;
  QAction* untick_all_item_ = nullptr;
  QAction* remove_item_ = nullptr;
  QAction* sort_item_ = nullptr;
  QAction* remove_all_item_ = nullptr;
  QAction* run_stats_item_ = nullptr;
  QAction* stats_options_item_ = nullptr;
  QAction* run_titles_item_ = nullptr;
  QAction* run_tree_item_ = nullptr;
  QAction* run_digest_item_ = nullptr;
  QAction* run_processing_item_ = nullptr;
  QAction* known_ids_separator_ = nullptr;
  QAction* run_known_ids_item_ = nullptr;
  QAction* order_by_characters_item_ = nullptr;
  QAction* order_by_posts_item_ = nullptr;
  QAction* graph_days_item_ = nullptr;
  QAction* graph_months_item_ = nullptr;
  QAction* graph_hours_item_ = nullptr;
  QAction* graph_weekdays_item_ = nullptr;
  QAction* period_none_item_ = nullptr;
  QAction* period_dates_item_ = nullptr;
  QAction* period_numbers_item_ = nullptr;
  QAction* titles_nifty_item_ = nullptr;
  QAction* titles_browse_item_ = nullptr;
  QAction* tree_nifty_item_ = nullptr;
  QAction* tree_browse_item_ = nullptr;
  QAction* minimize_item_ = nullptr;
  QAction* restore_item_ = nullptr;
  QAction* help_item_ = nullptr;
  QAction* help_keyword_item_ = nullptr;
  QAction* about_item_ = nullptr;
  QAction* reader_item_ = nullptr;

  UserPrompts& prompts_;
  ReportOptions options_;
  KnownIdFile known_ids_;
  bool minimize_while_running_ = false;
  bool restore_when_done_ = false;
  QString aircraft_folder_;
  QString app_title_;
  QHash<QString, int> folded_counts_;  // case-folded path -> entries
  QString save_dialog_file_;           // last file the save dialog returned
  QString open_dialog_file_;           // last file the open dialog returned
  QAction* ticked_period_item_ = nullptr;  // the period item the program ticked last
  QPointer<HelpWindow> help_;
  QPointer<StatsChartsWindow> charts_;
  std::string settings_path_;
  std::shared_ptr<PeriodWindowOpener> period_opener_;
  bool running_ = false;
  int jobs_ = 0;
  ProcessingSettingsDialog* processing_window_ = nullptr;
  QPointer<ReaderWindow> reader_;
};

}  // namespace fenrik
