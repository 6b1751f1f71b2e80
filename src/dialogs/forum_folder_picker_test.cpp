/*
 * Tests the forum folder picker against a Wine prefix built in a temporary folder. init gives each
 * test a new folder holding an AC97 installation, a Global.Dat that names its common log folder,
 * forum and PATIO folders with log files, a room list and an archive list. MakePicker uses the
 * Wine environment of that prefix but replaces discovery with a counting lambda, so a test decides
 * whether discovery runs and what it returns. Tests call LoadFolder, BrowseForFolder or
 * ShowModalFor, read controls by object name, and check what FakeUserPrompts recorded. Clicks
 * during a modal show are queued with AfterShow, because ShowModalFor does not return until the
 * dialog closes.
 */
#include "dialogs/forum_folder_picker.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "logmodel/cp932.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"

using namespace fenrik;
using fenrik::testing::Control;

namespace {

// Writes `utf8` as CP932 bytes (AirCraft 97's files are CP932).
void WriteCp932(const QString& path, const QString& utf8) {
  // Makes the parent folders first, so a nested path such as LOG/SFCORE/MES.LOG can be written
  // before any of its folders exist.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The converted bytes are written with their explicit size, so any byte value in the CP932 text
  // is written as it is.
  const std::string bytes = *Utf8ToCp932(utf8.toStdString());
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Used for binary files such as Global.Dat, whose QByteArray is built with an explicit length so
// that a 0x00 byte is kept and does not end the data.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Example: " 1" plus the 18 characters of counters makes 20 characters, so leftJustified adds 8
// spaces. leftJustified never truncates, so a longer prefix would push the name past column 29.
QString RoomLine(const QString& number, const QString& name) {
  // Columns 1-2 the number, the name from column 29 (28 bytes before it, all ASCII).
  return (number + QStringLiteral("   123 (  0)   123")).leftJustified(28, QLatin1Char(' ')) + name;
}

// Reads one column of the top-level items in their displayed order, so a comparison checks both
// the texts and their order after any sorting.
QStringList Column(QTreeWidget* view, int column) {
  QStringList out;
  for (int row = 0; row < view->topLevelItemCount(); ++row) out << view->topLevelItem(row)->text(column);
  return out;
}

// Because && short-circuits, nth is decremented only on a matching caption. nth = 1 skips the
// first "PATIO" row and selects the second.
void Select(QTreeWidget* view, const QString& caption, int nth = 0) {
  for (int row = 0; row < view->topLevelItemCount(); ++row) {
    if (view->topLevelItem(row)->text(0) == caption && nth-- == 0) {
      view->setCurrentItem(view->topLevelItem(row));
      return;
    }
  }
  // Reached only when no row matched. QFAIL returns from this helper only, but the test is already
  // marked failed.
  QFAIL(qPrintable(QStringLiteral("no item ") + caption));
}

// Runs `step` once the picker's own show steps have run (they are queued
// when the modal loop starts, after anything queued before it).
template <typename Step>
void AfterShow(QObject* picker, Step step) {
  // The outer timer fires once the modal loop is running and only then queues the inner one. The
  // step therefore runs after the picker's own show steps queued at loop start. With the picker as
  // context, both timers are dropped if the picker is destroyed first.
  QTimer::singleShot(0, picker, [picker, step] { QTimer::singleShot(0, picker, step); });
}

}  // namespace

class ForumFolderPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void ControlsCaptionsHintsAndColumns();
  void KnownFolderSkipsDiscovery();
  void UnknownFolderIsDiscoveredThroughTheWinePrefix();
  void MissingGlobalDatBeepsAndSaysSo();
  void EmptyCommonLogFolderListsNothingSilently();
  void ForumsWithoutFlistStayInSearchOrder();
  void FlistNamesAndSortsTheForums();
  void RoomListNamesOrderAndSelectedPath();
  void PatioItemsLeadToTheirSubfolder();
  void BrowseChoosesAnotherFolder();
  void NothingFoundSaysWhatToDo();
  void OkGivesTheFolderAndFileCancelGivesNothing();
  void UnreadableInstallRecordEndsTheShow();

