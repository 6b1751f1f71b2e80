#pragma once
// The static web archive of a merged archive: an index of forums and rooms;
// per room its thread tree (paged), a page per month, a page per thread
// holding its messages in thread order (an anchor per message; a long thread
// in parts), a statistics page; and a search page over a prebuilt index.
// Pages are UTF-8, need no script to be read, and link to each other by
// relative addresses only, so the site works from the file system and
// behind any web server.
//
// Addresses: room folder r/FORUM-ROOM/ (cut to 96 bytes, a suffix -2, -3 ...
// keeping equal names apart); a message stands on the page of its
// thread, named after the thread's first message, t<number>.html
// (t<number>_2.html when that message is the second of its number in the
// room), and in a thread of more than thread_messages_per_page messages on
// part k of it, t<number>-k.html (k from 2). Threads of a single message side
// by side share a page of up to that many, named after the first of them.
// A message's anchor is m<number, five digits> (with -2, -3 ... for a second
// or third message of the same number in the room).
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
