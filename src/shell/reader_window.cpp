/*
 * Builds the reader window from a room list, a search field with its result list, a thread table
 * and a read-only message pane, all fed by a ReaderModel it owns. Loads and searches run through
 * that model, whose signals arrive in ShowLoadedArchive, AddResults and FinishSearch. Moving
 * between rooms and messages goes through the views' current index. Their currentChanged handlers
 * call ShowRoom and ShowMessage, and current_ holds the message shown so that repeated paths skip
 * a redraw. An event filter gives the views reading keys, and the size, splitter layout and last
 * room are kept in the READER section of the settings file.
 */
#include "shell/reader_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeView>
#include <QVBoxLayout>

#include "archive/archive_search.h"
#include "components/cp932_qstring.h"
#include "components/named_control.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/log_lines.h"
#include "settings/ini_file.h"
#include "shell/reader_room_model.h"
#include "shell/reader_thread_model.h"
#include "shell/result_view.h"

namespace fenrik {
namespace {

constexpr char kSection[] = "READER";

// A quoted line: one starting with "＞" or ">" (CP932 bytes).
bool IsQuoted(std::string_view line) {
  return (!line.empty() && line[0] == '>') || (line.size() >= 2 && line[0] == '\x81' && line[1] == '\x84');
}

// {300, 660} becomes "300,660", the form SplitInts reads back.
QString JoinInts(const QList<int>& values) {
  QStringList texts;
  for (int v : values) texts << QString::number(v);
  return texts.join(QLatin1Char(','));
}

// Any part that is not a non-negative integer empties the whole result. Empty parts are skipped,
// so "300,,660" gives {300, 660}.
QList<int> SplitInts(const QString& text) {
  QList<int> values;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = part.toInt(&ok);
    if (!ok || v < 0) return {};
    values << v;
  }
  return values;
}

}  // namespace