 private:
  QString Root() const { return dir_->path(); }
  QString Install() const { return Root() + QStringLiteral("/drive_c/AC97/"); }
  QString Common() const;
  std::unique_ptr<ForumFolderPicker> MakePicker(int* discoveries = nullptr, std::string found = {});

  // Held by unique_ptr so init can replace it for each test. Replacing it destroys the previous
  // QTemporaryDir, which by default deletes its folder.
  std::unique_ptr<QTemporaryDir> dir_;
  // Passed by reference to every picker a test makes, so its records cover all of them. This
  // includes the two pickers of one test.
  FakeUserPrompts prompts_;
};

QString ForumFolderPickerTest::Common() const {
  // Canonical form resolves the dosdevices link and any link in the temporary folder's own path,
  // which is the form the tests expect from CommonLogFolder. LOG exists after init, so the result
  // is not empty.
  return QFileInfo(Root() + QStringLiteral("/drive_c/AC97/LOG")).canonicalFilePath() + QLatin1Char('/');
}

void ForumFolderPickerTest::init() {
  // Reset before any picker is made, so messages, beeps, errors and directory answers from an
  // earlier test do not carry over.
  prompts_ = FakeUserPrompts();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QDir().mkpath(Root() + QStringLiteral("/prefix/dosdevices"));
  // The relative target resolves from prefix/dosdevices to Root/drive_c, which is how the Wine
  // environment maps drive C:. QVERIFY stops the test if the file system cannot make the link.
  QVERIFY(QFile::link(QStringLiteral("../../drive_c"), Root() + QStringLiteral("/prefix/dosdevices/c:")));
  // Global.Dat: the common log folder at offset 3, its length at offset 2.
  WriteBytes(Install() + QStringLiteral("Global.Dat"), QByteArray("\x01\x02\x0b" "C:\\AC97\\LOG" "tail", 18));
  // The expected forum list follows from these files. SFCORE has mixed-case names, the lower-case
  // fgal folder is listed as FGAL, and NOLOGS has no Mes log. Forum and mail are excluded, Patio
  // gives an item for its own logs and one for Sub1, and Patio/Empty gives none.
  for (const char* file : {"SFCORE/Mes_01.LOG", "SFCORE/MES_02.LOG", "SFCORE/AR_00001.LOG", "SFCORE/Ar_00002.log",
                           "fgal/MES_01.LOG", "NOLOGS/README.TXT", "Forum/MES_01.LOG", "mail/MES_01.LOG",
                           "Patio/Sub1/MES_03.LOG", "Patio/MES_05.LOG", "Patio/Empty/README.TXT"})
    WriteBytes(Install() + QStringLiteral("LOG/") + QString::fromLatin1(file), "log");
  // The line before the header is not used. The two lines after it give the names of Mes_01.LOG
  // and MES_02.LOG, so " 1" and "02" both select a room, and the trailing blanks of 質問の部屋 are
  // dropped in the room list.
  WriteCp932(Install() + QStringLiteral("LOG/SFCORE/MES.LOG"),
             RoomLine(QStringLiteral(" 1"), QStringLiteral("見出しの前")) + QStringLiteral("\r\n") +
                 QStringLiteral("番号　発言 (未読) 　最新　　会議室名\r\n") +
                 RoomLine(QStringLiteral(" 1"), QStringLiteral("雑談の部屋")) + QStringLiteral("\r\n") +
                 RoomLine(QStringLiteral("02"), QStringLiteral("質問の部屋  ")) + QStringLiteral("\r\n"));
  // In the room list test only the N line gives its archive a name. Ar_00002.log, from the Y line,
  // is listed with an empty name.
  WriteCp932(Install() + QStringLiteral("LOG/SFCORE/ARLIST.DAT"),
             QStringLiteral("1,N,AR_00001.LOG,\"第一の過去ログ\"\r\n2,Y,AR_00002.LOG,\"Ｎのない行\"\r\n"));
}

