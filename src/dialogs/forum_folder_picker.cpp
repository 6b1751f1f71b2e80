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
#include "components/user_prompts.h"
#include "components/window_placement.h"
#include "logmodel/fenrik_error.h"

namespace fenrik {
namespace {

QString FromNative(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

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

int Compare(std::string_view a, std::string_view b, bool ignore_case) {
  const int order = Collator(ignore_case).compare(FromNative(std::string(a)), FromNative(std::string(b)));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

QFont ListFont() {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                    QStringLiteral("monospace")});
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(9);
  return font;
}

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

AirCraftEnvironment AirCraftEnvironment::Wine(const std::string& prefix) {
  AirCraftEnvironment environment;
  environment.find_air_craft_folder = [prefix] {
    WinePlatform wine(prefix);
    return FindAircraftFolder(wine.platform());
  };
  environment.paths = std::make_shared<WinePathMapper>(prefix);
  return environment;
}

int LocaleCompare(std::string_view a, std::string_view b) { return Compare(a, b, false); }
int LocaleCompareIgnoringCase(std::string_view a, std::string_view b) { return Compare(a, b, true); }

TForm2::TForm2(QWidget* parent, UserPrompts& prompts, AirCraftEnvironment environment)
    : QDialog(parent), prompts_(prompts), environment_(std::move(environment)) {
  if (!environment_.paths) environment_.paths = std::make_shared<WinePathMapper>(std::string());
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral(" AirCraft97 ログフォルダ 指定"));
  // Fixed size, a title bar without buttons: it closes with OK or Cancel only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(440, 432);

  Label1 = new QLabel(QStringLiteral("AirCraft97 フォルダ"), this);
  Label1->setGeometry(8, 8, 200, 16);
  StaticText1 = MakeSunkenText(this, QStringLiteral("AirCraft 97本体ﾌｫﾙﾀﾞ"), false);
  StaticText1->setGeometry(8, 26, 340, 22);
  Button1 = new QPushButton(QStringLiteral("参照(&R)"), this);
  Button1->setToolTip(QStringLiteral("AirCraft 97本体ﾌｫﾙﾀﾞの参照･指定"));
  Button1->setGeometry(356, 24, 76, 26);
  Button1->setAutoDefault(false);

  ListView1 = MakeListView(this, QStringLiteral("GoCommand"), 80, QStringLiteral("ﾌｫｰﾗﾑ名"), 240,
                           QStringLiteral("ﾌｫｰﾗﾑ・PATIOの指定"));
  ListView1->header()->setSectionsClickable(false);
  ListView1->setGeometry(8, 56, 424, 140);
  ListView2 = MakeListView(this, QStringLiteral("FileName"), 80, QStringLiteral("会議室名"), 320,
                           QStringLiteral("会議室の指定"));
  ListView2->setGeometry(8, 204, 424, 160);

  NotFoundNote = new QLabel(
      QStringLiteral("AirCraft 97 が見つかりません。\n「参照(R)」で AirCraft 97 のフォルダを選んでください。"),
      ListView1->viewport());
  NotFoundNote->setObjectName(QStringLiteral("NotFoundNote"));
  NotFoundNote->setWordWrap(true);
  NotFoundNote->setAlignment(Qt::AlignCenter);
  NotFoundNote->setGeometry(16, 24, 424 - 40, 72);
  NotFoundNote->hide();

  StaticText2 = MakeSunkenText(this, QStringLiteral("選択された会議室の実際のﾛｸﾞﾌｧｲﾙ名"), true);
  StaticText2->setGeometry(8, 370, 424, 22);

  RadioButton1 = new QRadioButton(QStringLiteral("昇順"), this);
  RadioButton1->setToolTip(QStringLiteral("ﾛｸﾞﾌｧｲﾙ名を昇順に表示します"));
  RadioButton1->setGeometry(8, 402, 64, 22);
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("降順"), this);
  RadioButton2->setToolTip(QStringLiteral("ﾛｸﾞﾌｧｲﾙ名を降順に表示します"));
  RadioButton2->setGeometry(76, 402, 64, 22);

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  BitBtn1->setToolTip(QStringLiteral("指定されたﾛｸﾞﾌｧｲﾙを設定します"));
  BitBtn1->setGeometry(270, 400, 78, 26);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
  BitBtn2->setToolTip(QStringLiteral("ｷｬﾝｾﾙ"));
  BitBtn2->setGeometry(354, 400, 78, 26);
  BitBtn2->setAutoDefault(false);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1Change(); });
  connect(ListView2, &QTreeWidget::itemSelectionChanged, this, [this] { ListView2Change(); });
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

ForumFolderPick TForm2::ShowModalFor(QWidget* main_window, QString& air_craft_folder) {
  PlaceOverOwner(this, main_window);
  bool failed = false;
  // The show's steps run once the window is up, so their messages stand over it.
  QMetaObject::invokeMethod(
      this,
      [this, &air_craft_folder, &failed] {
        if (!FormShow(air_craft_folder)) {
          failed = true;
          reject();
        }
      },
      Qt::QueuedConnection);
  const int result = exec();
  ForumFolderPick pick;
  pick.accepted = result == QDialog::Accepted && !failed;
  if (!pick.accepted) return pick;
  const QString folder = StaticText1->text();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return pick;
  pick.folder = folder;
  const QString file = StaticText2->text();
  if (!file.isEmpty() && QFileInfo(file).isFile()) pick.file = file;
  return pick;
}