// Controls are built before LoadGeometry, which sets their splitter sizes and reads the kept room
// key.
ReaderWindow::ReaderWindow(std::string settings_path, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_path_(std::move(settings_path)) {
  setObjectName(QStringLiteral("ReaderWindow"));
  setWindowTitle(Caption());
  BuildControls();
  LoadGeometry();
}

ReaderWindow::~ReaderWindow() = default;

QString ReaderWindow::Caption() { return QStringLiteral("ログを読む"); }

void ReaderWindow::BuildControls() {
  // The result font is fixed-width, and the column widths below are measured in its digit width.
  const QFont fixed = ResultView::ResultFont();

  rooms_ = new ReaderRoomModel(this);
  room_list_ = Named(new QListView, "RoomList");
  room_list_->setModel(rooms_);
  room_list_->setUniformItemSizes(true);
  room_list_->setToolTip(QStringLiteral("フォーラムと会議室"));

  search_field_ = Named(new QLineEdit, "SearchField");
  search_field_->setPlaceholderText(QStringLiteral("検索 (Ctrl+F)"));
  search_field_->setToolTip(QStringLiteral("題名・本文・ID・ハンドルから探す文字列"));
  ignore_case_box_ = Named(new QCheckBox(QStringLiteral("英字の大小・全角半角を区別しない")), "IgnoreCase");
  search_results_ = Named(new QListWidget, "SearchResults");
  search_results_->setUniformItemSizes(true);
  search_results_->setToolTip(QStringLiteral("検索結果 (Enter で発言を開く)"));

  auto* left = new QWidget;
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  left_layout->addWidget(room_list_, 3);
  left_layout->addWidget(search_field_);
  left_layout->addWidget(ignore_case_box_);
  left_layout->addWidget(search_results_, 2);

  threads_ = new ReaderThreadModel(this);
  thread_tree_ = Named(new QTreeView, "ThreadTree");
  thread_tree_->setModel(threads_);
  thread_tree_->setRootIsDecorated(false);
  thread_tree_->setUniformRowHeights(true);
  thread_tree_->setItemsExpandable(false);
  thread_tree_->setAllColumnsShowFocus(true);
  thread_tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  thread_tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  thread_tree_->setFont(fixed);
  thread_tree_->header()->setStretchLastSection(false);
  thread_tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
  // Column widths are counts of digit widths: the number column gets 7, room for a five-digit
  // number with some margin.
  const int column = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));
  thread_tree_->header()->resizeSection(ReaderThreadModel::kNumber, column * 7);
  thread_tree_->header()->resizeSection(ReaderThreadModel::kTitle, column * 48);
  thread_tree_->header()->resizeSection(ReaderThreadModel::kHandle, column * 18);
  thread_tree_->header()->resizeSection(ReaderThreadModel::kDate, column * 16);
  thread_tree_->header()->resizeSection(ReaderThreadModel::kComments, column * 5);

  message_pane_ = Named(new QPlainTextEdit, "MessagePane");
  message_pane_->setReadOnly(true);
  message_pane_->setLineWrapMode(QPlainTextEdit::NoWrap);
  message_pane_->setFont(fixed);
  message_pane_->setTabStopDistance(8.0 * QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' ')));
  message_pane_->setToolTip(QStringLiteral("Space: 次のページ・次の発言  N/P: 次/前の発言  B: コメント先  Enter: 最初のコメント"));

  right_splitter_ = Named(new QSplitter(Qt::Vertical), "RightSplitter");
  right_splitter_->addWidget(thread_tree_);
  right_splitter_->addWidget(message_pane_);
  right_splitter_->setStretchFactor(0, 2);
  right_splitter_->setStretchFactor(1, 3);

  main_splitter_ = Named(new QSplitter(Qt::Horizontal), "MainSplitter");
  main_splitter_->addWidget(left);
  main_splitter_->addWidget(right_splitter_);
  main_splitter_->setStretchFactor(0, 1);
  main_splitter_->setStretchFactor(1, 3);

  status_label_ = Named(new QLabel, "ReaderStatus");
  status_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(main_splitter_, 1);
  layout->addWidget(status_label_);

  // Choosing the room already shown does nothing, so a repeated signal does not reset the thread
  // table.
  connect(room_list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            if (index.isValid() && static_cast<uint32_t>(index.row()) != threads_->Room()) ShowRoom(index.row());
          });
  // An invalid index gives row -1, which MessageAt maps to kNoMessage and so clears the pane. The
  // current_ check skips redrawing the message already shown.
  connect(thread_tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            const uint32_t message = threads_->MessageAt(index.row());
            if (message != current_) ShowMessage(message);
          });
  connect(search_field_, &QLineEdit::returnPressed, this, &ReaderWindow::StartSearch);
  connect(&model_, &ReaderModel::LoadStarted, this,
          [this] { status_label_->setText(QStringLiteral("ログを読み込んでいます...")); });
  connect(&model_, &ReaderModel::Loaded, this, &ReaderWindow::ShowLoadedArchive);
  connect(&model_, &ReaderModel::ResultsFound, this, &ReaderWindow::AddResults);
  connect(&model_, &ReaderModel::SearchFinished, this, &ReaderWindow::FinishSearch);
  connect(search_results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    OpenMessage(item->data(Qt::UserRole).toUInt());
    message_pane_->setFocus();
  });
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, &ReaderWindow::FocusSearch);

  // One filter gives these four views the reading keys. The search field is not filtered, so
  // letters typed there are never taken as commands.
  thread_tree_->installEventFilter(this);
  message_pane_->installEventFilter(this);
  room_list_->installEventFilter(this);
  search_results_->installEventFilter(this);
  // A default size, which LoadGeometry may then replace.
  resize(960, 640);
}

// ------------------------------------------------------------------ loading

void ReaderWindow::SetLogs(const std::vector<FileName>& files, bool delimiter_switch) {
  model_.SetLogs(files, delimiter_switch);
}

