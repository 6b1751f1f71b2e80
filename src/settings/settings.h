#pragma once
// Everything FENRIK.INI holds, how it is read with its defaults and written
// back, and where the file lives. Plain C++, no Qt.
#include <cstdint>
#include <string>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/file_system.h"
#include "reports/report_options.h"
#include "settings/ini_file.h"

namespace fenrik {

inline constexpr int kMaxSavedLogFiles = 20;

struct Settings {
  int32_t top = 0;                     // POS/TOP
  int32_t left = 0;                    // POS/LEFT
  // The main window's size, kept beside its position since the window can
  // be resized (keys this program added to the file; 0: the smallest size).
  int32_t width = 0;                   // POS/WIDTH
  int32_t height = 0;                  // POS/HEIGHT
  bool maximized = false;              // POS/MAXIMIZED
  std::string aircraft_folder;         // ENV/AC97 (UTF-8, as a file name)
  std::vector<std::string> log_files;  // ENV/LOGFILE01..20, the non-empty ones in key order (UTF-8)
  // The reports' options (all but the delimiter switch, which only the
  // command line sets): OPT/MODE 0 ranking by characters, else by posts;
  // OPT/DAY, MONTH, HOUR, WEEK the graphs; OPT/TITLE and OPT/TREE 0
  // NiftyMode, else BrowseMode; the period in OPT/KIKAN, DATE/FROM, DATE/TO,
  // NUM/FROM, NUM/TO (CP932 texts).
  ReportOptions options;
};

// The stored window position checked against the screen: a top below the
// screen's height or negative becomes 50; a left beyond the screen's width
// less the window's width, or negative, becomes 50.
struct WindowPosition {
  int32_t top = 0;
  int32_t left = 0;
};
WindowPosition CheckedWindowPosition(WindowPosition stored, int screen_width, int screen_height, int window_width);

// Reads the settings; what is missing or not a number takes its default, an
// empty DATE or NUM value counts as missing (DATE/TO defaults to `today`).
Settings ReadSettings(const IniFile& ini, DateTime today);

// Writes every key in the file's order: POS (TOP, LEFT, WIDTH, HEIGHT,
// MAXIMIZED), ENV (AC97, LOGFILE01..20, those
// beyond the list emptied; at most 20 entries), DATE, NUM, OPT.
void WriteSettings(const Settings& settings, IniFile& ini);

// The settings of the file at `path`: all defaults when it does not exist.
// A file that cannot be read ends with its message (FenrikError), so the
// caller can keep the defaults and tell the user.
Settings LoadSettings(const std::string& path, DateTime today);
// Writes the settings into the file as it stands now (its other lines and
// keys kept) and replaces it atomically; ends with the file's message when
// it cannot be read or written, leaving it as it was. The file is read and
// written through `fs`.
void SaveSettings(const std::string& path, const Settings& settings, FileSystem& fs = PosixFileSystem());

// Where FENRIK.INI lives: beside the executable when one lies there (a
// portable copy), else $XDG_CONFIG_HOME/fenrik/FENRIK.INI, with
// ~/.config when XDG_CONFIG_HOME is unset, empty or not absolute.
// `xdg_config_home` and `home` may be null.
std::string SettingsFilePath(const std::string& executable_folder, const char* xdg_config_home, const char* home);

}  // namespace fenrik
