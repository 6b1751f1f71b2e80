#pragma once
// Finding AirCraft 97's installation folder and reading its common log folder.
#include <memory>
#include <string>
#include <string_view>

#include "aircraft/registry.h"
#include "aircraft/shell_link.h"
#include "aircraft/windows_path.h"

namespace fenrik {

// What discovery needs of the system. A Windows build would give the real
// registry, an identity path mapping and the shell's link resolver.
struct AircraftPlatform {
  const Registry& registry;
  const PathMapper& paths;
  const ShortcutResolver& shortcuts;
};

// The platform of one Wine prefix (DefaultWinePrefix() when none is given).
class WinePlatform {
 public:
  explicit WinePlatform(const std::string& prefix);
  AircraftPlatform platform() const { return {*registry_, *paths_, *shortcuts_}; }

 private:
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<PathMapper> paths_;
  std::unique_ptr<ShortcutResolver> shortcuts_;
};

// The folder of the automation server's executable: its folder part, the
// first "AIRCRAFT" replaced by "AirCraft", ending in "\" when not empty.
std::string ServerFolder(std::string_view server_path);
// The installation record named in an uninstall command: the text from 13
// characters after the start of "unvise.exe"; empty when that is absent.
std::string InstallRecordPath(std::string_view uninstall_string);
// The folder of the first record line holding both "0=" and "\AirCraft.exe"
// (the executable's path from the line's third character on), ending in "\";
// empty when no line has both.
std::string FolderFromInstallRecord(std::string_view record_text);

// The installation folder as a native path ending in "/", from the automation
// registration, the uninstall record and the Start-menu shortcut, in that
// order; empty when none gives a folder this system can reach. An
// installation record that is named but cannot be read throws FenrikError
// "ﾌｧｲﾙ %s は開けません".
std::string FindAircraftFolder(const AircraftPlatform& platform);

// The common log folder path held in Global.Dat's bytes (N at offset 2, the
// path from offset 3, ending early at a 0 byte), CP932, with "\" appended
// when missing; empty for an empty path.
std::string CommonLogFolderFromGlobalDat(std::string_view bytes);

// GetCmnLogFolder's reading: Global.Dat directly after `install_folder` (a
// native folder text, used as given). `found` tells whether Global.Dat
// exists; `folder` is the native common log folder ending in "/", or empty.
struct CommonLogFolder {
  bool found = false;
  std::string folder;
};
CommonLogFolder ReadCommonLogFolder(const std::string& install_folder, const PathMapper& paths);

}  // namespace fenrik