void ReaderWindow::ShowLoadedArchive() {
  search_results_->clear();
  search_status_.clear();
  // The room shown before the reload, or the one the settings keep.
  if (archive_ && threads_->Room() != kNoMessage)
    last_room_ = ReaderRoomModel::RoomKey(*archive_, archive_->rooms()[threads_->Room()]);
  // Not null here, because Loaded is emitted only after the model has stored a loaded archive.
  archive_ = model_.CurrentArchive();
  current_ = kNoMessage;
  // The thread table is cleared before the room list resets, so its Room() is kNoMessage and the
  // room picked below always differs from it and gets shown.
  threads_->SetRoom(nullptr, kNoMessage);
  rooms_->SetArchive(archive_);
  message_pane_->clear();
  // Each file's read error is gathered for the status line, one per line.
  QStringList errors;
  for (const ArchiveFile& file : archive_->files())
    if (!file.error.empty()) errors << FromCp932(file.error);
  file_errors_ = errors.join(QLatin1Char('\n'));

  // Room 0 is the default unless a room's key matches the kept key; with several matches the last
  // one wins, and an archive with no rooms selects nothing.
  uint32_t room = archive_->rooms().empty() ? kNoMessage : 0;
  for (uint32_t r = 0; r < archive_->rooms().size(); ++r)
    if (ReaderRoomModel::RoomKey(*archive_, archive_->rooms()[r]) == last_room_) room = r;
  if (room != kNoMessage) SelectRoom(room);
  // A message asked for through OpenAt during the load is opened now that the archive is in place.
  OpenPending();
  ShowStatus();
  emit Loaded();
}

void ReaderWindow::ShowStatus() {
  QString text;
  if (archive_)
    text = QStringLiteral("%1 ファイル  %2 会議室  %3 発言")
               .arg(archive_->files().size())
               .arg(archive_->rooms().size())
               .arg(archive_->messages().size());
  if (!search_status_.isEmpty()) text += QStringLiteral("  ") + search_status_;
  // File errors go above the counts, on lines of their own.
  if (!file_errors_.isEmpty()) text = file_errors_ + QLatin1Char('\n') + text;
  status_label_->setText(text);
}

// ------------------------------------------------------------ rooms, messages

uint32_t ReaderWindow::CurrentRoom() const { return threads_->Room(); }

void ReaderWindow::SelectRoom(uint32_t room) {
  if (!archive_ || room >= archive_->rooms().size()) return;
  const QModelIndex index = rooms_->index(static_cast<int>(room));
  room_list_->setCurrentIndex(index);  // shows the room through currentChanged
  // Covers the case where the index was already current, so currentChanged did not fire.
  if (threads_->Room() != room) ShowRoom(room);
}

void ReaderWindow::ShowRoom(uint32_t room) {
  threads_->SetRoom(archive_, room);
  current_ = kNoMessage;
  message_pane_->clear();
  // Showing a room opens its first row.
  if (threads_->rowCount() > 0) GoToRow(0);
}

void ReaderWindow::GoToRow(int row) {
  // Also rejects row -1, which RowOf returns for a message that is not in the table.
  if (row < 0 || row >= threads_->rowCount()) return;
  const QModelIndex index = threads_->index(row, 0);
  thread_tree_->setCurrentIndex(index);  // shows the message through currentChanged
  thread_tree_->scrollTo(index);
  const uint32_t message = threads_->MessageAt(row);
  // Needed when the row was already current and no currentChanged came.
  if (message != current_) ShowMessage(message);
}

void ReaderWindow::OpenMessage(uint32_t message) {
  if (!archive_ || message >= archive_->messages().size()) return;
  const uint32_t room = archive_->messages()[message].room;
  // Setting the room list's index normally shows the room, and its first row, through
  // currentChanged. SetRoom is called directly only when that did not switch the table.
  if (threads_->Room() != room) {
    room_list_->setCurrentIndex(rooms_->index(static_cast<int>(room)));
    if (threads_->Room() != room) threads_->SetRoom(archive_, room);
  }
  GoToRow(threads_->RowOf(message));
}

