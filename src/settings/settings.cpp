/*
 * Moves FENRIK.INI's POS, ENV, DATE, NUM and OPT keys into a Settings value and back, and picks
 * where the file lives. ReadSettings fills each field through IniFile's readers with its default,
 * and the period texts default to AggregationPeriod::Defaults of today. WriteSettings writes every
 * key back into the same IniFile, so lines it does not know stay. LoadSettings and SaveSettings
 * wrap these around IniFile::Load and Save, with SaveSettings loading the current file first. The
 * period texts are CP932 in memory and UTF-8 in the file.
 */
#include "settings/settings.h"

#include <sys/stat.h>

#include "logmodel/cp932.h"
#include "logmodel/text_format.h"

namespace fenrik {
namespace {

// Two-digit key numbers: 7 gives LOGFILE07, matching the keys the file holds.
std::string LogFileKey(int number) { return Format("LOGFILE%.2d", {number}); }

// DATE and NUM values: empty counts as missing. Stored as CP932 like every
// text the reports read.
std::string ReadPeriodText(const IniFile& ini, std::string_view section, std::string_view key,
                           const std::string& fallback) {
  // An empty fallback lets an empty value and a missing key both take the default; the text itself
  // is not checked, so "abc" is kept.
  std::string value = ini.ReadString(section, key, "");
  if (value.empty()) return fallback;
  return Utf8ToCp932Lossy(value);
}

// OPT/TITLE and OPT/TREE: 0 NiftyMode, any other value BrowseMode.
TitleLayout LayoutOf(int32_t value) { return value == 0 ? TitleLayout::kNifty : TitleLayout::kBrowse; }
// Any nonzero stored value reads as BrowseMode and is written back as 1, so TITLE=5 becomes
// TITLE=1 on the next save.
int32_t LayoutValue(TitleLayout layout) { return layout == TitleLayout::kNifty ? 0 : 1; }

std::string WithSlash(std::string folder) {
  // An empty folder becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// Each bound itself is allowed: on a 768-high screen a top of 768 stays and 769 becomes 50; with a
// 1024-wide screen and a 640-wide window a left of 384 stays and 385 becomes 50.
WindowPosition CheckedWindowPosition(WindowPosition stored, int screen_width, int screen_height, int window_width) {
  constexpr int32_t kReplacement = 50;
  WindowPosition position = stored;
  if (screen_height < position.top) position.top = kReplacement;
  if (position.top < 0) position.top = kReplacement;
  if (screen_width - window_width < position.left) position.left = kReplacement;
  if (position.left < 0) position.left = kReplacement;
  return position;
}

Settings ReadSettings(const IniFile& ini, DateTime today) {
  const AggregationPeriod defaults = AggregationPeriod::Defaults(today);
  Settings settings;
  settings.top = ini.ReadInteger("POS", "TOP", 0);
  settings.left = ini.ReadInteger("POS", "LEFT", 0);
  settings.width = ini.ReadInteger("POS", "WIDTH", 0);
  settings.height = ini.ReadInteger("POS", "HEIGHT", 0);
  settings.maximized = ini.ReadInteger("POS", "MAXIMIZED", 0) != 0;
  settings.aircraft_folder = ini.ReadString("ENV", "AC97", "");
  // Empty keys are skipped, so LOGFILE01=/a.log and LOGFILE07=/b.log read as a list of two; at
  // most kMaxSavedLogFiles are read.
  for (int i = 1; i <= kMaxSavedLogFiles; ++i) {
    std::string file = ini.ReadString("ENV", LogFileKey(i), "");
    if (!file.empty()) settings.log_files.push_back(std::move(file));
  }
  settings.options.period.DateFrom = ReadPeriodText(ini, "DATE", "FROM", defaults.DateFrom);
  settings.options.period.DateTo = ReadPeriodText(ini, "DATE", "TO", defaults.DateTo);
  settings.options.period.NumFrom = ReadPeriodText(ini, "NUM", "FROM", defaults.NumFrom);
  settings.options.period.NumTo = ReadPeriodText(ini, "NUM", "TO", defaults.NumTo);
  settings.options.by_posts = ini.ReadInteger("OPT", "MODE", 0) != 0;
  // Read as "Kikan" and written as "KIKAN"; names match without case, so both reach the same line,
  // whose stored spelling is kept.
  settings.options.period.Mode = ini.ReadInteger("OPT", "Kikan", 0);
  settings.options.graph_day = ini.ReadInteger("OPT", "DAY", 0) != 0;
  settings.options.graph_month = ini.ReadInteger("OPT", "MONTH", 0) != 0;
  settings.options.graph_hour = ini.ReadInteger("OPT", "HOUR", 0) != 0;
  settings.options.graph_week = ini.ReadInteger("OPT", "WEEK", 0) != 0;
  settings.options.title_layout = LayoutOf(ini.ReadInteger("OPT", "TITLE", 0));
  settings.options.tree_layout = LayoutOf(ini.ReadInteger("OPT", "TREE", 0));
  return settings;
}

void WriteSettings(const Settings& settings, IniFile& ini) {
  ini.WriteInteger("POS", "TOP", settings.top);
  ini.WriteInteger("POS", "LEFT", settings.left);
  ini.WriteInteger("POS", "WIDTH", settings.width);
  ini.WriteInteger("POS", "HEIGHT", settings.height);
  ini.WriteInteger("POS", "MAXIMIZED", settings.maximized ? 1 : 0);
  ini.WriteString("ENV", "AC97", settings.aircraft_folder);
  // All twenty keys are written every time: keys past the list's end are emptied so a shorter list
  // clears old entries, and entries past twenty are dropped.
  for (int i = 1; i <= kMaxSavedLogFiles; ++i) {
    const size_t index = static_cast<size_t>(i - 1);
    ini.WriteString("ENV", LogFileKey(i), index < settings.log_files.size() ? settings.log_files[index] : "");
  }
  ini.WriteString("DATE", "FROM", Cp932ToUtf8(settings.options.period.DateFrom));
  ini.WriteString("DATE", "TO", Cp932ToUtf8(settings.options.period.DateTo));
  ini.WriteString("NUM", "FROM", Cp932ToUtf8(settings.options.period.NumFrom));
  ini.WriteString("NUM", "TO", Cp932ToUtf8(settings.options.period.NumTo));
  ini.WriteInteger("OPT", "MODE", settings.options.by_posts ? 1 : 0);
  ini.WriteInteger("OPT", "KIKAN", settings.options.period.Mode);
  ini.WriteInteger("OPT", "DAY", settings.options.graph_day ? 1 : 0);
  ini.WriteInteger("OPT", "MONTH", settings.options.graph_month ? 1 : 0);
  ini.WriteInteger("OPT", "HOUR", settings.options.graph_hour ? 1 : 0);
  ini.WriteInteger("OPT", "WEEK", settings.options.graph_week ? 1 : 0);
  ini.WriteInteger("OPT", "TITLE", LayoutValue(settings.options.title_layout));
  ini.WriteInteger("OPT", "TREE", LayoutValue(settings.options.tree_layout));
}

Settings LoadSettings(const std::string& path, DateTime today) {
  return ReadSettings(IniFile::Load(path), today);
}

void SaveSettings(const std::string& path, const Settings& settings, FileSystem& fs) {
  // If loading throws, nothing is written, so a file that cannot be read is never replaced by
  // defaults.
  IniFile ini = IniFile::Load(path, fs);
  WriteSettings(settings, ini);
  ini.Save(path, fs);
}

std::string SettingsFilePath(const std::string& executable_folder, const char* xdg_config_home, const char* home) {
  if (!executable_folder.empty()) {
    std::string portable = WithSlash(executable_folder) + "FENRIK.INI";
    struct stat st;
    if (::stat(portable.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return portable;
  }
  std::string config;
  // Only an absolute XDG_CONFIG_HOME is used; WithSlash below makes "/xdg" and "/xdg/" give the
  // same path.
  if (xdg_config_home && xdg_config_home[0] == '/') {
    config = xdg_config_home;
  } else {
    config = WithSlash(home ? home : "") + ".config";
  }
  return WithSlash(config) + "fenrik/FENRIK.INI";
}

}  // namespace fenrik
