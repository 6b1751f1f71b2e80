// The main window itself: its texts, construction, titles and window
// events, the result view's edit mode and Save, help and closing. The other
// parts: main_window_layout.cpp (controls and menus), main_window_file_list.cpp
// (the log file list), main_window_runner.cpp (runs), main_window_settings.cpp
// (settings file, options and period), main_window_reader.cpp (the reader).
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "aircraft/wine_registry.h"
#include "components/cp932_qstring.h"
#include "components/file_drop.h"
#include "components/japanese_desktop.h"
#include "components/user_prompts.h"
#include "components/widget_hint.h"
#include "dialogs/forum_folder_picker.h"
#include "dialogs/processing_settings_dialog.h"
#include "logmodel/fenrik_error.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "shell/reader_window.h"
#include "shell/result_view.h"
#include "shell/stats_charts.h"

namespace fenrik {

// The caption shown whenever the window is not minimised; the title handlers below compare the
// current title against it.
QString MainWindow::Caption() { return QStringLiteral("Ｆenrik NIFTY ログユーティリティ   Ver 0.11"); }

QString MainWindow::DefaultAppTitle() { return QStringLiteral("FENRIK 発言集計/タイトルリスト作成 "); }

QString MainWindow::BusyTitle() { return QStringLiteral("Fenrik 集計中..."); }

QString MainWindow::DoneTitle() { return QStringLiteral("Fenrik 集計完了！"); }

QString MainWindow::NoTickMessage() { return QStringLiteral("集計対象がチェックされていません"); }

// StartUp runs only after the menus, the controls and the folder picker exist, because the header
// says it sets the period text, the kind and the file count.
MainWindow::MainWindow(UserPrompts& prompts, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), app_title_(DefaultAppTitle()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(Caption());
  setFont(JapaneseWindowFont());
  // Resizable (the result view takes the added space) and maximisable.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  BuildMenus();
  BuildControls();
  // The picker is built once, over the Wine environment of the default prefix, and kept for the
  // window's life.
  folder_picker_ = new ForumFolderPicker(this, prompts_, AircraftEnvironment::Wine(DefaultWinePrefix()));
  StartUp(arguments);
  processing_window_ = new ProcessingSettingsDialog(prompts_, this);
}

MainWindow::~MainWindow() {
  // The reader goes first: while the window's children are destroyed, the
  // file list's model still signals, and the reader's reload reads this
  // window.
  delete reader_;
  reader_ = nullptr;
}

StatsChartsWindow* MainWindow::ChartsWindow() const { return charts_; }

// The application title only becomes the visible title while the window is minimised. Otherwise it
// is stored and the caption stays, so minimising later shows it through changeEvent.
void MainWindow::SetApplicationTitle(const QString& title) {
  app_title_ = title;
  setWindowTitle(isMinimized() ? app_title_ : Caption());
}

// Each step writes only when its value differs, since every paint calls this while no run is
// going.
void MainWindow::PutDefaultTitlesBack() {
  if (app_title_ != DefaultAppTitle()) SetApplicationTitle(DefaultAppTitle());
  if (!isMinimized() && windowTitle() != Caption()) setWindowTitle(Caption());
}

// Once no run is going, the first paint of a shown window puts the default titles back, replacing
// whatever title a run set.
void MainWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (!isMinimized() && !running_) PutDefaultTitlesBack();
}

// Minimised, the window shows app_title_ (during a run, the title given to the busy state).
// Restored during a run, it shows the caption but keeps app_title_, so minimising again brings
// that title back.
void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized())
      setWindowTitle(app_title_);
    else if (!running_)
      PutDefaultTitlesBack();
    else
      setWindowTitle(Caption());
  }
}

// The controls take the top 180 pixels. For example, a 640x480 central widget gives the view
// 0,180,640,300. Below 180 pixels the height is clamped to 0 rather than going negative.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The result view fills the client area below the controls.
  if (result_view_ && centralWidget())
    result_view_->setGeometry(0, 180, centralWidget()->width(), std::max(0, centralWidget()->height() - 180));
}

