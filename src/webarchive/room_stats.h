#pragma once
// The statistics of one room for its page in the web archive, totalled as
// the post statistics total them (the report's own StatsTally: the same
// ranking, the same longest message, the same counts for the graphs) over
// the room's messages that the site's options count.
#include <cstdint>

#include "archive/archive.h"
#include "reports/post_stats.h"
#include "webarchive/site_writer.h"

namespace fenrik::web {

class RoomStats {
 public:
  RoomStats(const Archive& archive, const ArchiveRoom& room, const SiteOptions& options);
  RoomStats(const RoomStats&) = delete;  // the ranking points into the tally
  RoomStats& operator=(const RoomStats&) = delete;

  // Every participant, in the order of options.by_posts.
  const RankOrder& ranking() const { return ranking_; }
  RankTotals totals() const { return TotalsOf(ranking_); }
  // The counted message with the most characters (the first of them): its
  // record, and its place in the room; kNoMessage when none was counted.
  const MessageRecord& longest() const { return tally_.longest; }
  uint32_t longest_local() const { return longest_local_; }
  const GraphTally& graphs() const { return tally_.graphs; }

 private:
  StatsTally tally_;
  RankOrder ranking_;
  uint32_t longest_local_ = kNoMessage;
};

}  // namespace fenrik::web
