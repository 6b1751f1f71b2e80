#pragma once
// The forum folder picker: finds AirCraft 97's installation, lists the forums
// and PATIOs under its common log folder and the room logs of the chosen one,
// and hands the chosen log file to the main window.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/forum_folders.h"
#include "aircraft/windows_path.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace fenrik {

class UserPrompts;

// What the picker needs of the system besides its controls.
struct AirCraftEnvironment {
  // Discovery of the installation folder (native, ending in "/"; empty when
  // none is found); may throw FenrikError.
  std::function<std::string()> find_air_craft_folder;
  // Turns the paths held in AirCraft 97's files into native paths.
  std::shared_ptr<const PathMapper> paths;

  // Wine's registry, drive mapping and shortcuts of `prefix`.
  static AirCraftEnvironment Wine(const std::string& prefix);
};

// What AirCraft971Click takes over when the picker closes.
struct ForumFolderPick {
  bool accepted = false;
  QString folder;  // on OK, the installation folder when it exists
  QString file;    // on OK with an existing folder, the chosen log file when it exists
};

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  TForm2(QWidget* parent, UserPrompts& prompts, AirCraftEnvironment environment);

  // Centres the picker over `main_window`, shows it modally and reports the
  // choice. `air_craft_folder` is the main window's AirCraftFolder: shown in
  // the folder field, and set by discovery when it is empty. A failure of
  // discovery ends the showing with the standard error box.
  ForumFolderPick ShowModalFor(QWidget* main_window, QString& air_craft_folder);

  // The steps of a show, also run by ShowModalFor; false when a failure
  // ended it (the error box has then been shown).
  bool FormShow(QString& air_craft_folder);
  void Button1Click();
  void GetCmnLogFolder();
  void SetForum();
  void ListView1Change();
  void ListView2Change();
  void RadioButton1Click();
  void RadioButton2Click();

  const QString& CommonLogFolder() const { return common_log_folder_; }
  const QString& SelectedForumFolder() const { return selected_forum_folder_; }

  // The controls, under their form names.
  QLabel* Label1;
  QLabel* StaticText1;
  QPushButton* Button1;
  QTreeWidget* ListView1;
  QTreeWidget* ListView2;
  QLabel* StaticText2;
  // Shown where the forum list is while no AirCraft 97 folder is known: why
  // the lists are empty and what to do.
  QLabel* NotFoundNote;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 private:
  void FillRoomList();

  UserPrompts& prompts_;
  AirCraftEnvironment environment_;
  QString common_log_folder_;      // native, ending in "/" when not empty
  QString selected_forum_folder_;  // relative to the common log folder
  std::vector<ForumItem> forums_;
  std::vector<RoomItem> rooms_;
};

// lstrcmpA and lstrcmpiA of this platform: Qt's collator over the names as text.
int LocaleCompare(std::string_view a, std::string_view b);
int LocaleCompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace fenrik
