#pragma once
// The pages of the web archive that list a room's messages: the room's own
// page, its thread index (the thread tree, in pages) and a page per month.
#include <cstddef>
#include <vector>

#include "logmodel/date_time.h"
#include "webarchive/page_elements.h"

namespace fenrik::web {

// The thread tree in pages of about options.thread_rows_per_page rows
// (threads-N.html); notes in links.index_page where each message is listed.
// Returns the number of pages (at least one).
size_t WriteThreadIndexPages(RoomPages& pages);

// A page per month of posting (yyyy-mm.html), its messages in date order;
// returns the months.
std::vector<DateTime> WriteMonthPages(const RoomPages& pages);

// The room's own page (index.html): its count and dates, the thread index
// pages and the months.
void WriteRoomIndex(const RoomPages& pages, size_t thread_pages, const std::vector<DateTime>& months);

}  // namespace fenrik::web
