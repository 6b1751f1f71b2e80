/*
 * Turns the desktop program's command line into switch flags and a list of log files.
 * ParseProgramArguments walks the arguments once and uses the helpers here to test existence, make
 * names absolute and fold their case. That way the executable and repeated or already listed files
 * are recognised whatever their spelling or case.
 */
#include "settings/program_arguments.h"

#include <sys/stat.h>

#include <filesystem>
#include <unordered_set>

namespace fenrik {

bool IsExistingFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string AbsoluteFileName(const std::string& path, const std::string& folder) {
  std::filesystem::path result(path);
  if (result.is_relative()) result = std::filesystem::path(folder) / result;
  std::string text = result.lexically_normal().string();
  // lexically_normal drops "." and ".." without touching the disk; a trailing slash it leaves is
  // removed, except for "/" alone.
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string FoldFileNameCase(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments, const ArgumentContext& context) {
  ProgramArguments result;
  const auto exists = context.file_exists ? context.file_exists : IsExistingFile;
  const std::string executable = FoldFileNameCase(context.executable);
  std::unordered_set<std::string> seen;
  for (const std::string& listed : context.listed) seen.insert(FoldFileNameCase(listed));

  for (const std::string& argument : arguments) {
    if (!argument.empty() && argument[0] == '-') {
      // Only the second character decides, so "-dx" sets the D switch; a lone "-" gets no letter
      // and is ignored.
      const char letter = argument.size() > 1 ? FoldFileNameCase(argument.substr(1, 1))[0] : '\0';
      if (letter == 'P') {
        result.fixed_pitch_list = true;
      } else if (letter == 'D') {
        result.delimiter_switch = true;
      } else if (letter == 'I') {
        result.known_id_file = argument.substr(2);
        if (exists(*result.known_id_file)) result.known_id_enabled = true;
      }
      continue;
    }
    const std::string file = AbsoluteFileName(argument, context.current_folder);
    const std::string folded = FoldFileNameCase(file);
    if (folded == executable || FoldFileNameCase(argument) == executable) continue;
    if (!exists(file)) continue;
    // seen was seeded with the listed entries, so insert fails both for those and for a file given
    // earlier.
    if (!seen.insert(folded).second) continue;
    result.log_files.push_back(file);
  }
  return result;
}

}  // namespace fenrik
