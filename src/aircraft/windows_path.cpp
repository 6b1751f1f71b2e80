/*
 * Maps Windows paths onto the files of a Wine prefix and splits paths at their separators.
 * ToNative converts the CP932 text to UTF-8, strips the drive, turns backslashes into slashes and
 * finds the drive's root by canonicalising prefix/dosdevices/<letter>:. FindIgnoringCase then
 * walks the parts, swapping each missing part for an entry that matches it regardless of ASCII
 * case. LastSeparator skips the second byte of CP932 double-byte characters in Windows paths, but
 * not in native UTF-8 paths.
 */
#include "aircraft/windows_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "logmodel/cp932.h"

namespace fenrik {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  // lstat counts a dangling symbolic link as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

// Only ASCII letters are folded; every other byte must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The entry of `folder` whose name equals `name` without regard to case, the
// first in name order when several do; empty when there is none.
std::string MatchEntry(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::string();
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    // Taking the byte-smallest match makes the result independent of readdir order: with "ac97"
    // and "AC97" both present, "AC97" wins.
    if (EqualIgnoringAsciiCase(candidate, name) && (found.empty() || candidate < found)) found = candidate;
  }
  ::closedir(dir);
  return found;
}

}  // namespace

namespace {

// In a Windows path (CP932) the second byte of a double-byte character may be
// 0x5C or 0x2F: only single bytes count as separators there.
size_t LastSeparator(std::string_view path, bool with_colon) {
  size_t last = std::string_view::npos;
  // Native paths are UTF-8, where bytes such as 0xE3 would be wrongly taken as CP932 lead bytes.
  const bool native = IsNativePath(path);
  for (size_t i = 0; i < path.size(); ++i) {
    const auto b = static_cast<unsigned char>(path[i]);
    // CP932 lead-byte ranges: the byte after one is skipped even when it is 0x5C or 0x2F.
    if (!native && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) {
      ++i;
      continue;
    }
    // Counting the colon lets "C:foo" split after the drive.
    if (b == '\\' || b == '/' || (with_colon && b == ':')) last = i;
  }
  return last;
}

}  // namespace

std::string_view FolderPart(std::string_view path) {
  size_t end = LastSeparator(path, true);
  // "C:\A\b.lnk" gives "C:\A\", "C:b" gives "C:", and a path with no separator gives an empty
  // view.
  return end == std::string_view::npos ? std::string_view() : path.substr(0, end + 1);
}

std::string WithBackslash(std::string_view folder) {
  std::string out(folder);
  if (out.empty()) return out;
  size_t last = LastSeparator(out, false);
  // The colon does not count here, so "C:" becomes "C:\"; a path already ending in a separator is
  // left as it is.
  if (last == std::string::npos || last + 1 != out.size()) out.push_back(IsNativePath(out) ? '/' : '\\');
  return out;
}

bool IsNativePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string FindIgnoringCase(const std::string& base, std::string_view relative) {
  std::string out = base;
  bool searching = true;  // stops once a part does not exist: nothing below it can
  size_t pos = 0;
  // The <= lets the part after the last slash be handled; empty parts from doubled slashes are
  // skipped, and a trailing slash is kept.
  while (pos <= relative.size()) {
    size_t end = relative.find('/', pos);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) {
      if (end == relative.size() && !relative.empty() && relative.back() == '/') out.push_back('/');
      if (end == relative.size()) break;
      continue;
    }
    out.push_back('/');
    // "." and ".." are appended as given, never searched.
    if (searching && part != "." && part != "..") {
      std::string exact = out + std::string(part);
      if (!Exists(exact)) {
        // The folder listed is out without its trailing slash, or "/" when base was empty and out
        // is only "/".
        std::string match = MatchEntry(out.size() > 1 ? out.substr(0, out.size() - 1) : std::string("/"), part);
        if (!match.empty()) {
          out += match;
          continue;
        }
        // Later parts are appended as given, so the result names where the file would be.
        searching = false;
      }
    }
    out.append(part);
  }
  return out;
}

std::string FindFileIgnoringCase(const std::string& path) {
  if (Exists(path)) return path;
  const size_t slash = path.rfind('/');
  // The folder is "." when there is no slash, and "/" when the only slash is the first byte.
  const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
  const std::string_view name = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  // A path ending in "/" has no name to match and gives an empty string.
  if (name.empty()) return std::string();
  std::string match = MatchEntry(folder, name);
  if (match.empty()) return std::string();
  return slash == std::string::npos ? match : path.substr(0, slash + 1) + match;
}

std::string WinePathMapper::ToNative(std::string_view windows_path) const {
  if (windows_path.empty()) return std::string();
  // Native paths are only re-encoded, not mapped.
  if (IsNativePath(windows_path)) return Cp932ToUtf8(windows_path);
  // A path starting with two backslashes has no drive to map, so it gives an empty string.
  if (windows_path.size() >= 2 && windows_path[0] == '\\' && windows_path[1] == '\\') return std::string();
  std::string rest = Cp932ToUtf8(windows_path);
  const bool has_drive = rest.size() >= 2 && rest[1] == ':' &&
                         ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
  if (has_drive) rest.erase(0, 2);
  for (char& c : rest)
    if (c == '\\') c = '/';
  // Without a drive, the path comes back with forward slashes and is not anchored to the prefix.
  if (!has_drive) return rest;
  if (prefix_.empty()) return std::string();
  char letter = windows_path[0];
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  std::error_code error;
  // canonical follows the dosdevices link, for example "c:" to "../drive_c", and fails for a
  // letter with no entry, such as "Q:".
  std::filesystem::path root =
      std::filesystem::canonical(prefix_ + "/dosdevices/" + std::string(1, letter) + ":", error);
  if (error) return std::string();
  std::string base = root.string();
  if (base == "/") base.clear();  // a drive mapped to the file-system root
  // A drive-relative path ("C:foo") is taken from the drive's root.
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  // A bare drive root such as "C:\" maps to the drive folder with a trailing slash.
  if (rest.empty()) return base + "/";
  return FindIgnoringCase(base, rest);
}

}  // namespace fenrik
