#pragma once
// A room's statistics page in the web archive (stats.html): the ranking of
// its participants as the post statistics rank them, the totals, the longest
// message, and the four distributions as bar charts.
#include "webarchive/page_elements.h"

namespace fenrik::web {

void WriteStatsPage(const RoomPages& pages);

}  // namespace fenrik::web