// The Wine path mapper is kept, and only discovery is replaced. found is captured by value, and
// discoveries may be null when no count is needed.
std::unique_ptr<ForumFolderPicker> ForumFolderPickerTest::MakePicker(int* discoveries, std::string found) {
  AircraftEnvironment environment = AircraftEnvironment::Wine((Root() + QStringLiteral("/prefix")).toStdString());
  environment.find_aircraft_folder = [discoveries, found] {
    if (discoveries != nullptr) ++*discoveries;
    return found;
  };
  // No parent widget, so the dialog is a top-level window owned only by the returned pointer.
  return std::make_unique<ForumFolderPicker>(nullptr, prompts_, std::move(environment));
}

void ForumFolderPickerTest::ControlsCaptionsHintsAndColumns() {
  auto picker = MakePicker();
  QCOMPARE(picker->windowTitle(), QStringLiteral(" AirCraft97 ログフォルダ 指定"));
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  QCOMPARE(picker->minimumSize(), picker->maximumSize());
  QVERIFY(!(picker->windowFlags() & Qt::WindowCloseButtonHint));
  QCOMPARE(Control<QLabel>(picker, "Label1")->text(), QStringLiteral("AirCraft97 フォルダ"));
  QCOMPARE(Control<QLabel>(picker, "StaticText1")->toolTip(), QStringLiteral("AirCraft 97本体ﾌｫﾙﾀﾞ"));
  QCOMPARE(Control<QPushButton>(picker, "Button1")->text(), QStringLiteral("参照(&R)"));
  QCOMPARE(Control<QPushButton>(picker, "Button1")->toolTip(), QStringLiteral("AirCraft 97本体ﾌｫﾙﾀﾞの参照･指定"));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->headerItem()->text(0), QStringLiteral("GoCommand"));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->headerItem()->text(1), QStringLiteral("ﾌｫｰﾗﾑ名"));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->columnWidth(0), 80);
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->columnWidth(1), 240);
  QVERIFY(!Control<QTreeWidget>(picker, "ListView1")->header()->sectionsClickable());
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->toolTip(), QStringLiteral("ﾌｫｰﾗﾑ・PATIOの指定"));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView2")->headerItem()->text(0), QStringLiteral("FileName"));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView2")->headerItem()->text(1), QStringLiteral("会議室名"));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView2")->columnWidth(0), 80);
  QCOMPARE(Control<QTreeWidget>(picker, "ListView2")->columnWidth(1), 320);
  QCOMPARE(Control<QTreeWidget>(picker, "ListView2")->toolTip(), QStringLiteral("会議室の指定"));
  QCOMPARE(Control<QLabel>(picker, "StaticText2")->toolTip(), QStringLiteral("選択された会議室の実際のﾛｸﾞﾌｧｲﾙ名"));
  QCOMPARE(Control<QRadioButton>(picker, "RadioButton1")->text(), QStringLiteral("昇順"));
  QCOMPARE(Control<QRadioButton>(picker, "RadioButton1")->toolTip(), QStringLiteral("ﾛｸﾞﾌｧｲﾙ名を昇順に表示します"));
  QCOMPARE(Control<QRadioButton>(picker, "RadioButton2")->text(), QStringLiteral("降順"));
  QCOMPARE(Control<QRadioButton>(picker, "RadioButton2")->toolTip(), QStringLiteral("ﾛｸﾞﾌｧｲﾙ名を降順に表示します"));
  QVERIFY(Control<QRadioButton>(picker, "RadioButton1")->isChecked());
  QVERIFY(!Control<QRadioButton>(picker, "RadioButton2")->isChecked());
  QCOMPARE(Control<QPushButton>(picker, "BitBtn1")->toolTip(), QStringLiteral("指定されたﾛｸﾞﾌｧｲﾙを設定します"));
  QCOMPARE(Control<QPushButton>(picker, "BitBtn2")->toolTip(), QStringLiteral("ｷｬﾝｾﾙ"));
}

void ForumFolderPickerTest::KnownFolderSkipsDiscovery() {
  int discoveries = 0;
  auto picker = MakePicker(&discoveries, "/elsewhere/");
  QString folder = Install();
  // A non-empty folder skips discovery: the lambda's "/elsewhere/" is never returned, and the
  // count stays 0.
  QVERIFY(picker->LoadFolder(folder));
  QCOMPARE(discoveries, 0);
  QCOMPARE(folder, Install());
  QCOMPARE(Control<QLabel>(picker, "StaticText1")->text(), Install());
  QCOMPARE(picker->CommonLogFolder(), Common());
  QVERIFY(prompts_.messages.isEmpty());
}

