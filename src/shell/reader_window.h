#pragma once
// The reader window "ログを読む": the ticked logs merged into one archive,
// read by forum room and thread. The room list on the left with the search
// field and its results below it; the room's thread tree and the message
// pane on the right. The archive is opened and searched off the UI thread
// by a ReaderModel; the window draws and takes the keys, as in a newsreader
// (Space, N, P, B, Enter, Ctrl+F). Its size, splitters and last room are
// kept in its own section of FENRIK.INI.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "reports/run_context.h"
#include "shell/reader_model.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QTreeView;

namespace fenrik {

class ReaderRoomModel;
class ReaderThreadModel;

class ReaderWindow : public QWidget {
  Q_OBJECT

 public:
  // `settings_path` is FENRIK.INI (empty: nothing is kept).
  explicit ReaderWindow(std::string settings_path, QWidget* parent = nullptr);
  ~ReaderWindow() override;

  static QString Caption();  // "ログを読む"

  // Reads these logs (a new list reloads; the same list does nothing).
  void SetLogs(const std::vector<FileName>& files, bool delimiter_switch);
  // Shows message `number` of the room that log `file` (its name as shown)
  // holds it in, once the archive is open.
  void OpenAt(const QString& file, int32_t number);

  bool Loading() const { return model_.Loading(); }
  bool Searching() const { return model_.Searching(); }
  // The archive shown (null before the first load ends).
  const Archive* CurrentArchive() const { return archive_.get(); }
  // The message shown (an index into messages()), or kNoMessage.
  uint32_t CurrentMessage() const { return current_; }
  uint32_t CurrentRoom() const;
  void SelectRoom(uint32_t room);
  // The pane's text as shown.
  QString PaneText() const;

 signals:
  // The archive of the last SetLogs() is open and shown.
  void Loaded();
  // A search has ended; every result is listed.
  void SearchDone();

 public slots:
  void NextMessage();
  void PreviousMessage();
  void ToParent();
  void ToFirstComment();
  // Space: a page down in the pane, then the next message.
  void PageDown();
  void FocusSearch();
  // Searches for the search field's text.
  void StartSearch();
  // Puts `text` into the search field and searches for it.
  void SearchFor(const QString& text);
  // Shows message `message` (an index into messages()) with its room and
  // its row in the tree.
  void OpenMessage(uint32_t message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Pending {
    QString file;
    int32_t number = 0;
  };
  void BuildControls();
  // The model's archive shown: the room kept, the pending message opened.
  void ShowLoadedArchive();
  void ShowRoom(uint32_t room);
  void ShowMessage(uint32_t message);
  void OpenPending();
  // Moves to the tree's row `row` (ignored when out of range).
  void GoToRow(int row);
  void AddResults(const std::vector<ReaderSearchRow>& rows);
  void FinishSearch();
  void ShowStatus();
  void LoadGeometry();
  void SaveGeometry();

  std::string settings_path_;
  // Loading and searching. A member, so its workers are joined before the
  // window's controls go.
  ReaderModel model_;
  std::shared_ptr<const Archive> archive_;  // the archive shown
  ReaderRoomModel* rooms_ = nullptr;
  ReaderThreadModel* threads_ = nullptr;
  uint32_t current_ = kNoMessage;
  QString last_room_;  // the room key to show after a load
  std::optional<Pending> pending_;
  QString file_errors_;
  QString search_status_;

  QListView* room_list_ = nullptr;
  QLineEdit* search_field_ = nullptr;
  QCheckBox* ignore_case_box_ = nullptr;
  QListWidget* search_results_ = nullptr;
  QTreeView* thread_tree_ = nullptr;
  QPlainTextEdit* message_pane_ = nullptr;
  QLabel* status_label_ = nullptr;
  QSplitter* main_splitter_ = nullptr;
  QSplitter* right_splitter_ = nullptr;
};

}  // namespace fenrik
