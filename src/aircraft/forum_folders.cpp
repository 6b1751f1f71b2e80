/*
 * Builds the forum list and the room list. Forums are subfolders of the common log folder, and of
 * its PATIO folder, that hold a room log; FLIST.DAT supplies their names by caption. Rooms are the
 * MES_ and AR_ log files of one forum folder, titled from MES.LOG's room table and then
 * ARLIST.DAT. Every listing goes through Search, which sorts names so the result does not depend
 * on readdir's order. List-file text is CP932, so native names pass through Utf8ToCp932Lossy
 * before being matched against it.
 */
#include "aircraft/forum_folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "aircraft/windows_path.h"
#include "logmodel/cp932.h"
#include "logmodel/log_file.h"
#include "logmodel/log_lines.h"

namespace fenrik {
namespace {

// Only a-z change; bytes of multibyte characters pass through untouched.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Length of the UTF-8 character starting with byte `b` (1 for a stray byte).
size_t Utf8Length(unsigned char b) {
  // Lead bytes 0xF0-0xF4 give 4, 0xE0-0xEF give 3 and 0xC2-0xDF give 2. Continuation bytes, 0xC0,
  // 0xC1 and 0xF5 and above count as 1, and the following bytes are not checked.
  if (b >= 0xF0 && b <= 0xF4) return 4;
  if (b >= 0xE0 && b < 0xF0) return 3;
  if (b >= 0xC2 && b < 0xE0) return 2;
  return 1;
}

bool IsFolder(const std::string& folder, const dirent& entry) {
  // d_type can be DT_UNKNOWN, and stat follows links, so a link to a folder counts; other known
  // types are rejected without a system call.
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat st;
  return ::stat((folder + "/" + entry.d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& folder, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat st;
  return ::stat((folder + "/" + entry.d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Directory search order: names compared with ASCII letters folded, then as bytes.
void SortAsSearched(std::vector<std::string>& names) {
  // Ties on folded names fall back to raw bytes, so "MES_01.LOG" sorts before "mes_01.log" and the
  // order is always definite.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperAscii(a), ub = UpperAscii(b);
    return ua != ub ? ua < ub : a < b;
  });
}

template <typename Keep>
std::vector<std::string> Search(const std::string& folder, Keep&& keep) {
  std::vector<std::string> names;
  // An empty folder means the current directory; a folder that cannot be opened yields no names.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir))
    if (keep(*entry)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  SortAsSearched(names);
  return names;
}

bool HasRoomLog(const std::string& folder) { return !FindFiles(folder, "Mes_??.LOG").empty(); }

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool ReadIfExists(const std::string& path, LogFile& file) {
  const std::string found = FindFileIgnoringCase(path);
  return !found.empty() && LogFile::TryRead(found, file);
}

uint16_t PairKey(char a, char b) {
  // The first byte goes high: '0','1' gives 0x3031.
  return static_cast<uint16_t>((static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b));
}

}  // namespace

// Each pattern character consumes one name character, and "?" consumes a whole UTF-8 character.
// The name must end exactly where the pattern does. "?" never matches nothing: a name that runs
// out fails, and a jump past the end fails the final check.
bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  size_t i = 0;
  for (char p : pattern) {
    if (i >= name.size()) return false;
    if (p == '?') {
      i += Utf8Length(static_cast<unsigned char>(name[i]));
      continue;
    }
    if (UpperAscii(name[i]) != UpperAscii(p)) return false;
    ++i;
  }
  return i == name.size();
}

std::vector<std::string> FindFolders(const std::string& folder) {
  return Search(folder, [&folder](const dirent& entry) { return IsFolder(folder, entry); });
}

std::vector<std::string> FindFiles(const std::string& folder, std::string_view pattern) {
  return Search(folder, [&](const dirent& entry) {
    // The cheap name match runs first, so stat is called only for candidate names.
    return MatchesFilePattern(entry.d_name, pattern) && IsFile(folder, entry);
  });
}

bool IsExcludedForumName(std::string_view upper_name) {
  static constexpr std::string_view kExcluded[] = {"BBS", "DAILY", "FLASH", "FORUM", "HP", "NEW",
                                                   "PATIO", "MAIL", "PROFILE", ".", ".."};
  // "." and ".." are listed so the search's own entries are dropped.
  return std::find(std::begin(kExcluded), std::end(kExcluded), upper_name) != std::end(kExcluded);
}

std::vector<ForumItem> FindForums(const std::string& common_log_folder) {
  std::vector<ForumItem> forums;
  const std::string root = WithoutTrailingSlash(common_log_folder);
  for (const std::string& name : FindFolders(root)) {
    std::string upper = UpperAscii(name);
    // The caption is the upper-case name, the folder keeps the name as found, and the forum name
    // stays empty until ApplyForumNames. "PATIO" is excluded here because it is handled below.
    if (IsExcludedForumName(upper) || !HasRoomLog(root + "/" + name)) continue;
    forums.push_back({std::move(upper), std::string(), name, false});
  }
  const std::string patio = FindFileIgnoringCase(root + "/PATIO");
  if (patio.empty()) return forums;
  // If the path held no "/", npos + 1 wraps to 0 and the whole path is used.
  const std::string patio_name = patio.substr(patio.rfind('/') + 1);
  // "." and ".." count here: logs lying in PATIO itself form an item too.
  for (const std::string& name : FindFolders(patio)) {
    // The subfolder "." yields the folder "PATIO/.", which stands for logs directly in PATIO.
    if (HasRoomLog(patio + "/" + name)) forums.push_back({"PATIO", name, patio_name + "/" + name, true});
  }
  return forums;
}

std::string ForumNameFromLine(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= 0x20) line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.remove_suffix(1);
  // Cutting happens after trimming, so a space before "nifty:" stays; npos keeps the whole line.
  size_t cut = line.find("nifty:");
  if (cut == std::string_view::npos) cut = line.find("Nifty:");
  return std::string(line.substr(0, cut));
}

// Items sharing a caption share one entry and get the same name. Each match is erased, so the
// first line wins and scanning stops once nothing is pending. Lengths are ascending, which allows
// the break once a caption cannot fit before the closer. Example: with caption "FSAMPLE", the line
// "Sample FSAMPLE nifty:x" closes at index 14, substr(7, 7) matches, and the name is "Sample
// FSAMPLE ".
void ApplyForumNames(std::vector<ForumItem>& forums, std::string_view flist_text) {
  // Captions (as CP932) of the items still to name, and their lengths: every
  // line is scanned once, looking back from each closing character.
  std::unordered_map<std::string, std::vector<size_t>> pending;
  std::set<size_t> lengths;
  for (size_t i = 0; i < forums.size(); ++i) {
    if (forums[i].patio || forums[i].caption.empty()) continue;
    std::string caption = Utf8ToCp932Lossy(forums[i].caption);
    lengths.insert(caption.size());
    pending[std::move(caption)].push_back(i);
  }
  ForEachLine(flist_text, [&](std::string_view line) {
    if (pending.empty()) return;
    std::string name;
    bool named = false;
    for (size_t end = 0; end < line.size() && !pending.empty(); ++end) {
      const bool closes = line[end] == ' ' || line[end] == ')' ||
                          (line.substr(end, 2) == "）");
      if (!closes) continue;
      for (size_t length : lengths) {
        if (length > end) break;
        auto it = pending.find(std::string(line.substr(end - length, length)));
        if (it == pending.end()) continue;
        if (!named) {
          name = ForumNameFromLine(line);
          named = true;
        }
        for (size_t index : it->second) forums[index].name = name;
        pending.erase(it);
      }
    }
  });
}

std::vector<ForumItem> BuildForumList(const std::string& common_log_folder, const std::string& install_folder,
                                      const TextCompare& lstrcmp) {
  std::vector<ForumItem> forums = FindForums(common_log_folder);
  LogFile flist;
  // Without an install folder or FLIST.DAT, the forums are returned unnamed and left in search
  // order.
  if (install_folder.empty() || !ReadIfExists(install_folder + "FLIST.DAT", flist)) return forums;
  ApplyForumNames(forums, flist.bytes());
  // A list view's sort: stable, so PATIO items keep their search order.
  std::stable_sort(forums.begin(), forums.end(), [&lstrcmp](const ForumItem& a, const ForumItem& b) {
    return lstrcmp(a.caption, b.caption) < 0;
  });
  return forums;
}

std::vector<RoomItem> FindRoomFiles(const std::string& forum_folder) {
  std::vector<RoomItem> rooms;
  for (std::string& name : FindFiles(forum_folder, "MES_??.LOG")) rooms.push_back({std::move(name), {}});
  for (std::string& name : FindFiles(forum_folder, "AR_?????.LOG")) rooms.push_back({std::move(name), {}});
  return rooms;
}

void ApplyRoomNames(std::vector<RoomItem>& rooms, std::string_view mes_log_text) {
  // Columns 5-6 of each "MES_" caption -> the first such item.
  std::unordered_map<uint16_t, size_t> by_columns;
  for (size_t i = 0; i < rooms.size(); ++i) {
    const std::string& caption = rooms[i].file_name;
    if (caption.size() >= 6 && UpperAscii(caption.substr(0, 4)) == "MES_")
      by_columns.emplace(PairKey(caption[4], caption[5]), i);
  }
  bool in_table = false;
  ForEachLine(mes_log_text, [&](std::string_view line) {
    // Rows begin only after the header line, and the header itself is not a row; no later line
    // ends the table.
    if (!in_table) {
      in_table = StartsWith(line, "番号　発言 (未読) 　最新　　会議室名");
      return;
    }
    if (StartsWith(line, "＞") || line.size() < 2) return;
    size_t best = rooms.size();
    if (auto it = by_columns.find(PairKey(line[0], line[1])); it != by_columns.end()) best = it->second;
    // A leading space is also tried as '0', so the row " 1" can name MES_01.LOG, and the lower
    // item index wins. The name starts at byte 28, and a later row for the same room overwrites an
    // earlier one.
    if (line[0] == ' ')
      if (auto it = by_columns.find(PairKey('0', line[1])); it != by_columns.end()) best = std::min(best, it->second);
    if (best == rooms.size()) return;
    std::string_view name = line.size() > 28 ? line.substr(28) : std::string_view();
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20) name.remove_suffix(1);
    rooms[best].title.assign(name);
  });
}

void ApplyArchiveTitles(std::vector<RoomItem>& rooms, std::string_view arlist_text) {
  std::unordered_map<std::string, std::vector<size_t>> by_name;
  for (size_t i = 0; i < rooms.size(); ++i)
    by_name[UpperAscii(Utf8ToCp932Lossy(rooms[i].file_name))].push_back(i);
  ForEachLine(arlist_text, [&](std::string_view line) {
    // For ",N,AR_00001.LOG,\"Title\"" the name is read up to ",\"" and the title after it, minus
    // its last byte; later lines overwrite.
    size_t mark = line.find(",N,");
    if (mark == std::string_view::npos) return;
    std::string_view rest = line.substr(mark + 3);
    size_t quote = rest.find(",\"");
    if (quote == std::string_view::npos) return;
    auto it = by_name.find(UpperAscii(rest.substr(0, quote)));
    if (it == by_name.end()) return;
    std::string_view title = rest.substr(quote + 2);
    if (!title.empty()) title.remove_suffix(1);  // the closing quotation mark
    for (size_t index : it->second) rooms[index].title.assign(title);
  });
}

int CompareLogFiles(const RoomItem& a, const RoomItem& b, bool ascending, const TextCompare& lstrcmpi) {
  const std::string ua = UpperAscii(a.file_name), ub = UpperAscii(b.file_name);
  // Room logs come before archive logs in either direction, so ascending is not applied here;
  // other pairs, including names starting with neither prefix, go to lstrcmpi.
  if (StartsWith(ua, "ME") && StartsWith(ub, "AR")) return -1;
  if (StartsWith(ub, "ME") && StartsWith(ua, "AR")) return 1;
  const int order = lstrcmpi(ua, ub);
  return ascending ? order : -order;
}

void SortRooms(std::vector<RoomItem>& rooms, bool ascending, const TextCompare& lstrcmpi) {
  // The stable sort keeps search order among names that compare equal.
  std::stable_sort(rooms.begin(), rooms.end(), [&](const RoomItem& a, const RoomItem& b) {
    return CompareLogFiles(a, b, ascending, lstrcmpi) < 0;
  });
}

std::vector<RoomItem> BuildRoomList(const std::string& forum_folder, bool ascending, const TextCompare& lstrcmpi) {
  std::vector<RoomItem> rooms = FindRoomFiles(forum_folder);
  LogFile file;
  // forum_folder must lack a trailing "/" because "/MES.LOG" is appended. The same LogFile is
  // reused, and ARLIST.DAT titles overwrite room names for the same item.
  if (ReadIfExists(forum_folder + "/MES.LOG", file)) ApplyRoomNames(rooms, file.bytes());
  if (ReadIfExists(forum_folder + "/ARLIST.DAT", file)) ApplyArchiveTitles(rooms, file.bytes());
  SortRooms(rooms, ascending, lstrcmpi);
  return rooms;
}

}  // namespace fenrik
