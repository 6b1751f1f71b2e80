/*
 * A fixed-size dialog for choosing an AirCraft 97 folder, a forum from the upper list and a
 * conference room log from the lower one. ShowModalFor places the dialog, queues LoadFolder to run
 * once exec() has it up, and after OK hands back the folder and file only where they exist on
 * disk. Data flows from the folder label through GetCmnLogFolder into common_log_folder_, then
 * SetForum fills forums_, a forum selection fills rooms_, and a room selection sets the path
 * label. Each list row stores its index into forums_ or rooms_, so those vectors must match the
 * rows.
 */
#include "dialogs/forum_folder_picker.h"

#include <QCollator>
#include <QFont>
#include <QPalette>
#include <QSignalBlocker>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "aircraft/aircraft_folder.h"
#include "aircraft/wine_registry.h"
#include "components/cp932_qstring.h"
#include "components/named_control.h"
#include "components/user_prompts.h"
#include "components/window_placement.h"
#include "logmodel/fenrik_error.h"

namespace fenrik {
namespace {

// Paths go to and from the file system's local 8-bit encoding through QFile's name codec, unlike
// log titles, which are read as CP932.
QString FromNative(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Built once on first use and shared; the Japanese locale sets the order of kana and kanji, and
// the two collators differ only in case sensitivity.
QCollator& Collator(bool ignore_case) {
  // One collator per mode for the user-interface thread.
  static QCollator sensitive = [] {
    QCollator c(QLocale(QLocale::Japanese, QLocale::Japan));
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
  }();
  static QCollator insensitive = [] {
    QCollator c(QLocale(QLocale::Japanese, QLocale::Japan));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return ignore_case ? insensitive : sensitive;
}

// Both names are decoded as native paths before collating, and any nonzero result is folded to its
// sign, so a collator result of 37 comes back as 1.
int Compare(std::string_view a, std::string_view b, bool ignore_case) {
  const int order = Collator(ignore_case).compare(FromNative(std::string(a)), FromNative(std::string(b)));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Families are tried in order, and the TypeWriter hint asks font matching for a fixed-pitch face
// when none of them is installed.
QFont ListFont() {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                    QStringLiteral("monospace")});
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(9);
  return font;
}

// Sorting stays off, so rows keep the order they were added in, which is the order of the vector
// whose indices they store.
QTreeWidget* MakeListView(QWidget* parent, const QString& first, int first_width, const QString& second,
                          int second_width, const QString& hint) {
  auto* view = new QTreeWidget(parent);
  view->setColumnCount(2);
  view->setHeaderLabels({first, second});
  view->setColumnWidth(0, first_width);
  view->setColumnWidth(1, second_width);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setAllColumnsShowFocus(true);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(false);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->header()->setSectionsMovable(false);
  view->setFont(ListFont());
  view->setToolTip(hint);
  return view;
}

// With white set, autoFillBackground makes the label paint its palette's Window colour, white
// behind black text; otherwise it keeps the dialog's background.
QLabel* MakeSunkenText(QWidget* parent, const QString& hint, bool white) {
  auto* label = new QLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setToolTip(hint);
  if (white) {
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
  }
  return label;
}

}  // namespace

AircraftEnvironment AircraftEnvironment::Wine(const std::string& prefix) {
  AircraftEnvironment environment;
  // The lambda keeps its own copy of the prefix and builds the Wine platform only when called, so
  // each call looks the folder up afresh.
  environment.find_aircraft_folder = [prefix] {
    WinePlatform wine(prefix);
    return FindAircraftFolder(wine.platform());
  };
  environment.paths = std::make_shared<WinePathMapper>(prefix);
  return environment;
}

// The case-sensitive form orders forums; the case-insensitive one orders room file names.
int LocaleCompare(std::string_view a, std::string_view b) { return Compare(a, b, false); }
int LocaleCompareIgnoringCase(std::string_view a, std::string_view b) { return Compare(a, b, true); }

ForumFolderPicker::ForumFolderPicker(QWidget* parent, UserPrompts& prompts, AircraftEnvironment environment)
    : QDialog(parent), prompts_(prompts), environment_(std::move(environment)) {
  // Without a mapper given, one with an empty prefix is made, so GetCmnLogFolder always has one to
  // dereference.
  if (!environment_.paths) environment_.paths = std::make_shared<WinePathMapper>(std::string());
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral(" AirCraft97 ログフォルダ 指定"));
  // Fixed size, a title bar without buttons: it closes with OK or Cancel only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(440, 432);

