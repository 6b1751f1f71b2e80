/*
 * Finds AirCraft 97's installation folder by trying three sources in turn, each giving a Windows
 * folder that NativeFolder maps through the platform's PathMapper to a native folder ending in
 * "/". It also reads the common log folder path from Global.Dat beside that folder. WinePlatform
 * owns the registry, path mapper and shortcut resolver and hands them out as references, so it
 * must outlive every AircraftPlatform it returns. The resolver is built from *paths_, which is why
 * paths_ is declared, and so initialized, before shortcuts_.
 */
#include "aircraft/aircraft_folder.h"

#include "aircraft/wine_registry.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/log_file.h"
#include "logmodel/log_lines.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

// An empty Windows folder stays empty without asking the mapper, and so does one the mapper cannot
// reach. A mapped folder gets a trailing "/" so file names can be appended to it directly.
std::string NativeFolder(const PathMapper& paths, std::string_view windows_folder) {
  if (windows_folder.empty()) return std::string();
  std::string native = paths.ToNative(windows_folder);
  if (!native.empty() && native.back() != '/') native.push_back('/');
  return native;
}

// Source 1: the automation server registered for "AirCraft.Application".
std::string FromAutomationRegistration(const AircraftPlatform& platform) {
  // The ProgID's default value (name "") holds the CLSID; a missing value and an empty one both
  // end this source.
  std::string clsid =
      platform.registry.ReadString(RegistryRoot::kClassesRoot, "AirCraft.Application\\Clsid", "").value_or("");
  if (clsid.empty()) return std::string();
  // A missing LocalServer32 value reads as "", for which ServerFolder gives "".
  std::string server = platform.registry
                           .ReadString(RegistryRoot::kClassesRoot, "CLSID\\" + clsid + "\\LocalServer32", "")
                           .value_or("");
  return ServerFolder(server);
}

// Source 2: the installation record named by the uninstaller's command.
std::string FromUninstallRecord(const AircraftPlatform& platform) {
  std::optional<std::string> command = platform.registry.ReadString(
      RegistryRoot::kLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AirCraft 97",
      "UninstallString");
  // A missing UninstallString ends this source quietly. Once a record is named, though, failing to
  // map or read it throws instead of falling through to the Start-menu shortcut.
  if (!command) return std::string();
  std::string record = InstallRecordPath(*command);
  if (record.empty()) return std::string();
  const std::string native = platform.paths.ToNative(record);
  LogFile file;
  // The message names the Windows path of the record, not the native one.
  if (native.empty() || !LogFile::TryRead(native, file)) throw FenrikError(CannotOpenMessage(record));
  return FolderFromInstallRecord(file.bytes());
}

// Source 3: the shortcut in the user's Start menu.
std::string FromStartMenuShortcut(const AircraftPlatform& platform) {
  constexpr std::string_view kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  // A missing Shell Folders key ends this source; an existing key without "Programs" reads as "".
  if (!platform.registry.KeyExists(RegistryRoot::kCurrentUser, kKey)) return std::string();
  std::string lnk =
      WithBackslash(platform.registry.ReadString(RegistryRoot::kCurrentUser, kKey, "Programs").value_or(""));
  lnk += "AirCraft 97\\AirCraft 97.lnk";
  // An empty target means the shortcut could not be resolved; only the target's folder part is
  // kept.
  std::string target = platform.shortcuts.Resolve(lnk);
  if (target.empty()) return std::string();
  return WithBackslash(FolderPart(target));
}

}  // namespace

WinePlatform::WinePlatform(const std::string& prefix)
    : registry_(std::make_unique<WineRegistry>(prefix)),
      paths_(std::make_unique<WinePathMapper>(prefix)),
      shortcuts_(std::make_unique<ShellLinkFileResolver>(*paths_)) {}

// The search runs after the file name is dropped and is case-sensitive, and 8 is the length of
// "AIRCRAFT". So "C:\AIRCRAFT\AIRCRAFT\AIRCRAFT.EXE" becomes "C:\AIRCRAFT\AIRCRAFT" and then
// "C:\AirCraft\AIRCRAFT\".
std::string ServerFolder(std::string_view server_path) {
  std::string folder(FolderPart(server_path));
  size_t at = folder.find("AIRCRAFT");
  if (at != std::string::npos) folder.replace(at, 8, "AirCraft");
  return WithBackslash(folder);
}

std::string InstallRecordPath(std::string_view uninstall_string) {
  size_t at = uninstall_string.find("unvise.exe");
  // Something must follow the 13 skipped characters: for "unvise.exe /L", at is 0 and the size is
  // 13, so the result is empty.
  if (at == std::string_view::npos || at + 13 >= uninstall_string.size()) return std::string();
  return std::string(uninstall_string.substr(at + 13));
}

std::string FolderFromInstallRecord(std::string_view record_text) {
  std::string folder;
  bool found = false;
  // The flag keeps the first matching line; later matches return at once. The folder is taken from
  // the line's third character on, wherever "0=" was found.
  ForEachLine(record_text, [&](std::string_view line) {
    if (found || line.find("0=") == std::string_view::npos ||
        line.find("\\AirCraft.exe") == std::string_view::npos)
      return;
    found = true;
    folder = WithBackslash(FolderPart(line.substr(2)));
  });
  return folder;
}

std::string FindAircraftFolder(const AircraftPlatform& platform) {
  // The first source whose folder maps to a non-empty native path wins; an unreachable folder
  // moves on to the next source. A FenrikError from the uninstall record propagates.
  for (auto source : {FromAutomationRegistration, FromUninstallRecord, FromStartMenuShortcut}) {
    std::string folder = NativeFolder(platform.paths, source(platform));
    if (!folder.empty()) return folder;
  }
  return std::string();
}

std::string CommonLogFolderFromGlobalDat(std::string_view bytes) {
  if (bytes.size() < 3) return std::string();
  // Byte 2 is the length N (0-255). substr clamps to the bytes present, and with exactly 3 bytes
  // it yields an empty path. Example: "\x01\x02\x0b" + "C:\AC97\LOG" gives N = 11 and
  // "C:\AC97\LOG\".
  const size_t n = static_cast<unsigned char>(bytes[2]);
  std::string_view path = bytes.substr(3, n);  // a file cut short gives what it holds
  size_t zero = path.find('\0');
  if (zero != std::string_view::npos) path = path.substr(0, zero);
  return WithBackslash(path);
}

CommonLogFolder ReadCommonLogFolder(const std::string& install_folder, const PathMapper& paths) {
  CommonLogFolder result;
  if (install_folder.empty()) return result;
  // "Global.Dat" is appended directly, so install_folder must already end in a separator. The name
  // is matched ignoring case, so "GLOBAL.DAT" is found.
  const std::string global_dat = FindFileIgnoringCase(install_folder + "Global.Dat");
  LogFile file;
  if (global_dat.empty() || !LogFile::TryRead(global_dat, file)) return result;
  // found means Global.Dat was read, even when the path it holds is empty.
  result.found = true;
  result.folder = NativeFolder(paths, CommonLogFolderFromGlobalDat(file.bytes()));
  return result;
}

}  // namespace fenrik
