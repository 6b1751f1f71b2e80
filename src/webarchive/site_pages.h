#pragma once
// The pages of the web archive over all its rooms: the index of forums and
// rooms, and the search page with the entries of its prebuilt index.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "webarchive/page_elements.h"
#include "webarchive/search_index.h"

namespace fenrik::web {

// index.html in `folder`: every forum with its rooms, their message counts
// and dates, linking to the rooms' folders `room_folders`.
void WriteSiteIndex(const Archive& archive, const std::vector<std::string>& room_folders, const std::string& folder);

// The search index's entries of a room's messages, in number order.
void AddRoomToSearch(const RoomPages& pages, SearchIndex& search);

// search.html in `folder`, over an index split into `parts` parts.
void WriteSearchPage(const Archive& archive, uint32_t parts, const std::string& folder);

}  // namespace fenrik::web
