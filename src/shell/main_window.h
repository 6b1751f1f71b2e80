#pragma once
// TForm1, the main window: the log file list, the kind of work, the run
// dispatcher, the result view, the menus and the state the reports read.
// Its code is split by what changes together: main_window.cpp (the window,
// its titles, the result view, help, closing), main_window_layout.cpp
// (controls and menus), main_window_file_list.cpp (CheckListBox1 and its
// commands), main_window_runner.cpp (busy state, dispatch, the runs),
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

class HelpWindow;
class StatsChartsWindow;
struct StatsFigures;
class PeriodWindowOpener;
class ReaderWindow;
class TEditor;
class TFileDrop;
class TForm2;
class TForm5;
class UserPrompts;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `arguments` is the command line without the program name.
  explicit TForm1(UserPrompts& prompts, const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~TForm1() override;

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
  QString AirCraftFolder() const { return aircraft_folder_; }
  void SetAirCraftFolder(const QString& folder) { aircraft_folder_ = folder; }
  // The worker threads of a run's files: 0 (the default) for one per core.
  void SetJobCount(int jobs) { jobs_ = jobs; }
  // The run context of a report: the list with its ticks, the period and
  // the delimiter switch of the options, the clock, the jobs.
  RunContext MakeRunContext() const;
  // Shows a period text (CP932) in `Kikan`.
  void SetKikanText(const std::string& cp932);
  // Ticks `KikanN`, `KikanD` or `KikanM` for `mode` 0, 1 or 2; other modes
  // leave the ticks as they are.
  void TickKikan(int mode);

  // The kind of work, 0-4.
  int Kind() const;
  void SetKind(int kind);

  // The application title: on this platform the title the window shows while
  // it is minimised (its task-bar entry).
  QString ApplicationTitle() const { return app_title_; }
  void SetApplicationTitle(const QString& title);

  // The settings file in use (FENRIK.INI), found at start-up.
  const std::string& SettingsPath() const { return settings_path_; }
  // How the period window is opened (tests answer it with a fake).
  void SetPeriodWindowOpener(std::shared_ptr<PeriodWindowOpener> opener) { period_opener_ = std::move(opener); }

  TEditor* Editor() const { return result_view_; }
  // The log processing window, created with the main window and kept for the
  // life of the process.
  TForm5* ProcessingWindow() const { return form5_; }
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
  // The run command (BitBtn1, G1's kind): the chosen kind over the ticked logs.
  void RunSelectedReport();
  // The run menu's items: choose the kind, then run it.
  void RunPostStatistics();  // G1
  void RunTitleList();       // N10
  void RunTitleTree();       // T2
  void RunDigest();          // D1
  void ProcessLogs();        // P1
  void RunKnownIdList();     // I1
  // --- Options, period, minimise flags (main_window_settings.cpp) ---
  void ToggleMinimizeWhileRunning();  // OptMini
  void ToggleRestoreWhenDone();       // OptRest
  void ClearPeriod();                 // KikanN
  void ChoosePeriodByDate();          // KikanD
  void ChoosePeriodByNumber();        // KikanM
  void OpenOptionsWindow();           // O1, BitBtn6, a click on Kikan
  // --- The result view, help, closing (main_window.cpp) ---
  void ToggleEditMode();    // BitBtn4
  void SaveResult();        // BitBtn2, S1
  void ShowHelpContents();  // Help2
  void ShowHelpIndex();     // K1
  void ShowAboutBox();      // ABOUT1
  void Exit();              // BitBtn3, Exit1
  // --- The file list (main_window_file_list.cpp) ---
  void UntickSelectedFile();     // Button1, Cancel1
  void TickAllFiles();           // Button2, SelectAll1
  void UntickAllFiles();         // Button3, ClearAll1
  void RemoveSelectedFile();     // Button4, Delete1, the Delete key
  void SortFiles();              // Button5, Sort1
  void RemoveAllFiles();         // Button6, DeleteAll1
  void AddFileByDialog();        // BitBtn7, F2
  void AddFromAirCraftFolder();  // BitBtn5, AirCraft971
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
  // The kind-4 branch of the dispatcher: the log processing window.
  void RunLogProcessing();
  // The log processing with the settings of the processing window and its
  // own busy indication, which starts only once the run is past its checks.
  void ProcessLogsWith();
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

  // --- Controls, each with its system name (its objectName; tests find it by that) ---
  QListWidget* file_list_ = nullptr;              // CheckListBox1
  QLabel* file_count_label_ = nullptr;            // Label3
  QPushButton* untick_button_ = nullptr;          // Button1
  QPushButton* tick_all_button_ = nullptr;        // Button2
  QPushButton* untick_all_button_ = nullptr;      // Button3
  QPushButton* remove_button_ = nullptr;          // Button4
  QPushButton* sort_button_ = nullptr;            // Button5
  QPushButton* remove_all_button_ = nullptr;      // Button6
  QPushButton* open_file_button_ = nullptr;       // BitBtn7
  QPushButton* aircraft_button_ = nullptr;        // BitBtn5
  QGroupBox* kind_group_ = nullptr;               // RadioGroup1
  QButtonGroup* kind_buttons_ = nullptr;          // the radio buttons of RadioGroup1
  QPushButton* run_button_ = nullptr;             // BitBtn1
  QPushButton* save_button_ = nullptr;            // BitBtn2
  QPushButton* close_button_ = nullptr;           // BitBtn3
  QPushButton* edit_button_ = nullptr;            // BitBtn4
  QPushButton* options_button_ = nullptr;         // BitBtn6
  QLabel* period_caption_ = nullptr;              // Label2
  QLabel* period_label_ = nullptr;                // Kikan
  TEditor* result_view_ = nullptr;                // Editor1
  QStatusBar* status_bar_ = nullptr;              // StatusBar1
  TFileDrop* file_drop_ = nullptr;                // FileDrop1
  // The AirCraft 97 forum folder picker, created with the window and reused.
  TForm2* folder_picker_ = nullptr;               // Form2

  // --- Menu items ---
  QAction* add_from_aircraft_item_ = nullptr;     // AirCraft971
  QAction* add_by_name_item_ = nullptr;           // F2
  QAction* save_as_item_ = nullptr;               // S1
  QAction* exit_item_ = nullptr;                  // Exit1
  QAction* untick_item_ = nullptr;                // Cancel1
  QAction* tick_all_item_ = nullptr;              // SelectAll1
  QAction* untick_all_item_ = nullptr;            // ClearAll1
  QAction* remove_item_ = nullptr;                // Delete1
  QAction* sort_item_ = nullptr;                  // Sort1
  QAction* remove_all_item_ = nullptr;            // DeleteAll1
  QAction* run_stats_item_ = nullptr;             // G1
  QAction* stats_options_item_ = nullptr;         // O1
  QAction* run_titles_item_ = nullptr;            // N10
  QAction* run_tree_item_ = nullptr;              // T2
  QAction* run_digest_item_ = nullptr;            // D1
  QAction* run_processing_item_ = nullptr;        // P1
  QAction* known_ids_separator_ = nullptr;        // N17
  QAction* run_known_ids_item_ = nullptr;         // I1
  QAction* order_by_characters_item_ = nullptr;   // SyukeModeC
  QAction* order_by_posts_item_ = nullptr;        // SyukeModeS
  QAction* graph_days_item_ = nullptr;            // OptD
  QAction* graph_months_item_ = nullptr;          // OptM
  QAction* graph_hours_item_ = nullptr;           // OptH
  QAction* graph_weekdays_item_ = nullptr;        // OptW
  QAction* period_none_item_ = nullptr;           // KikanN
  QAction* period_dates_item_ = nullptr;          // KikanD
  QAction* period_numbers_item_ = nullptr;        // KikanM
  QAction* titles_nifty_item_ = nullptr;          // NiftyModeN1
  QAction* titles_browse_item_ = nullptr;         // BrowseModeB1
  QAction* tree_nifty_item_ = nullptr;            // NiftyModeN2
  QAction* tree_browse_item_ = nullptr;           // BrowseModeB2
  QAction* minimize_item_ = nullptr;              // OptMini
  QAction* restore_item_ = nullptr;               // OptRest
  QAction* help_item_ = nullptr;                  // Help2
  QAction* help_keyword_item_ = nullptr;          // K1
  QAction* about_item_ = nullptr;                 // ABOUT1
  QAction* reader_item_ = nullptr;                // Reader1 ログを読む (Ctrl+R)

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
  QAction* kikan_ticked_ = nullptr;    // the period item the program ticked last
  QPointer<HelpWindow> help_;
  QPointer<StatsChartsWindow> charts_;
  std::string settings_path_;
  std::shared_ptr<PeriodWindowOpener> period_opener_;
  bool running_ = false;
  int jobs_ = 0;
  TForm5* form5_ = nullptr;
  QPointer<ReaderWindow> reader_;
};

}  // namespace fenrik