  auto* folder_caption = Named(new QLabel(QStringLiteral("AirCraft97 フォルダ"), this), "Label1");
  folder_caption->setGeometry(8, 8, 200, 16);
  folder_path_ = Named(MakeSunkenText(this, QStringLiteral("AirCraft 97本体ﾌｫﾙﾀﾞ"), false), "StaticText1");
  folder_path_->setGeometry(8, 26, 340, 22);
  auto* browse_button = Named(new QPushButton(QStringLiteral("参照(&R)"), this), "Button1");
  browse_button->setToolTip(QStringLiteral("AirCraft 97本体ﾌｫﾙﾀﾞの参照･指定"));
  browse_button->setGeometry(356, 24, 76, 26);
  // Not auto-default, so Return keeps reaching the default OK button even while this button has
  // focus.
  browse_button->setAutoDefault(false);

  forum_list_ = Named(MakeListView(this, QStringLiteral("GoCommand"), 80, QStringLiteral("ﾌｫｰﾗﾑ名"), 240,
                                   QStringLiteral("ﾌｫｰﾗﾑ・PATIOの指定")),
                      "ListView1");
  forum_list_->header()->setSectionsClickable(false);
  forum_list_->setGeometry(8, 56, 424, 140);
  room_list_ = Named(MakeListView(this, QStringLiteral("FileName"), 80, QStringLiteral("会議室名"), 320,
                                  QStringLiteral("会議室の指定")),
                     "ListView2");
  room_list_->setGeometry(8, 204, 424, 160);

  // Parented to the forum list's viewport, so it sits over the empty list in viewport coordinates;
  // LoadFolder shows it only when no folder is known.
  not_found_note_ = new QLabel(
      QStringLiteral("AirCraft 97 が見つかりません。\n「参照(R)」で AirCraft 97 のフォルダを選んでください。"),
      forum_list_->viewport());
  not_found_note_->setObjectName(QStringLiteral("NotFoundNote"));
  not_found_note_->setWordWrap(true);
  not_found_note_->setAlignment(Qt::AlignCenter);
  not_found_note_->setGeometry(16, 24, 424 - 40, 72);
  not_found_note_->hide();

  log_file_path_ =
      Named(MakeSunkenText(this, QStringLiteral("選択された会議室の実際のﾛｸﾞﾌｧｲﾙ名"), true), "StaticText2");
  log_file_path_->setGeometry(8, 370, 424, 22);

  ascending_button_ = Named(new QRadioButton(QStringLiteral("昇順"), this), "RadioButton1");
  ascending_button_->setToolTip(QStringLiteral("ﾛｸﾞﾌｧｲﾙ名を昇順に表示します"));
  ascending_button_->setGeometry(8, 402, 64, 22);
  ascending_button_->setChecked(true);
  descending_button_ = Named(new QRadioButton(QStringLiteral("降順"), this), "RadioButton2");
  descending_button_->setToolTip(QStringLiteral("ﾛｸﾞﾌｧｲﾙ名を降順に表示します"));
  descending_button_->setGeometry(76, 402, 64, 22);

  auto* ok_button = Named(
      new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this), "BitBtn1");
  ok_button->setToolTip(QStringLiteral("指定されたﾛｸﾞﾌｧｲﾙを設定します"));
  ok_button->setGeometry(270, 400, 78, 26);
  ok_button->setDefault(true);
  auto* cancel_button = Named(
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this),
      "BitBtn2");
  cancel_button->setToolTip(QStringLiteral("ｷｬﾝｾﾙ"));
  cancel_button->setGeometry(354, 400, 78, 26);
  cancel_button->setAutoDefault(false);

  connect(browse_button, &QPushButton::clicked, this, [this] { BrowseForFolder(); });
  connect(forum_list_, &QTreeWidget::itemSelectionChanged, this, [this] { ShowRoomsOfSelectedForum(); });
  connect(room_list_, &QTreeWidget::itemSelectionChanged, this, [this] { ShowSelectedLogFile(); });
  connect(ascending_button_, &QRadioButton::clicked, this, [this] { AscendingClicked(); });
  connect(descending_button_, &QRadioButton::clicked, this, [this] { DescendingClicked(); });
  connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