void ForumFolderPickerTest::UnknownFolderIsDiscoveredThroughTheWinePrefix() {
  // The uninstall record names the installation record, which names the executable.
  WriteBytes(Root() + QStringLiteral("/prefix/system.reg"),
             "WINE REGISTRY Version 2\n"
             "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\AirCraft 97] 1\n"
             "\"UninstallString\"=\"C:\\\\WINDOWS\\\\unvise.exe /LC:\\\\AC97\\\\INSTALL.LOG\"\n");
  WriteBytes(Install() + QStringLiteral("INSTALL.LOG"), "Title=AirCraft 97\r\n0=C:\\AC97\\AirCraft.exe\r\n");
  // The Wine environment is used unchanged here, so discovery goes through system.reg, then
  // INSTALL.LOG, then the executable's folder.
  ForumFolderPicker picker(nullptr, prompts_,
                           AircraftEnvironment::Wine((Root() + QStringLiteral("/prefix")).toStdString()));
  QString folder;
  QVERIFY(picker.LoadFolder(folder));
  // The folder field shows the discovered folder in resolved form with a trailing "/", and
  // AircraftFolder receives the same text.
  const QString expected = QFileInfo(Install()).canonicalFilePath() + QLatin1Char('/');
  QCOMPARE(Control<QLabel>(picker, "StaticText1")->text(), expected);
  QCOMPARE(folder, expected);
  QCOMPARE(picker.CommonLogFolder(), Common());

  // Nothing found: the field and AirCraftFolder stay empty, without a message.
  auto nothing = MakePicker(nullptr, "");
  QString empty;
  // An empty discovery result still counts as success: LoadFolder returns true even though nothing
  // is listed.
  QVERIFY(nothing->LoadFolder(empty));
  QCOMPARE(empty, QString());
  QCOMPARE(Control<QTreeWidget>(nothing, "ListView1")->topLevelItemCount(), 0);
  QVERIFY(prompts_.messages.isEmpty());
  QCOMPARE(prompts_.beeps, 0);
}

void ForumFolderPickerTest::MissingGlobalDatBeepsAndSaysSo() {
  auto picker = MakePicker();
  QString folder = Root() + QStringLiteral("/drive_c/");
  // A missing Global.Dat gives one beep and one message, yet LoadFolder still returns true,
  // because it does not end the show.
  QVERIFY(picker->LoadFolder(folder));
  QCOMPARE(prompts_.beeps, 1);
  QCOMPARE(prompts_.messages, QStringList{QStringLiteral("指定されたAirCraft 97本体フォルダにGlobal.Datが見つかりません")});
  QCOMPARE(picker->CommonLogFolder(), QString());
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->topLevelItemCount(), 0);
}

void ForumFolderPickerTest::EmptyCommonLogFolderListsNothingSilently() {
  // A length byte of 0 gives an empty common log folder with no beep or message. The buffer is 3 +
  // 11 = 14 bytes.
  WriteBytes(Install() + QStringLiteral("Global.Dat"), QByteArray("\x01\x02\x00" "C:\\AC97\\LOG", 14));
  auto picker = MakePicker();
  QString folder = Install();
  QVERIFY(picker->LoadFolder(folder));
  QCOMPARE(picker->CommonLogFolder(), QString());
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->topLevelItemCount(), 0);
  QVERIFY(prompts_.messages.isEmpty());
  QCOMPARE(prompts_.beeps, 0);
}

void ForumFolderPickerTest::ForumsWithoutFlistStayInSearchOrder() {
  auto picker = MakePicker();
  QString folder = Install();
  QVERIFY(picker->LoadFolder(folder));
  // NOLOGS has no Mes_??.LOG; Forum and mail are never forums.
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView1"), 0),
           (QStringList{QStringLiteral("FGAL"), QStringLiteral("SFCORE"), QStringLiteral("PATIO"),
                        QStringLiteral("PATIO")}));
  // Without FLIST.DAT the name column is empty, except for the PATIO items, which show their
  // subfolder or "." for logs in PATIO itself.
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView1"), 1),
           (QStringList{QString(), QString(), QStringLiteral("."), QStringLiteral("Sub1")}));
}

