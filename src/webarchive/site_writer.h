#pragma once
// The static web archive of a merged archive: an index of forums and rooms;
// per room its thread tree (paged), a page per month, its messages (a page
// per hundred message numbers, an anchor per message), a statistics page;
// and a search page over a prebuilt index. Pages are UTF-8, need no script
// to be read, and link to each other by relative addresses only, so the site
// works from the file system and behind any web server.
//
// Addresses come from a message's identity: room folder r/FORUM-ROOM/, page
// m<number / 100>.html, anchor m<number, five digits> (with -2, -3 ... for a
// second or third message of the same number in the room).
#include <functional>
#include <string>

#include "archive/archive.h"

namespace fenrik::web {

struct SiteOptions {
  // The messages the statistics pages count (the run's period); all when unset.
  std::function<bool(const MessageRecord&)> counted;
  bool by_posts = false;              // the ranking's order: posts instead of characters
  size_t thread_rows_per_page = 500;  // a thread index page ends at the first thread after this many rows
};

// Writes the site into `folder`, which exists and is empty.
void WriteSite(const Archive& archive, const std::string& folder, const SiteOptions& options);

}  // namespace fenrik::web
