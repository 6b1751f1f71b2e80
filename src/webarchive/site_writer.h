#pragma once
// The static web archive of a merged archive: an index of forums and rooms;
// per room its thread tree (paged), a page per month, a page per thread
// holding its messages in thread order (an anchor per message; a long thread
// in parts), a statistics page; and a search page over a prebuilt index.
// Pages are UTF-8, need no script to be read, and link to each other by
// relative addresses only, so the site works from the file system and
// behind any web server.
//
// WriteSite coordinates the writers: the addresses are made in
// site_addresses.h, a room's links in room_links.h, and the pages by kind in
// site_pages.h (index, search), room_pages.h (the room's page, thread index,
// months), thread_pages.h and stats_page.h (with room_stats.h, the reports'
// own tally).
#include <functional>
#include <string>

#include "archive/archive.h"

namespace fenrik::web {

struct SiteOptions {
  // The messages the statistics pages count (the run's period); all when unset.
  std::function<bool(const MessageRecord&)> counted;
  bool by_posts = false;              // the ranking's order: posts instead of characters
  size_t thread_rows_per_page = 500;  // a thread index page ends at the first thread after this many rows
  size_t thread_messages_per_page = 200;  // a thread page holds up to this many messages; a longer thread has parts
};

// Writes the site into `folder`, which exists and is empty.
void WriteSite(const Archive& archive, const std::string& folder, const SiteOptions& options);

}  // namespace fenrik::web