void ForumFolderPickerTest::FlistNamesAndSortsTheForums() {
  WriteCp932(Install() + QStringLiteral("FLIST.DAT"),
             QStringLiteral("ＰＡＴＩＯ PATIO nifty:PATIO\r\n"
                            "  ギャラリー(FGAL)  Nifty:FGAL\r\n"
                            "コアフォーラム（SFCORE） nifty:SFCORE\r\n"));
  auto picker = MakePicker();
  QString folder = Install();
  QVERIFY(picker->LoadFolder(folder));
  // With FLIST.DAT the order changes from the search order above to FGAL, PATIO, PATIO, SFCORE.
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView1"), 0),
           (QStringList{QStringLiteral("FGAL"), QStringLiteral("PATIO"), QStringLiteral("PATIO"),
                        QStringLiteral("SFCORE")}));
  // Names keep the trailing blanks before the "nifty:" tag, but not the leading blanks of the FGAL
  // line. The PATIO items keep "." and "Sub1" even though a PATIO line is present.
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView1"), 1),
           (QStringList{QStringLiteral("ギャラリー(FGAL)  "), QStringLiteral("."), QStringLiteral("Sub1"),
                        QStringLiteral("コアフォーラム（SFCORE） ")}));
}

void ForumFolderPickerTest::RoomListNamesOrderAndSelectedPath() {
  auto picker = MakePicker();
  QString folder = Install();
  QVERIFY(picker->LoadFolder(folder));
  Select(Control<QTreeWidget>(picker, "ListView1"), QStringLiteral("SFCORE"));
  QCOMPARE(picker->SelectedForumFolder(), QStringLiteral("SFCORE"));
  // Room logs come before archive logs, and the case differences in the names do not change that
  // order.
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView2"), 0),
           (QStringList{QStringLiteral("Mes_01.LOG"), QStringLiteral("MES_02.LOG"), QStringLiteral("AR_00001.LOG"),
                        QStringLiteral("Ar_00002.log")}));
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView2"), 1),
           (QStringList{QStringLiteral("雑談の部屋"), QStringLiteral("質問の部屋"), QStringLiteral("第一の過去ログ"),
                        QString()}));
  // The path label stays empty until a room is chosen.
  QCOMPARE(Control<QLabel>(picker, "StaticText2")->text(), QString());
  Select(Control<QTreeWidget>(picker, "ListView2"), QStringLiteral("MES_02.LOG"));
  QCOMPARE(Control<QLabel>(picker, "StaticText2")->text(), Common() + QStringLiteral("SFCORE/MES_02.LOG"));

  // Descending: room logs still come first; the selection stays.
  Control<QRadioButton>(picker, "RadioButton2")->click();
  QVERIFY(!Control<QRadioButton>(picker, "RadioButton1")->isChecked());
  // Descending reverses the order within each group only: rooms first, then archives.
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView2"), 0),
           (QStringList{QStringLiteral("MES_02.LOG"), QStringLiteral("Mes_01.LOG"), QStringLiteral("Ar_00002.log"),
                        QStringLiteral("AR_00001.LOG")}));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView2")->selectedItems().value(0)->text(0), QStringLiteral("MES_02.LOG"));
  QCOMPARE(Control<QLabel>(picker, "StaticText2")->text(), Common() + QStringLiteral("SFCORE/MES_02.LOG"));
  Control<QRadioButton>(picker, "RadioButton1")->click();
  QVERIFY(!Control<QRadioButton>(picker, "RadioButton2")->isChecked());
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView2"), 0).first(), QStringLiteral("Mes_01.LOG"));

  // Another forum empties the path.
  Select(Control<QTreeWidget>(picker, "ListView1"), QStringLiteral("FGAL"));
  // FGAL lists only its MES_01.LOG, and choosing it clears the path shown for the previous forum's
  // room.
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView2"), 0), QStringList{QStringLiteral("MES_01.LOG")});
  QCOMPARE(Control<QLabel>(picker, "StaticText2")->text(), QString());
}