void ReaderWindow::ShowMessage(uint32_t message) {
  // current_ is set even for kNoMessage, so the selection handlers compare against the cleared
  // state.
  current_ = message;
  message_pane_->clear();
  if (!archive_ || message == kNoMessage) return;
  const ArchiveMessage& shown = archive_->messages()[message];
  QTextCharFormat plain;
  QTextCharFormat quoted;
  quoted.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  QTextCharFormat note;
  note.setForeground(palette().color(QPalette::Link));
  QTextCursor cursor(message_pane_->document());
  bool first = true;
  // The document starts with one empty block, so the first line fills it and each later line opens
  // a new block.
  auto add_line = [&](const QString& text, const QTextCharFormat& format) {
    if (!first) cursor.insertBlock();
    first = false;
    cursor.insertText(text, format);
  };
  auto add_capture = [&](const Capture& capture) {
    const std::string_view text = archive_->Text(capture);
    // Offset of the body within the capture's text. Lines that start before it are header lines
    // and are never dimmed.
    const size_t body_at = capture.body_begin - capture.begin;
    size_t offset = 0;
    for (std::string_view line : SplitLines(text)) {
      const size_t at = static_cast<size_t>(line.data() - text.data());
      offset = at;
      // Header and date lines as captured; quotes are dimmed in the body only.
      add_line(FromCp932(line), offset >= body_at && IsQuoted(line) ? quoted : plain);
    }
  };
  add_capture(shown.source);
  // Each variant capture follows under a note line that names its log file and gives its line
  // number there.
  for (const Capture& variant : archive_->Variants(shown)) {
    const ArchiveFile& file = archive_->files()[variant.file];
    add_line(QStringLiteral("―― 本文の異なる取り込み: %1 %2行目 ――")
                 .arg(FromCp932(file.name.text))
                 .arg(archive_->LineNumberAt(variant.file, variant.begin)),
             note);
    add_capture(variant);
  }
  // Returns to the top left, since NoWrap lines can leave a horizontal scroll offset from the
  // previous message.
  message_pane_->moveCursor(QTextCursor::Start);
  message_pane_->verticalScrollBar()->setValue(0);
  message_pane_->horizontalScrollBar()->setValue(0);
}

QString ReaderWindow::PaneText() const { return message_pane_->toPlainText(); }

// With no message shown, RowOf gives -1, so N opens row 0. On the last row, GoToRow ignores the
// row past the end.
void ReaderWindow::NextMessage() { GoToRow(threads_->RowOf(current_) + 1); }

void ReaderWindow::PreviousMessage() {
  const int row = threads_->RowOf(current_);
  // On row 0, or with nothing shown (-1), P does nothing.
  if (row > 0) GoToRow(row - 1);
}

void ReaderWindow::ToParent() {
  if (!archive_ || current_ == kNoMessage) return;
  const uint32_t parent = archive_->messages()[current_].parent;
  // OpenMessage first moves to the parent's room when that is not the room shown.
  if (parent != kNoMessage) OpenMessage(parent);
}

void ReaderWindow::ToFirstComment() {
  if (!archive_ || current_ == kNoMessage) return;
  // In thread order a message's first comment is the row right after it.
  const int row = threads_->RowOf(current_) + 1;
  const uint32_t next = threads_->MessageAt(row);
  // The parent check stops a following sibling or the next thread from being taken when the
  // message has no comments.
  if (next != kNoMessage && archive_->messages()[next].parent == current_) GoToRow(row);
}

void ReaderWindow::PageDown() {
  QScrollBar* bar = message_pane_->verticalScrollBar();
  // Space scrolls one page while the pane has more below. At the bottom it moves on to the next
  // message.
  if (bar->value() < bar->maximum())
    bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
  else
    NextMessage();
}

