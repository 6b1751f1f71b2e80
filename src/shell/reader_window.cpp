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
#include <chrono>

#include "archive/archive_search.h"
#include "components/cp932_qstring.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/ordered_jobs.h"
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

// The lines of a capture, line ends removed.
std::vector<std::string_view> CapturedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.push_back(text.substr(start, end - start));
    start = end;
    if (start < text.size()) start += text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n' ? 2 : 1;
  }
  return lines;
}

QString JoinInts(const QList<int>& values) {
  QStringList texts;
  for (int v : values) texts << QString::number(v);
  return texts.join(QLatin1Char(','));
}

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

bool ReaderWindow::Logs::operator==(const Logs& other) const {
  if (delimiter_switch != other.delimiter_switch || files.size() != other.files.size()) return false;
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].path != other.files[i].path || files[i].text != other.files[i].text) return false;
  return true;
}

ReaderWindow::ReaderWindow(std::string settings_path, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_path_(std::move(settings_path)) {
  setObjectName(QStringLiteral("ReaderWindow"));
  setWindowTitle(Caption());
  BuildControls();
  LoadGeometry();
}

ReaderWindow::~ReaderWindow() {
  // The workers post to this window: they end while it still stands.
  if (search_stop_) search_stop_->store(true);
  if (searcher_.joinable()) searcher_.join();
  if (loader_.joinable()) loader_.join();
}

QString ReaderWindow::Caption() { return QStringLiteral("ログを読む"); }

void ReaderWindow::BuildControls() {
  const QFont fixed = ResultView::ResultFont();

  rooms_ = new ReaderRoomModel(this);
  RoomList = new QListView;
  RoomList->setObjectName(QStringLiteral("RoomList"));
  RoomList->setModel(rooms_);
  RoomList->setUniformItemSizes(true);
  RoomList->setToolTip(QStringLiteral("フォーラムと会議室"));

  SearchField = new QLineEdit;
  SearchField->setObjectName(QStringLiteral("SearchField"));
  SearchField->setPlaceholderText(QStringLiteral("検索 (Ctrl+F)"));
  SearchField->setToolTip(QStringLiteral("題名・本文・ID・ハンドルから探す文字列"));
  IgnoreCase = new QCheckBox(QStringLiteral("英字の大小・全角半角を区別しない"));
  IgnoreCase->setObjectName(QStringLiteral("IgnoreCase"));
  SearchResults = new QListWidget;
  SearchResults->setObjectName(QStringLiteral("SearchResults"));
  SearchResults->setUniformItemSizes(true);
  SearchResults->setToolTip(QStringLiteral("検索結果 (Enter で発言を開く)"));

  auto* left = new QWidget;
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  left_layout->addWidget(RoomList, 3);
  left_layout->addWidget(SearchField);
  left_layout->addWidget(IgnoreCase);
  left_layout->addWidget(SearchResults, 2);

  threads_ = new ReaderThreadModel(this);
  ThreadTree = new QTreeView;
  ThreadTree->setObjectName(QStringLiteral("ThreadTree"));
  ThreadTree->setModel(threads_);
  ThreadTree->setRootIsDecorated(false);
  ThreadTree->setUniformRowHeights(true);
  ThreadTree->setItemsExpandable(false);
  ThreadTree->setAllColumnsShowFocus(true);
  ThreadTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  ThreadTree->setSelectionMode(QAbstractItemView::SingleSelection);
  ThreadTree->setFont(fixed);
  ThreadTree->header()->setStretchLastSection(false);
  ThreadTree->header()->setSectionResizeMode(QHeaderView::Interactive);
  const int column = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));
  ThreadTree->header()->resizeSection(ReaderThreadModel::kNumber, column * 7);
  ThreadTree->header()->resizeSection(ReaderThreadModel::kTitle, column * 48);
  ThreadTree->header()->resizeSection(ReaderThreadModel::kHandle, column * 18);
  ThreadTree->header()->resizeSection(ReaderThreadModel::kDate, column * 16);
  ThreadTree->header()->resizeSection(ReaderThreadModel::kComments, column * 5);

  MessagePane = new QPlainTextEdit;
  MessagePane->setObjectName(QStringLiteral("MessagePane"));
  MessagePane->setReadOnly(true);
  MessagePane->setLineWrapMode(QPlainTextEdit::NoWrap);
  MessagePane->setFont(fixed);
  MessagePane->setTabStopDistance(8.0 * QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' ')));
  MessagePane->setToolTip(QStringLiteral("Space: 次のページ・次の発言  N/P: 次/前の発言  B: コメント先  Enter: 最初のコメント"));

  RightSplitter = new QSplitter(Qt::Vertical);
  RightSplitter->setObjectName(QStringLiteral("RightSplitter"));
  RightSplitter->addWidget(ThreadTree);
  RightSplitter->addWidget(MessagePane);
  RightSplitter->setStretchFactor(0, 2);
  RightSplitter->setStretchFactor(1, 3);

  MainSplitter = new QSplitter(Qt::Horizontal);
  MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
  MainSplitter->addWidget(left);
  MainSplitter->addWidget(RightSplitter);
  MainSplitter->setStretchFactor(0, 1);
  MainSplitter->setStretchFactor(1, 3);

  ReaderStatus = new QLabel;
  ReaderStatus->setObjectName(QStringLiteral("ReaderStatus"));
  ReaderStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(MainSplitter, 1);
  layout->addWidget(ReaderStatus);

  connect(RoomList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            if (index.isValid() && static_cast<uint32_t>(index.row()) != threads_->Room()) ShowRoom(index.row());
          });
  connect(ThreadTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            const uint32_t message = threads_->MessageAt(index.row());
            if (message != current_) ShowMessage(message);
          });
  connect(SearchField, &QLineEdit::returnPressed, this, &ReaderWindow::StartSearch);
  connect(SearchResults, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    OpenMessage(item->data(Qt::UserRole).toUInt());
    MessagePane->setFocus();
  });
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, &ReaderWindow::FocusSearch);

  ThreadTree->installEventFilter(this);
  MessagePane->installEventFilter(this);
  RoomList->installEventFilter(this);
  SearchResults->installEventFilter(this);
  resize(960, 640);
}