void ForumFolderPickerTest::PatioItemsLeadToTheirSubfolder() {
  // A FLIST.DAT line holding "PATIO " never renames a PATIO item.
  WriteCp932(Install() + QStringLiteral("FLIST.DAT"), QStringLiteral("ＰＡＴＩＯ PATIO nifty:PATIO\r\n"));
  auto picker = MakePicker();
  QString folder = Install();
  QVERIFY(picker->LoadFolder(folder));
  // nth = 1 picks the Sub1 item. SelectedForumFolder keeps the on-disk case "Patio", not the
  // caption "PATIO".
  Select(Control<QTreeWidget>(picker, "ListView1"), QStringLiteral("PATIO"), 1);
  QCOMPARE(picker->SelectedForumFolder(), QStringLiteral("Patio/Sub1"));
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView2"), 0), QStringList{QStringLiteral("MES_03.LOG")});
  Select(Control<QTreeWidget>(picker, "ListView2"), QStringLiteral("MES_03.LOG"));
  QCOMPARE(Control<QLabel>(picker, "StaticText2")->text(), Common() + QStringLiteral("Patio/Sub1/MES_03.LOG"));
  // The file check proves the path reaches a real file on a case-sensitive file system.
  QVERIFY(QFileInfo(Control<QLabel>(picker, "StaticText2")->text()).isFile());

  // The "." item: logs lying in PATIO itself.
  Select(Control<QTreeWidget>(picker, "ListView1"), QStringLiteral("PATIO"), 0);
  QCOMPARE(Column(Control<QTreeWidget>(picker, "ListView2"), 0), QStringList{QStringLiteral("MES_05.LOG")});
  Select(Control<QTreeWidget>(picker, "ListView2"), QStringLiteral("MES_05.LOG"));
  QVERIFY(QFileInfo(Control<QLabel>(picker, "StaticText2")->text()).isFile());
}

void ForumFolderPickerTest::BrowseChoosesAnotherFolder() {
  auto picker = MakePicker();
  QString folder = Root() + QStringLiteral("/drive_c/");  // no Global.Dat there
  QVERIFY(picker->LoadFolder(folder));
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->topLevelItemCount(), 0);

  // An empty answer stands for Cancel in the folder dialog.
  prompts_.directory_answers.enqueue(QString());  // Cancel changes nothing
  picker->BrowseForFolder();
  QCOMPARE(Control<QLabel>(picker, "StaticText1")->text(), Root() + QStringLiteral("/drive_c/"));

  // The answer has no trailing "/". The field still shows Install(), which ends in "/".
  prompts_.directory_answers.enqueue(Root() + QStringLiteral("/drive_c/AC97"));
  Control<QPushButton>(picker, "Button1")->click();
  // One title for each of the two folder dialogs, one from the call and one from the button.
  QCOMPARE(prompts_.directory_titles,
           (QStringList{QStringLiteral("フォルダの選択"), QStringLiteral("フォルダの選択")}));
  QCOMPARE(Control<QLabel>(picker, "StaticText1")->text(), Install());
  QCOMPARE(picker->CommonLogFolder(), Common());
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->topLevelItemCount(), 4);
}

// With no installation found the lists say why they are empty and what to do;
// the note goes once a folder is chosen, and is never shown over a known one.
void ForumFolderPickerTest::NothingFoundSaysWhatToDo() {
  auto picker = MakePicker(nullptr, "");
  QString folder;
  QVERIFY(picker->LoadFolder(folder));
  // isHidden is used because the picker is never shown, so isVisible would be false whatever the
  // note's own state.
  QVERIFY(!Control<QLabel>(picker, "NotFoundNote")->isHidden());
  QCOMPARE(Control<QLabel>(picker, "NotFoundNote")->text(),
           QStringLiteral("AirCraft 97 が見つかりません。\n「参照(R)」で AirCraft 97 のフォルダを選んでください。"));
  QVERIFY(prompts_.messages.isEmpty());

  prompts_.directory_answers.enqueue(Root() + QStringLiteral("/drive_c/AC97"));
  picker->BrowseForFolder();
  QVERIFY(Control<QLabel>(picker, "NotFoundNote")->isHidden());
  QCOMPARE(Control<QTreeWidget>(picker, "ListView1")->topLevelItemCount(), 4);

  QString known = Install();
  auto other = MakePicker(nullptr, "");
  // A known folder skips discovery, so the note stays hidden.
  QVERIFY(other->LoadFolder(known));
  QVERIFY(Control<QLabel>(other, "NotFoundNote")->isHidden());
}