ForumFolderPick ForumFolderPicker::ShowModalFor(QWidget* main_window, QString& aircraft_folder) {
  PlaceOverOwner(this, main_window);
  bool failed = false;
  // The show's steps run once the window is up, so their messages stand over it.
  QMetaObject::invokeMethod(
      this,
      [this, &aircraft_folder, &failed] {
        if (!LoadFolder(aircraft_folder)) {
          failed = true;
          // Ends exec() with Rejected; failed marks it as well, so the pick is not accepted.
          reject();
        }
      },
      Qt::QueuedConnection);
  const int result = exec();
  ForumFolderPick pick;
  pick.accepted = result == QDialog::Accepted && !failed;
  if (!pick.accepted) return pick;
  const QString folder = folder_path_->text();
  // OK with no folder, or with one that is not a directory, gives an accepted pick with neither
  // folder nor file.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return pick;
  pick.folder = folder;
  const QString file = log_file_path_->text();
  // The file is added only if it exists as a regular file; otherwise only the folder comes back.
  if (!file.isEmpty() && QFileInfo(file).isFile()) pick.file = file;
  return pick;
}

// Clears all earlier lists and state first; a folder passed in overrides the label, and only when
// both are empty is the environment asked, its answer written back to the caller. A lookup error
// is shown and returns false, which ends the dialog.
bool ForumFolderPicker::LoadFolder(QString& aircraft_folder) {
  common_log_folder_.clear();
  selected_forum_folder_.clear();
  forum_list_->clear();
  room_list_->clear();
  forums_.clear();
  rooms_.clear();
  if (!aircraft_folder.isEmpty()) folder_path_->setText(aircraft_folder);
  if (folder_path_->text().isEmpty()) {
    std::string found;
    try {
      // With no lookup function, found stays empty, so the label stays empty and the not-found
      // note is shown.
      if (environment_.find_aircraft_folder) found = environment_.find_aircraft_folder();
    } catch (const FenrikError& error) {
      prompts_.ShowError(this, FromCp932(error.message()));
      return false;
    }
    folder_path_->setText(FromNative(found));
    aircraft_folder = folder_path_->text();
  }
  GetCmnLogFolder();
  if (!common_log_folder_.isEmpty()) SetForum();
  not_found_note_->setVisible(folder_path_->text().isEmpty());
  return true;
}

void ForumFolderPicker::BrowseForFolder() {
  // Cancel gives an empty name and leaves everything as it was.
  QString folder = prompts_.GetExistingDirectory(this, QStringLiteral("フォルダの選択"), QStringLiteral("/"));
  if (folder.isEmpty()) return;
  // The chosen folder always ends in a slash: "/data/ac97" becomes "/data/ac97/".
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  folder_path_->setText(folder);
  not_found_note_->hide();
  // The caller's aircraft_folder is not updated here; ShowModalFor reads the label after OK
  // instead.
  GetCmnLogFolder();
  if (!common_log_folder_.isEmpty()) SetForum();
}

void ForumFolderPicker::GetCmnLogFolder() {
  common_log_folder_.clear();
  const QString folder = folder_path_->text();
  if (folder.isEmpty()) return;
  const fenrik::CommonLogFolder read = ReadCommonLogFolder(ToNative(folder), *environment_.paths);
  // Not found: beep and say so, and leave common_log_folder_ empty so neither caller fills the
  // forum list.
  if (!read.found) {
    prompts_.Beep();
    prompts_.ShowMessage(this, QStringLiteral("指定されたAirCraft 97本体フォルダにGlobal.Datが見つかりません"));
    return;
  }
  common_log_folder_ = FromNative(read.folder);
}