void ReaderWindow::OpenAt(const QString& file, int32_t number) {
  // Only the latest request is kept. While a load runs, or before any archive exists, it waits for
  // ShowLoadedArchive to call OpenPending.
  pending_ = Pending{file, number};
  if (!model_.Loading() && archive_) OpenPending();
}

void ReaderWindow::OpenPending() {
  if (!pending_ || !archive_) return;
  const Pending pending = *pending_;
  // Cleared before opening, so a request is used once even when its number is not found.
  pending_.reset();
  // The room: the only one, or the one whose capture of the number lies in
  // the named log, or the first that has the number.
  uint32_t file = kNoMessage;
  // The file is matched by its displayed name, and the last match wins. With no match it stays
  // kNoMessage, so only the single-room and first-found rules can choose the room.
  for (uint32_t f = 0; f < archive_->files().size(); ++f)
    if (FromCp932(archive_->files()[f].name.text) == pending.file) file = f;
  uint32_t found = kNoMessage;
  // Say number 15 exists in rooms 0 and 2, and only room 2's capture lies in the named log: room 2
  // is opened. If neither lies in that log, room 0 is opened.
  for (uint32_t room = 0; room < archive_->rooms().size(); ++room) {
    const uint32_t message = archive_->Find(room, pending.number);
    if (message == kNoMessage) continue;
    const ArchiveMessage& m = archive_->messages()[message];
    bool in_file = m.source.file == file;
    for (const Capture& variant : archive_->Variants(m)) in_file = in_file || variant.file == file;
    if (in_file || archive_->rooms().size() == 1) {
      found = message;
      break;
    }
    if (found == kNoMessage) found = message;
  }
  if (found == kNoMessage) {
    search_status_ = QStringLiteral("発言 %1 は見つかりません").arg(pending.number);
    ShowStatus();
    return;
  }
  OpenMessage(found);
  message_pane_->setFocus();
}

// ------------------------------------------------------------------- search

void ReaderWindow::FocusSearch() {
  search_field_->setFocus();
  search_field_->selectAll();
}

void ReaderWindow::StartSearch() {
  if (!archive_) return;
  // Stopping first makes any batches still queued from the last search stale before the list is
  // cleared.
  model_.StopSearch();
  search_results_->clear();
  const std::optional<std::string> pattern = ToCp932(search_field_->text());
  // A pattern that CP932 cannot encode is reported instead of searched.
  if (!pattern) {
    search_status_ = QStringLiteral("検索する文字列に Shift-JIS にない文字があります");
    ShowStatus();
    return;
  }
  // An empty field leaves the results cleared and starts no search.
  if (pattern->empty()) {
    search_status_.clear();
    ShowStatus();
    return;
  }
  SearchQuery query;
  query.pattern = *pattern;
  query.ignore_case = ignore_case_box_->isChecked();
  model_.Search(query);
  search_status_ = QStringLiteral("検索中...");
  ShowStatus();
}

void ReaderWindow::SearchFor(const QString& text) {
  // Sets the field first, since StartSearch reads its pattern from there.
  search_field_->setText(text);
  StartSearch();
}

void ReaderWindow::AddResults(const std::vector<ReaderSearchRow>& rows) {
  for (const ReaderSearchRow& row : rows) {
    auto* item = new QListWidgetItem(row.text, search_results_);
    // The message index is stored in UserRole so that Enter or activation can open it.
    item->setData(Qt::UserRole, row.message);
  }
  if (!model_.Searching()) return;  // the last batch: FinishSearch says what was found
  search_status_ = QStringLiteral("検索中... %1 件").arg(model_.Found());
  ShowStatus();
}

