#pragma once
// The desktop program's command line: "-P" (fixed-pitch file list), "-D"
// (DelimiterSwitch), "-I" + path (the known-ID file), other switches ignored,
// everything else a log file. Switch letters match without regard to case;
// the known-ID path is kept exactly as typed. Plain C++, no Qt.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fenrik {

struct ProgramArguments {
  bool fixed_pitch_list = false;              // -P
  bool delimiter_switch = false;              // -D
  std::optional<std::string> known_id_file;   // -I: the last one given
  bool known_id_enabled = false;              // -I named a file that exists
  std::vector<std::string> log_files;         // the files to add, in order
};

struct ArgumentContext {
  std::string executable;                    // the program's own absolute path
  std::string current_folder;                // relative names are taken from here
  std::vector<std::string> listed;           // the entries already in the file list
  // True when a file (not a folder) of that name exists.
  std::function<bool(const std::string&)> file_exists;
};

// Takes the arguments (without the program name) one by one. A log file is
// made absolute (so the saved list still finds it from another folder) and
// kept when it is not the executable itself, exists, and is neither listed
// nor given before; the comparisons ignore letter case.
ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments, const ArgumentContext& context);

// The default `file_exists`: an existing path that is not a folder.
bool IsExistingFile(const std::string& path);

// `path` made absolute against `folder` and cleaned of "." and ".." parts.
std::string AbsoluteFileName(const std::string& path, const std::string& folder);

// Letters folded to upper case where ASCII, for comparing file names without
// regard to case.
std::string FoldFileNameCase(std::string name);

}  // namespace fenrik