// The visibility is reapplied on every show, so the command follows known_ids_.enabled as it stood
// at the last show.
void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The known-ID command is there only when its file was named.
  known_ids_separator_->setVisible(known_ids_.enabled);
  run_known_ids_item_->setVisible(known_ids_.enabled);
  run_known_ids_item_->setEnabled(known_ids_.enabled);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == file_list_ && event->type() == QEvent::KeyPress) {
    // Delete removes the selected entry; Shift+Enter opens it with the desktop.
    auto* key = static_cast<QKeyEvent*>(event);
    // Masking the keypad modifier lets the keypad's Enter with Shift match the same rule as the
    // main Return key.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
      RemoveSelectedFile();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::ShiftModifier) {
      OpenSelected();
      return true;
    }
  }
  if (watched == period_label_ && event->type() == QEvent::MouseButtonRelease) {
    OpenOptionsWindow();
    return true;
  }
  // Other keys and events on the watched controls go on to the default handling.
  return QMainWindow::eventFilter(watched, event);
}

// The button's text and hint name what the next click does. Read-only shows EDIT, and editable
// shows R.O.
void MainWindow::ToggleEditMode() {
  result_view_->SetReadOnly(!result_view_->ReadOnly());
  if (result_view_->ReadOnly()) {
    edit_button_->setText(QStringLiteral("EDIT(&E)"));
    SetHint(edit_button_, QStringLiteral("集計結果を編集できるようにします"));
  } else {
    edit_button_->setText(QStringLiteral("R.O(&O)"));
    SetHint(edit_button_, QStringLiteral("集計結果表示をRead Onlyにします"));
  }
}

void MainWindow::SaveResult() {
  // An empty result view opens no dialog.
  if (result_view_->LineCount() == 0) return;
  FileDialogRequest request;
  request.title = QStringLiteral("結果の保存");
  request.filters = {QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.TXT)"), QStringLiteral("ﾛｸﾞﾌｧｲﾙ(*.LOG)"),
                     QStringLiteral("ﾘｽﾄﾌｧｲﾙ(*.LST)"), QStringLiteral("全てのﾌｧｲﾙ (*)")};
  // The default extension follows the file type.
  request.default_suffixes = {QStringLiteral("TXT"), QStringLiteral("LOG"), QStringLiteral("LST"), QString()};
  // The dialog opens in the folder of the last chosen file, or in the program's folder before any
  // save.
  request.directory = save_dialog_file_.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(save_dialog_file_).absolutePath();
  const QString chosen = prompts_.GetSaveFileName(this, request);
  if (chosen.isEmpty()) return;
  // The choice is remembered even when the save below then fails.
  save_dialog_file_ = chosen;
  try {
    // Both a file-system-encoded path and a lossy CP932 form of the name go to the view.
    result_view_->SaveToFile(QFile::encodeName(chosen).toStdString(), ToCp932Lossy(chosen));
  } catch (const UnencodableLineError& failure) {
    // A line with a character that CP932 cannot hold means no file is written, and the box names
    // the line number and the file.
    prompts_.ShowError(this, QStringLiteral("%1 行目に Shift-JIS (CP932) で表せない文字があるため、"
                                            "ﾌｧｲﾙ %2 は作成しませんでした")
                                 .arg(failure.line())
                                 .arg(chosen));
  } catch (const FenrikError& failure) {
    // Other errors carry CP932 text, which is decoded for the box.
    prompts_.ShowError(this, FromCp932(failure.message()));
  }
}

void MainWindow::ShowHelpContents() {
  // The help window is made on first use as a child. help_ is a QPointer, so it reads null again
  // if that window is destroyed.
  if (!help_) help_ = new HelpWindow(this);
  help_->ShowContents();
}

void MainWindow::ShowHelpIndex() {
  if (!help_) help_ = new HelpWindow(this);
  help_->ShowIndex(QString());
}

void MainWindow::ShowAboutBox() {
  AboutBox about(this);
  about.exec();
}

void MainWindow::Exit() {
  // Drops stop being accepted before the window closes.
  file_drop_->SetAccept(false);
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Settings are written on every close, before the help and reader windows are closed.
  SaveSettings();
  if (help_) help_->close();
  if (reader_) reader_->close();
  QMainWindow::closeEvent(event);
}

}  // namespace fenrik