void ReaderWindow::FinishSearch() {
  search_status_ = model_.Found() == 0 ? QStringLiteral("見つかりません")
                                       : QStringLiteral("%1 件見つかりました").arg(model_.Found());
  // Selects the first result when none is selected, so Enter in the list opens something at once.
  if (search_results_->count() > 0 && !search_results_->currentItem()) search_results_->setCurrentRow(0);
  ShowStatus();
  emit SearchDone();
}

// ------------------------------------------------------------------- keys

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // The keypad flag is dropped so keypad Enter counts as plain Enter. Any modifier other than
  // Shift passes the key on, leaving Ctrl+F to its shortcut.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return QWidget::eventFilter(watched, event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // In the result list only Enter is taken; every other key keeps the list's own handling.
  if (watched == search_results_) {
    if (enter && search_results_->currentItem()) {
      OpenMessage(search_results_->currentItem()->data(Qt::UserRole).toUInt());
      message_pane_->setFocus();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  switch (key->key()) {
    case Qt::Key_Space: PageDown(); return true;
    case Qt::Key_N: NextMessage(); return true;
    case Qt::Key_P: PreviousMessage(); return true;
    case Qt::Key_B: ToParent(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter in the room list moves focus to the thread table instead of opening a comment.
      if (watched == room_list_) {
        thread_tree_->setFocus();
        return true;
      }
      ToFirstComment();
      return true;
    default: return QWidget::eventFilter(watched, event);
  }
}

// ----------------------------------------------------------------- settings

void ReaderWindow::LoadGeometry() {
  if (settings_path_.empty()) return;
  try {
    const IniFile ini = IniFile::Load(settings_path_);
    const int width = ini.ReadInteger(kSection, "WIDTH", 0);
    const int height = ini.ReadInteger(kSection, "HEIGHT", 0);
    // Saved sizes below 200 by 150 are ignored, and the default 960 by 640 stays.
    if (width >= 200 && height >= 150) resize(width, height);
    // A splitter takes its saved layout only when it parses as exactly two non-negative numbers,
    // such as "300,660".
    const QList<int> main_sizes = SplitInts(QString::fromStdString(ini.ReadString(kSection, "SPLITTER", "")));
    if (main_sizes.size() == 2) main_splitter_->setSizes(main_sizes);
    const QList<int> right_sizes = SplitInts(QString::fromStdString(ini.ReadString(kSection, "PANES", "")));
    if (right_sizes.size() == 2) right_splitter_->setSizes(right_sizes);
    // The kept room key is matched against the rooms by the first ShowLoadedArchive.
    last_room_ = QString::fromStdString(ini.ReadString(kSection, "ROOM", ""));
  } catch (const FenrikError&) {
    // An unreadable settings file leaves the defaults; the main window says so.
  }
}

void ReaderWindow::SaveGeometry() {
  if (settings_path_.empty()) return;
  // The room shown now wins. With no room shown, the key read at start, or kept at the last
  // reload, is written back unchanged.
  QString room = last_room_;
  if (archive_ && threads_->Room() != kNoMessage)
    room = ReaderRoomModel::RoomKey(*archive_, archive_->rooms()[threads_->Room()]);
  try {
    IniFile ini = IniFile::Load(settings_path_);
    ini.WriteInteger(kSection, "WIDTH", width());
    ini.WriteInteger(kSection, "HEIGHT", height());
    ini.WriteString(kSection, "SPLITTER", JoinInts(main_splitter_->sizes()).toStdString());
    ini.WriteString(kSection, "PANES", JoinInts(right_splitter_->sizes()).toStdString());
    ini.WriteString(kSection, "ROOM", room.toStdString());
    ini.Save(settings_path_);
  } catch (const FenrikError& error) {
    // A failed load or save is shown in the status line instead of escaping from closeEvent.
    status_label_->setText(FromCp932(error.what()));
  }
}

void ReaderWindow::closeEvent(QCloseEvent* event) {
  // Saving on each close keeps the layout and room for the next time the window is built.
  SaveGeometry();
  QWidget::closeEvent(event);
}

}  // namespace fenrik
