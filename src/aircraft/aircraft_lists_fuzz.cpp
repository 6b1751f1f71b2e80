// Fuzz target: AirCraft 97's list files (FLIST.DAT, MES.LOG, ARLIST.DAT) over
// arbitrary bytes, with the same bytes as names to match.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/forum_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string head(text.substr(0, 12));

  std::vector<fenrik::ForumItem> forums(3);
  forums[0].caption = "FSAMPLE";
  forums[1].caption = head;
  forums[2].caption = "PATIO";
  forums[2].patio = true;
  fenrik::ApplyForumNames(forums, text);
  fenrik::ForumNameFromLine(text);

  std::vector<fenrik::RoomItem> rooms(4);
  rooms[0].file_name = "MES_01.LOG";
  rooms[1].file_name = "AR_00001.LOG";
  rooms[2].file_name = head;
  rooms[3].file_name = "mes_1a.log";
  fenrik::ApplyRoomNames(rooms, text);
  fenrik::ApplyArchiveTitles(rooms, text);
  fenrik::MatchesFilePattern(head, "MES_??.LOG");
  fenrik::MatchesFilePattern("MES_01.LOG", head);
  return 0;
}