bool TForm2::FormShow(QString& air_craft_folder) {
  common_log_folder_.clear();
  selected_forum_folder_.clear();
  ListView1->clear();
  ListView2->clear();
  forums_.clear();
  rooms_.clear();
  if (!air_craft_folder.isEmpty()) StaticText1->setText(air_craft_folder);
  if (StaticText1->text().isEmpty()) {
    std::string found;
    try {
      if (environment_.find_air_craft_folder) found = environment_.find_air_craft_folder();
    } catch (const FenrikError& error) {
      prompts_.ShowError(this, FromCp932(error.message()));
      return false;
    }
    StaticText1->setText(FromNative(found));
    air_craft_folder = StaticText1->text();
  }
  GetCmnLogFolder();
  if (!common_log_folder_.isEmpty()) SetForum();
  NotFoundNote->setVisible(StaticText1->text().isEmpty());
  return true;
}

void TForm2::Button1Click() {
  QString folder = prompts_.GetExistingDirectory(this, QStringLiteral("フォルダの選択"), QStringLiteral("/"));
  if (folder.isEmpty()) return;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  StaticText1->setText(folder);
  NotFoundNote->hide();
  GetCmnLogFolder();
  if (!common_log_folder_.isEmpty()) SetForum();
}

void TForm2::GetCmnLogFolder() {
  common_log_folder_.clear();
  const QString folder = StaticText1->text();
  if (folder.isEmpty()) return;
  const fenrik::CommonLogFolder read = ReadCommonLogFolder(ToNative(folder), *environment_.paths);
  if (!read.found) {
    prompts_.Beep();
    prompts_.ShowMessage(this, QStringLiteral("指定されたAirCraft 97本体フォルダにGlobal.Datが見つかりません"));
    return;
  }
  common_log_folder_ = FromNative(read.folder);
}

void TForm2::SetForum() {
  if (common_log_folder_.isEmpty()) return;
  ListView1->clear();
  ListView2->clear();
  rooms_.clear();
  StaticText2->clear();
  forums_ = BuildForumList(ToNative(common_log_folder_), ToNative(StaticText1->text()), LocaleCompare);
  for (size_t i = 0; i < forums_.size(); ++i) {
    const ForumItem& forum = forums_[i];
    auto* item = new QTreeWidgetItem(
        {FromNative(forum.caption), forum.patio ? FromNative(forum.name) : FromCp932(forum.name)});
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    ListView1->addTopLevelItem(item);
  }
}

void TForm2::ListView1Change() {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  const size_t index = selected.first()->data(0, Qt::UserRole).toULongLong();
  if (index >= forums_.size()) return;
  selected_forum_folder_ = FromNative(forums_[index].folder);
  ListView2->clear();
  StaticText2->clear();
  rooms_ = BuildRoomList(ToNative(common_log_folder_ + selected_forum_folder_), RadioButton1->isChecked(),
                         LocaleCompareIgnoringCase);
  FillRoomList();
}

void TForm2::ListView2Change() {
  const QList<QTreeWidgetItem*> selected = ListView2->selectedItems();
  if (selected.isEmpty()) return;
  const size_t index = selected.first()->data(0, Qt::UserRole).toULongLong();
  if (index >= rooms_.size()) return;
  StaticText2->setText(common_log_folder_ + selected_forum_folder_ + QLatin1Char('/') +
                       FromNative(rooms_[index].file_name));
}

void TForm2::RadioButton1Click() {
  RadioButton2->setChecked(!RadioButton1->isChecked());
  const QList<QTreeWidgetItem*> selected = ListView2->selectedItems();
  std::string chosen;
  if (!selected.isEmpty()) {
    const size_t index = selected.first()->data(0, Qt::UserRole).toULongLong();
    if (index < rooms_.size()) chosen = rooms_[index].file_name;
  }
  SortRooms(rooms_, RadioButton1->isChecked(), LocaleCompareIgnoringCase);
  FillRoomList();
  if (chosen.empty()) return;
  for (int row = 0; row < ListView2->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = ListView2->topLevelItem(row);
    if (rooms_[item->data(0, Qt::UserRole).toULongLong()].file_name == chosen) {
      ListView2->setCurrentItem(item);
      break;
    }
  }
}

void TForm2::RadioButton2Click() {
  RadioButton1->setChecked(!RadioButton2->isChecked());
  RadioButton1Click();
}

void TForm2::FillRoomList() {
  const QSignalBlocker blocker(ListView2);  // refilling is no choice of the user
  ListView2->clear();
  for (size_t i = 0; i < rooms_.size(); ++i) {
    auto* item = new QTreeWidgetItem({FromNative(rooms_[i].file_name), FromCp932(rooms_[i].title)});
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    ListView2->addTopLevelItem(item);
  }
}

}  // namespace fenrik