// ------------------------------------------------------------------ loading

void ReaderWindow::SetLogs(const std::vector<FileName>& files, bool delimiter_switch) {
  Logs logs{files, delimiter_switch};
  if (has_logs_ && logs == logs_) return;
  logs_ = std::move(logs);
  has_logs_ = true;
  if (loading_) {
    reload_ = true;  // the load under way ends first; then this list is read
    return;
  }
  StartLoad();
}

void ReaderWindow::StartLoad() {
  loading_ = true;
  reload_ = false;
  const uint64_t generation = ++load_generation_;
  ReaderStatus->setText(QStringLiteral("ログを読み込んでいます..."));
  if (loader_.joinable()) loader_.join();
  ArchiveOptions options;
  options.delimiter_switch = logs_.delimiter_switch;
  options.jobs = DefaultJobCount();
  loader_ = std::jthread([this, files = logs_.files, options, generation] {
    auto archive = std::make_shared<const Archive>(OpenArchive(files, options));
    QMetaObject::invokeMethod(
        this, [this, archive, generation] { FinishLoad(archive, generation); }, Qt::QueuedConnection);
  });
}

void ReaderWindow::FinishLoad(std::shared_ptr<const Archive> archive, uint64_t generation) {
  if (generation != load_generation_) return;
  loading_ = false;
  if (reload_) {
    StartLoad();
    return;
  }
  StopSearch();
  SearchResults->clear();
  search_status_.clear();
  // The room shown before the reload, or the one the settings keep.
  if (archive_ && threads_->Room() != kNoMessage)
    last_room_ = ReaderRoomModel::RoomKey(*archive_, archive_->rooms()[threads_->Room()]);
  archive_ = std::move(archive);
  current_ = kNoMessage;
  threads_->SetRoom(nullptr, kNoMessage);
  rooms_->SetArchive(archive_);
  MessagePane->clear();
  QStringList errors;
  for (const ArchiveFile& file : archive_->files())
    if (!file.error.empty()) errors << FromCp932(file.error);
  file_errors_ = errors.join(QLatin1Char('\n'));

  uint32_t room = archive_->rooms().empty() ? kNoMessage : 0;
  for (uint32_t r = 0; r < archive_->rooms().size(); ++r)
    if (ReaderRoomModel::RoomKey(*archive_, archive_->rooms()[r]) == last_room_) room = r;
  if (room != kNoMessage) SelectRoom(room);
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
  if (!file_errors_.isEmpty()) text = file_errors_ + QLatin1Char('\n') + text;
  ReaderStatus->setText(text);
}