void ForumFolderPicker::SetForum() {
  if (common_log_folder_.isEmpty()) return;
  forum_list_->clear();
  room_list_->clear();
  rooms_.clear();
  log_file_path_->clear();
  // Both lists are cleared before forums_ is rebuilt, since rows store indices into the old
  // vectors.
  forums_ = BuildForumList(ToNative(common_log_folder_), ToNative(folder_path_->text()), LocaleCompare);
  for (size_t i = 0; i < forums_.size(); ++i) {
    const ForumItem& forum = forums_[i];
    auto* item = new QTreeWidgetItem(
        {FromNative(forum.caption), forum.patio ? FromNative(forum.name) : FromCp932(forum.name)});
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    forum_list_->addTopLevelItem(item);
  }
}

void ForumFolderPicker::ShowRoomsOfSelectedForum() {
  const QList<QTreeWidgetItem*> selected = forum_list_->selectedItems();
  if (selected.isEmpty()) return;
  const size_t index = selected.first()->data(0, Qt::UserRole).toULongLong();
  if (index >= forums_.size()) return;
  selected_forum_folder_ = FromNative(forums_[index].folder);
  room_list_->clear();
  // The earlier room's path belongs to another forum, so it is cleared.
  log_file_path_->clear();
  // The forum's folder is appended to common_log_folder_ as it stands, with no separator added,
  // and the room order follows the ascending button.
  rooms_ = BuildRoomList(ToNative(common_log_folder_ + selected_forum_folder_), ascending_button_->isChecked(),
                         LocaleCompareIgnoringCase);
  FillRoomList();
}

void ForumFolderPicker::ShowSelectedLogFile() {
  const QList<QTreeWidgetItem*> selected = room_list_->selectedItems();
  if (selected.isEmpty()) return;
  const size_t index = selected.first()->data(0, Qt::UserRole).toULongLong();
  if (index >= rooms_.size()) return;
  // Here a slash is added between forum folder and file name: common "/x/", forum "F1" and file
  // "A.LOG" give "/x/F1/A.LOG".
  log_file_path_->setText(common_log_folder_ + selected_forum_folder_ + QLatin1Char('/') +
                          FromNative(rooms_[index].file_name));
}

void ForumFolderPicker::AscendingClicked() {
  // Keeps the other button opposite, since DescendingClicked also routes here after setting the
  // buttons.
  descending_button_->setChecked(!ascending_button_->isChecked());
  const QList<QTreeWidgetItem*> selected = room_list_->selectedItems();
  // The selected file is remembered by name because sorting changes the indices the rows hold.
  std::string chosen;
  if (!selected.isEmpty()) {
    const size_t index = selected.first()->data(0, Qt::UserRole).toULongLong();
    if (index < rooms_.size()) chosen = rooms_[index].file_name;
  }
  SortRooms(rooms_, ascending_button_->isChecked(), LocaleCompareIgnoringCase);
  FillRoomList();
  if (chosen.empty()) return;
  // FillRoomList blocks signals, so this reselection is what fires ShowSelectedLogFile and
  // refreshes the path; with no earlier selection the list stays unselected.
  for (int row = 0; row < room_list_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = room_list_->topLevelItem(row);
    if (rooms_[item->data(0, Qt::UserRole).toULongLong()].file_name == chosen) {
      room_list_->setCurrentItem(item);
      break;
    }
  }
}

void ForumFolderPicker::DescendingClicked() {
  ascending_button_->setChecked(!descending_button_->isChecked());
  // AscendingClicked reads ascending_button_, now unchecked, so the sort runs descending.
  AscendingClicked();
}

void ForumFolderPicker::FillRoomList() {
  const QSignalBlocker blocker(room_list_);  // refilling is no choice of the user
  room_list_->clear();
  for (size_t i = 0; i < rooms_.size(); ++i) {
    // File names are native-encoded, titles CP932-encoded.
    auto* item = new QTreeWidgetItem({FromNative(rooms_[i].file_name), FromCp932(rooms_[i].title)});
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    room_list_->addTopLevelItem(item);
  }
}

}  // namespace fenrik
