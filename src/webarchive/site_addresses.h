#pragma once
// The addresses of the web archive, the one place they are made. Every page
// and anchor is named from the identity of what it shows (forum, room,
// number), so that links survive a rebuild.
//
// A room's folder is r/FORUM-ROOM/ (cut to 96 bytes, a suffix -2, -3 ...
// keeping equal names apart; r/log<k> for the unknown room of log k). A
// message stands on the page of its thread, named after the thread's first
// message, t<number>.html (t<number>_2.html when that message is the second
// of its number in the room), and in a thread of more than
// thread_messages_per_page messages on part k of it, t<number>-k.html (k
// from 2). Threads of a single message side by side share a page of up to
// that many, named after the first of them. A message's anchor is
// m<number, five digits> (with -2, -3 ... for a second or third message of
// the same number in the room). A room's thread index is in pages
// threads-1.html, threads-2.html ...; its messages by month in
// yyyy-mm.html.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "logmodel/date_time.h"

namespace fenrik::web {

// A message number as the pages show it: five digits.
std::string Number5(int32_t number);

// The folder of every room of `archive` from the site's top ("r/FSAMPLE-10"),
// in room order.
std::vector<std::string> RoomFolders(const Archive& archive);

// The anchor of the `duplicate`th message (from 1) numbered `number` in its
// room.
std::string MessageAnchor(int32_t number, int duplicate);

// The page of part `part` (from 0) of the thread that starts with the
// message `root_number`, the `root_duplicate`th message of its number in its
// room (from 1).
std::string ThreadPage(int32_t root_number, int root_duplicate, size_t part);

// The page of a room's messages posted in the month of `date`.
std::string MonthPage(DateTime date);

// Page `page` (from 0) of a room's thread index.
std::string ThreadIndexPage(uint32_t page);

}  // namespace fenrik::web