// ------------------------------------------------------------ rooms, messages

uint32_t ReaderWindow::CurrentRoom() const { return threads_->Room(); }

void ReaderWindow::SelectRoom(uint32_t room) {
  if (!archive_ || room >= archive_->rooms().size()) return;
  const QModelIndex index = rooms_->index(static_cast<int>(room));
  RoomList->setCurrentIndex(index);  // shows the room through currentChanged
  if (threads_->Room() != room) ShowRoom(room);
}

void ReaderWindow::ShowRoom(uint32_t room) {
  threads_->SetRoom(archive_, room);
  current_ = kNoMessage;
  MessagePane->clear();
  if (threads_->rowCount() > 0) GoToRow(0);
}

void ReaderWindow::GoToRow(int row) {
  if (row < 0 || row >= threads_->rowCount()) return;
  const QModelIndex index = threads_->index(row, 0);
  ThreadTree->setCurrentIndex(index);  // shows the message through currentChanged
  ThreadTree->scrollTo(index);
  const uint32_t message = threads_->MessageAt(row);
  if (message != current_) ShowMessage(message);
}

void ReaderWindow::OpenMessage(uint32_t message) {
  if (!archive_ || message >= archive_->messages().size()) return;
  const uint32_t room = archive_->messages()[message].room;
  if (threads_->Room() != room) {
    RoomList->setCurrentIndex(rooms_->index(static_cast<int>(room)));
    if (threads_->Room() != room) threads_->SetRoom(archive_, room);
  }
  GoToRow(threads_->RowOf(message));
}

void ReaderWindow::ShowMessage(uint32_t message) {
  current_ = message;
  MessagePane->clear();
  if (!archive_ || message == kNoMessage) return;
  const ArchiveMessage& shown = archive_->messages()[message];
  QTextCharFormat plain;
  QTextCharFormat quoted;
  quoted.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  QTextCharFormat note;
  note.setForeground(palette().color(QPalette::Link));
  QTextCursor cursor(MessagePane->document());
  bool first = true;
  auto add_line = [&](const QString& text, const QTextCharFormat& format) {
    if (!first) cursor.insertBlock();
    first = false;
    cursor.insertText(text, format);
  };
  auto add_capture = [&](const Capture& capture) {
    const std::string_view text = archive_->Text(capture);
    const size_t body_at = capture.body_begin - capture.begin;
    size_t offset = 0;
    for (std::string_view line : CapturedLines(text)) {
      const size_t at = static_cast<size_t>(line.data() - text.data());
      offset = at;
      // Header and date lines as captured; quotes are dimmed in the body only.
      add_line(FromCp932(line), offset >= body_at && IsQuoted(line) ? quoted : plain);
    }
  };
  add_capture(shown.source);
  for (const Capture& variant : archive_->Variants(shown)) {
    const ArchiveFile& file = archive_->files()[variant.file];
    add_line(QStringLiteral("―― 本文の異なる取り込み: %1 %2行目 ――")
                 .arg(FromCp932(file.name.text))
                 .arg(archive_->LineNumberAt(variant.file, variant.begin)),
             note);
    add_capture(variant);
  }
  MessagePane->moveCursor(QTextCursor::Start);
  MessagePane->verticalScrollBar()->setValue(0);
  MessagePane->horizontalScrollBar()->setValue(0);
}

