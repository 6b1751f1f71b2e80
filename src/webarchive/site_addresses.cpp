#include "webarchive/site_addresses.h"

#include <cstdio>
#include <set>

namespace fenrik::web {
namespace {

// Room folder names stay far below the file systems' 255-byte limit even
// for a forum name or room number the log made absurdly long; the suffix
// keeps cut names apart.
constexpr size_t kMaxRoomFolderName = 96;

// A name usable in an address: letters, digits, '_' and '-' stay, every
// other byte becomes "~xx".
std::string AddressPart(std::string_view text) {
  std::string part;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '-') {
      part.push_back(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "~%02x", u);
      part += hex;
    }
  }
  return part.empty() ? "~" : part;
}

}  // namespace

std::string Number5(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", number);
  return text;
}

std::vector<std::string> RoomFolders(const Archive& archive) {
  std::vector<std::string> folders;
  std::set<std::string> taken;
  for (const ArchiveRoom& room : archive.rooms()) {
    std::string name = room.unknown ? "log" + std::to_string(room.unknown_file)
                                    : AddressPart(room.forum) + "-" + AddressPart(room.number_text);
    if (name.size() > kMaxRoomFolderName) name.resize(kMaxRoomFolderName);
    std::string unique = name;
    for (int k = 2; !taken.insert(unique).second; ++k) unique = name + "-" + std::to_string(k);
    folders.push_back("r/" + unique);
  }
  return folders;
}

std::string MessageAnchor(int32_t number, int duplicate) {
  std::string anchor = "m" + Number5(number);
  if (duplicate > 1) anchor += "-" + std::to_string(duplicate);
  return anchor;
}

std::string ThreadPage(int32_t root_number, int root_duplicate, size_t part) {
  std::string name = "t" + std::to_string(root_number < 0 ? 0 : root_number);
  if (root_duplicate > 1) name += "_" + std::to_string(root_duplicate);
  if (part > 0) name += "-" + std::to_string(part + 1);
  return name + ".html";
}

std::string MonthPage(DateTime date) { return FormatDateTime("yyyy-mm", date) + ".html"; }

std::string ThreadIndexPage(uint32_t page) { return "threads-" + std::to_string(page + 1) + ".html"; }

}  // namespace fenrik::web
