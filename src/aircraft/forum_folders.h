#pragma once
// The forums under AirCraft 97's common log folder and the room logs of one
// forum, named from AirCraft 97's list files (FLIST.DAT, MES.LOG, ARLIST.DAT).
// Folder and file names are native text as found on disk; names read from the
// list files are CP932.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// A locale-aware comparison of two texts (lstrcmpA / lstrcmpiA): < 0, 0, > 0.
using TextCompare = std::function<int(std::string_view, std::string_view)>;

// File-search matching: ASCII letters compared without regard to case, "?"
// standing for exactly one character.
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

// The entries of `folder` that are folders (with "." and "..") or files
// matching `pattern`, in the order the search gives them: by name, letter
// case ignored.
std::vector<std::string> FindFolders(const std::string& folder);
std::vector<std::string> FindFiles(const std::string& folder, std::string_view pattern);

// One item of the forum list.
struct ForumItem {
  std::string caption;  // the folder name in upper case, or "PATIO"
  std::string name;     // the forum name (CP932); for a PATIO, its subfolder (native)
  std::string folder;   // the forum's folder relative to the common log folder
  bool patio = false;
};

// Folder names never taken as forums (upper case).
bool IsExcludedForumName(std::string_view upper_name);

// The forum folders and PATIO subfolders holding a "Mes_??.LOG" file, in
// search order, forums first. `common_log_folder` ends in "/".
std::vector<ForumItem> FindForums(const std::string& common_log_folder);
// The forum name on a FLIST.DAT line: trimmed of bytes 0x20 and less, cut
// before the first "nifty:" (or, when there is none, the first "Nifty:").
std::string ForumNameFromLine(std::string_view line);
// Names every forum item from the first FLIST.DAT line holding its caption
// followed by " ", "）" or ")". PATIO items keep their subfolder name.
void ApplyForumNames(std::vector<ForumItem>& forums, std::string_view flist_text);
// The whole forum list: found, and when FLIST.DAT exists in
// `install_folder` (native text, used as given), named and sorted by caption.
std::vector<ForumItem> BuildForumList(const std::string& common_log_folder, const std::string& install_folder,
                                      const TextCompare& lstrcmp);

// One item of the room list.
struct RoomItem {
  std::string file_name;  // as found on disk
  std::string title;      // room name or archive title (CP932), empty when unknown
};

// "MES_??.LOG" files, then "AR_?????.LOG" files, in search order.
std::vector<RoomItem> FindRoomFiles(const std::string& forum_folder);
// Room names from MES.LOG's room table.
void ApplyRoomNames(std::vector<RoomItem>& rooms, std::string_view mes_log_text);
// Archive titles from ARLIST.DAT's ",N," lines.
void ApplyArchiveTitles(std::vector<RoomItem>& rooms, std::string_view arlist_text);
// Room logs before archive logs in either direction, then by name with
// `lstrcmpi` over the upper-case names, reversed when descending.
int CompareLogFiles(const RoomItem& a, const RoomItem& b, bool ascending, const TextCompare& lstrcmpi);
void SortRooms(std::vector<RoomItem>& rooms, bool ascending, const TextCompare& lstrcmpi);
// The whole room list of `forum_folder` (native, without trailing "/").
std::vector<RoomItem> BuildRoomList(const std::string& forum_folder, bool ascending, const TextCompare& lstrcmpi);

}  // namespace fenrik