QString ReaderWindow::PaneText() const { return MessagePane->toPlainText(); }

void ReaderWindow::NextMessage() { GoToRow(threads_->RowOf(current_) + 1); }

void ReaderWindow::PreviousMessage() {
  const int row = threads_->RowOf(current_);
  if (row > 0) GoToRow(row - 1);
}

void ReaderWindow::ToParent() {
  if (!archive_ || current_ == kNoMessage) return;
  const uint32_t parent = archive_->messages()[current_].parent;
  if (parent != kNoMessage) OpenMessage(parent);
}

void ReaderWindow::ToFirstComment() {
  if (!archive_ || current_ == kNoMessage) return;
  // In thread order a message's first comment is the row right after it.
  const int row = threads_->RowOf(current_) + 1;
  const uint32_t next = threads_->MessageAt(row);
  if (next != kNoMessage && archive_->messages()[next].parent == current_) GoToRow(row);
}

void ReaderWindow::PageDown() {
  QScrollBar* bar = MessagePane->verticalScrollBar();
  if (bar->value() < bar->maximum())
    bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
  else
    NextMessage();
}

void ReaderWindow::OpenAt(const QString& file, int32_t number) {
  pending_ = Pending{file, number};
  if (!loading_ && archive_) OpenPending();
}

void ReaderWindow::OpenPending() {
  if (!pending_ || !archive_) return;
  const Pending pending = *pending_;
  pending_.reset();
  // The room: the only one, or the one whose capture of the number lies in
  // the named log, or the first that has the number.
  uint32_t file = kNoMessage;
  for (uint32_t f = 0; f < archive_->files().size(); ++f)
    if (FromCp932(archive_->files()[f].name.text) == pending.file) file = f;
  uint32_t found = kNoMessage;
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
  MessagePane->setFocus();
}

// ------------------------------------------------------------------- search

void ReaderWindow::FocusSearch() {
  SearchField->setFocus();
  SearchField->selectAll();
}

void ReaderWindow::StopSearch() {
  if (search_stop_) search_stop_->store(true);
  if (searcher_.joinable()) searcher_.join();
  searching_ = false;
  ++search_generation_;
}

void ReaderWindow::StartSearch() {
  if (!archive_) return;
  StopSearch();
  SearchResults->clear();
  search_found_ = 0;
  const std::optional<std::string> pattern = ToCp932(SearchField->text());
  if (!pattern) {
    search_status_ = QStringLiteral("検索する文字列に Shift-JIS にない文字があります");
    ShowStatus();
    return;
  }
  if (pattern->empty()) {
    search_status_.clear();
    ShowStatus();
    return;
  }
  SearchQuery query;
  query.pattern = *pattern;
  query.ignore_case = IgnoreCase->isChecked();
  searching_ = true;
  search_status_ = QStringLiteral("検索中...");
  ShowStatus();
  const uint64_t generation = search_generation_;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  search_stop_ = stop;
  const int jobs = DefaultJobCount();
  searcher_ = std::jthread([this, archive = archive_, query, jobs, generation, stop] {
    // Results reach the list in batches, a few times a second.
    std::vector<std::pair<uint32_t, QString>> batch;
    auto last = std::chrono::steady_clock::now();
    auto post = [&](bool done) {
      QMetaObject::invokeMethod(
          this, [this, generation, rows = std::move(batch), done] { AddResults(generation, rows, done); },
          Qt::QueuedConnection);
      batch.clear();
      last = std::chrono::steady_clock::now();
    };
    SearchArchive(*archive, query, jobs, [&](const SearchResult& result) {
      if (stop->load()) return;
      const ArchiveMessage& m = archive->messages()[result.message];
      const ArchiveRoom& room = archive->rooms()[m.room];
      QString text = (room.unknown ? FromCp932(archive->files()[room.unknown_file].name.text)
                                   : FromCp932(room.forum) + QLatin1Char(':') + FromCp932(room.number_text)) +
                     QStringLiteral(" %1 ").arg(m.record.Number, 5, 10, QLatin1Char('0')) +
                     FromCp932(archive->Title(m));
      if (!result.lines.empty() && result.lines.front().field == kSearchBody)
        text += QStringLiteral("  ") + FromCp932(result.lines.front().line).trimmed();
      batch.emplace_back(result.message, std::move(text));
      if (std::chrono::steady_clock::now() - last > std::chrono::milliseconds(200)) post(false);
    });
    if (!stop->load()) post(true);
  });
}

