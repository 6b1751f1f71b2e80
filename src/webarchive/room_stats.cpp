/*
 * Totals the statistics of one room with StatsTally, skipping messages that options.counted
 * rejects. The constructor also records where in the room the longest counted message stands, and
 * ranks the participants once.
 */
#include "webarchive/room_stats.h"

#include <span>

namespace fenrik::web {

RoomStats::RoomStats(const Archive& archive, const ArchiveRoom& room, const SiteOptions& options) {
  const std::span<const ArchiveMessage> messages = archive.RoomMessages(room);
  for (uint32_t k = 0; k < messages.size(); ++k) {
    const MessageRecord& record = messages[k].record;
    // An empty `counted` function counts every message.
    if (options.counted && !options.counted(record)) continue;
    const int32_t before = tally_.longest.CharCount;
    tally_.Add(record);
    // The longest record changes only when Add replaces it, so k is the room-local place of the
    // message that is longest so far.
    if (tally_.longest.CharCount != before) longest_local_ = k;
  }
  ranking_ = tally_.Ranked(options.by_posts);
}

}  // namespace fenrik::web
