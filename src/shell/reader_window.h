#pragma once
// The reader window "ログを読む": the ticked logs merged into one archive,
// read by forum room and thread. The room list on the left with the search
// field and its results below it; the room's thread tree and the message
// pane on the right. The archive is opened off the UI thread; keys as in a
// newsreader (Space, N, P, B, Enter, Ctrl+F). Its size, splitters and last
// room are kept in its own section of FENRIK.INI.
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "reports/run_context.h"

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

  bool Loading() const { return loading_; }
  bool Searching() const { return searching_; }
  // The archive shown (null before the first load ends).
  const Archive* CurrentArchive() const { return archive_.get(); }
  // The message shown (an index into messages()), or kNoMessage.
  uint32_t CurrentMessage() const { return current_; }
  uint32_t CurrentRoom() const;
  void SelectRoom(uint32_t room);
  // The pane's text as shown.
  QString PaneText() const;

  // --- Controls (their names) ---
  QListView* RoomList = nullptr;
  QLineEdit* SearchField = nullptr;
  QCheckBox* IgnoreCase = nullptr;
  QListWidget* SearchResults = nullptr;
  QTreeView* ThreadTree = nullptr;
  QPlainTextEdit* MessagePane = nullptr;
  QLabel* ReaderStatus = nullptr;
  QSplitter* MainSplitter = nullptr;
  QSplitter* RightSplitter = nullptr;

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
  void StartSearch();
  // Shows message `message` (an index into messages()) with its room and
  // its row in the tree.
  void OpenMessage(uint32_t message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Logs {
    std::vector<FileName> files;
    bool delimiter_switch = false;
    bool operator==(const Logs& other) const;
  };
  struct Pending {
    QString file;
    int32_t number = 0;
  };
  void BuildControls();
  void StartLoad();
  void FinishLoad(std::shared_ptr<const Archive> archive, uint64_t generation);
  void ShowRoom(uint32_t room);
  void ShowMessage(uint32_t message);
  void OpenPending();
  // Moves to the tree's row `row` (ignored when out of range).
  void GoToRow(int row);
  void StopSearch();
  void AddResults(uint64_t generation, const std::vector<std::pair<uint32_t, QString>>& rows, bool done);
  void ShowStatus();
  void LoadGeometry();
  void SaveGeometry();

  std::string settings_path_;
  Logs logs_;
  bool has_logs_ = false;
  std::shared_ptr<const Archive> archive_;
  ReaderRoomModel* rooms_ = nullptr;
  ReaderThreadModel* threads_ = nullptr;
  uint32_t current_ = kNoMessage;
  QString last_room_;  // the room key to show after a load
  std::optional<Pending> pending_;
  QString file_errors_;
  QString search_status_;

  bool loading_ = false;
  bool reload_ = false;
  uint64_t load_generation_ = 0;
  std::jthread loader_;

  bool searching_ = false;
  uint64_t search_generation_ = 0;
  size_t search_found_ = 0;
  std::shared_ptr<std::atomic<bool>> search_stop_;
  std::jthread searcher_;
};

}  // namespace fenrik