void ReaderWindow::AddResults(uint64_t generation, const std::vector<std::pair<uint32_t, QString>>& rows,
                              bool done) {
  if (generation != search_generation_) return;
  for (const auto& [message, text] : rows) {
    auto* item = new QListWidgetItem(text, SearchResults);
    item->setData(Qt::UserRole, message);
  }
  search_found_ += rows.size();
  if (done) {
    searching_ = false;
    search_status_ = search_found_ == 0 ? QStringLiteral("見つかりません")
                                        : QStringLiteral("%1 件見つかりました").arg(search_found_);
    if (SearchResults->count() > 0 && !SearchResults->currentItem()) SearchResults->setCurrentRow(0);
  } else {
    search_status_ = QStringLiteral("検索中... %1 件").arg(search_found_);
  }
  ShowStatus();
  if (done) emit SearchDone();
}

// ------------------------------------------------------------------- keys

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return QWidget::eventFilter(watched, event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (watched == SearchResults) {
    if (enter && SearchResults->currentItem()) {
      OpenMessage(SearchResults->currentItem()->data(Qt::UserRole).toUInt());
      MessagePane->setFocus();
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
      if (watched == RoomList) {
        ThreadTree->setFocus();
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
    if (width >= 200 && height >= 150) resize(width, height);
    const QList<int> main_sizes = SplitInts(QString::fromStdString(ini.ReadString(kSection, "SPLITTER", "")));
    if (main_sizes.size() == 2) MainSplitter->setSizes(main_sizes);
    const QList<int> right_sizes = SplitInts(QString::fromStdString(ini.ReadString(kSection, "PANES", "")));
    if (right_sizes.size() == 2) RightSplitter->setSizes(right_sizes);
    last_room_ = QString::fromStdString(ini.ReadString(kSection, "ROOM", ""));
  } catch (const FenrikError&) {
    // An unreadable settings file leaves the defaults; the main window says so.
  }
}

void ReaderWindow::SaveGeometry() {
  if (settings_path_.empty()) return;
  QString room = last_room_;
  if (archive_ && threads_->Room() != kNoMessage)
    room = ReaderRoomModel::RoomKey(*archive_, archive_->rooms()[threads_->Room()]);
  try {
    IniFile ini = IniFile::Load(settings_path_);
    ini.WriteInteger(kSection, "WIDTH", width());
    ini.WriteInteger(kSection, "HEIGHT", height());
    ini.WriteString(kSection, "SPLITTER", JoinInts(MainSplitter->sizes()).toStdString());
    ini.WriteString(kSection, "PANES", JoinInts(RightSplitter->sizes()).toStdString());
    ini.WriteString(kSection, "ROOM", room.toStdString());
    ini.Save(settings_path_);
  } catch (const FenrikError& error) {
    ReaderStatus->setText(FromCp932(error.what()));
  }
}

void ReaderWindow::closeEvent(QCloseEvent* event) {
  SaveGeometry();
  QWidget::closeEvent(event);
}

}  // namespace fenrik
