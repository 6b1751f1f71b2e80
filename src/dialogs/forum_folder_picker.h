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
class QRadioButton;
class QTreeWidget;

namespace fenrik {

class UserPrompts;

// What the picker needs of the system besides its controls.
struct AircraftEnvironment {
  // Discovery of the installation folder (native, ending in "/"; empty when
  // none is found); may throw FenrikError.
  std::function<std::string()> find_aircraft_folder;
  // Turns the paths held in AirCraft 97's files into native paths.
  std::shared_ptr<const PathMapper> paths;

  // Wine's registry, drive mapping and shortcuts of `prefix`.
  static AircraftEnvironment Wine(const std::string& prefix);
};

// What the main window takes over when the picker closes.
struct ForumFolderPick {
  bool accepted = false;
  QString folder;  // on OK, the installation folder when it exists
  QString file;    // on OK with an existing folder, the chosen log file when it exists
};

class ForumFolderPicker : public QDialog {
  Q_OBJECT

 public:
  ForumFolderPicker(QWidget* parent, UserPrompts& prompts, AircraftEnvironment environment);

  // Centres the picker over `main_window`, shows it modally and reports the
  // choice. `aircraft_folder` is the main window's AircraftFolder: shown in
  // the folder field, and set by discovery when it is empty. A failure of
  // discovery ends the showing with the standard error box.
  ForumFolderPick ShowModalFor(QWidget* main_window, QString& aircraft_folder);

  // The steps of a show, also run by ShowModalFor: the folder (discovered
  // when none is known), its common log folder and forums. False when a
  // failure ended it (the error box has then been shown).
  bool LoadFolder(QString& aircraft_folder);
  // "参照(&R)": the folder dialog, then the chosen folder's forums.
  void BrowseForFolder();

  const QString& CommonLogFolder() const { return common_log_folder_; }
  const QString& SelectedForumFolder() const { return selected_forum_folder_; }

 private:
  // Reads Global.Dat of the folder shown and sets the common log folder.
  void GetCmnLogFolder();
  // Fills the forum list from the common log folder.
  void SetForum();
  // A forum chosen: its rooms listed.
  void ShowRoomsOfSelectedForum();
  // A room chosen: the path of its log file shown.
  void ShowSelectedLogFile();
  // The order buttons: each takes the opposite state of the other, and the
  // room list is sorted again with the choice kept.
  void AscendingClicked();
  void DescendingClicked();
  void FillRoomList();

  UserPrompts& prompts_;
  AircraftEnvironment environment_;
  QString common_log_folder_;      // native, ending in "/" when not empty
  QString selected_forum_folder_;  // relative to the common log folder
  std::vector<ForumItem> forums_;
  std::vector<RoomItem> rooms_;

  QLabel* folder_path_;
  QTreeWidget* forum_list_;
  QTreeWidget* room_list_;
  QLabel* log_file_path_;
  // Shown where the forum list is while no AirCraft 97 folder is known: why
  // the lists are empty and what to do.
  QLabel* not_found_note_;
  QRadioButton* ascending_button_;
  QRadioButton* descending_button_;
};

// lstrcmpA and lstrcmpiA of this platform: Qt's collator over the names as text.
int LocaleCompare(std::string_view a, std::string_view b);
int LocaleCompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace fenrik