void ForumFolderPickerTest::OkGivesTheFolderAndFileCancelGivesNothing() {
  auto picker = MakePicker();
  QString folder = Install();
  AfterShow(picker.get(), [&] {
    Select(Control<QTreeWidget>(picker, "ListView1"), QStringLiteral("SFCORE"));
    Select(Control<QTreeWidget>(picker, "ListView2"), QStringLiteral("Mes_01.LOG"));
    Control<QPushButton>(picker, "BitBtn1")->click();
  });
  // The same picker is shown three times, and folder is passed by reference each time.
  ForumFolderPick pick = picker->ShowModalFor(nullptr, folder);
  QVERIFY(pick.accepted);
  QCOMPARE(pick.folder, Install());
  QCOMPARE(pick.file, Common() + QStringLiteral("SFCORE/Mes_01.LOG"));

  // The file is gone by the time OK is pressed: the folder only.
  AfterShow(picker.get(), [&] {
    Select(Control<QTreeWidget>(picker, "ListView1"), QStringLiteral("SFCORE"));
    Select(Control<QTreeWidget>(picker, "ListView2"), QStringLiteral("MES_02.LOG"));
    // Deletes the real MES_02.LOG in the temporary folder after it was selected. The following OK
    // then returns the folder but no file.
    QFile::remove(Control<QLabel>(picker, "StaticText2")->text());
    Control<QPushButton>(picker, "BitBtn1")->click();
  });
  pick = picker->ShowModalFor(nullptr, folder);
  QVERIFY(pick.accepted);
  QCOMPARE(pick.folder, Install());
  QCOMPARE(pick.file, QString());

  AfterShow(picker.get(), [&] {
    Select(Control<QTreeWidget>(picker, "ListView1"), QStringLiteral("SFCORE"));
    Select(Control<QTreeWidget>(picker, "ListView2"), QStringLiteral("Mes_01.LOG"));
    Control<QPushButton>(picker, "BitBtn2")->click();
  });
  // Cancel returns an empty folder and file even though a room was chosen.
  pick = picker->ShowModalFor(nullptr, folder);
  QVERIFY(!pick.accepted);
  QCOMPARE(pick.folder, QString());
  QCOMPARE(pick.file, QString());
}

void ForumFolderPickerTest::UnreadableInstallRecordEndsTheShow() {
  WriteBytes(Root() + QStringLiteral("/prefix/system.reg"),
             "WINE REGISTRY Version 2\n"
             "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\AirCraft 97] 1\n"
             "\"UninstallString\"=\"C:\\\\WINDOWS\\\\unvise.exe /LC:\\\\AC97\\\\GONE.LOG\"\n");
  ForumFolderPicker picker(nullptr, prompts_,
                           AircraftEnvironment::Wine((Root() + QStringLiteral("/prefix")).toStdString()));
  QString folder;
  // A picker left open would hang here; close it after a while in any case.
  QTimer::singleShot(3000, &picker, [&] { picker.reject(); });
  ForumFolderPick pick = picker.ShowModalFor(nullptr, folder);
  QVERIFY(!pick.accepted);
  // The error names GONE.LOG in its Windows form, as written in the uninstall string.
  QCOMPARE(prompts_.errors, QStringList{QStringLiteral("ﾌｧｲﾙ C:\\AC97\\GONE.LOG は開けません")});
  QVERIFY(!picker.isVisible());
}

// Creates the application object the widgets need and runs each private slot in turn, calling init
// before each one.
QTEST_MAIN(ForumFolderPickerTest)
#include "forum_folder_picker_test.moc"
