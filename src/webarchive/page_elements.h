#pragma once
// What several pages of the web archive show alike: a room's label, its
// navigation and its date range, a message's link and its row in a list;
// and the room whose pages are being written, which the page writers share.
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "webarchive/room_links.h"
#include "webarchive/site_writer.h"

namespace fenrik::web {

// The room whose pages are being written, and what they link by.
struct RoomPages {
  const Archive& archive;
  uint32_t index;              // the room, in archive.rooms()
  const ArchiveRoom& room;
  RoomLinks links;
  std::string dir;             // the room's folder on disk
  const SiteOptions& options;

  // A message of the archive by its index in archive.messages().
  const ArchiveMessage& Message(uint32_t at) const { return archive.messages()[at]; }
  // The title of the room's page showing `what`: "FSAMPLE 10 name - what".
  std::string Title(std::u8string_view what) const;
};

// The room's label for people: "FSAMPLE 10 name" (the log's name for an
// unknown room), escaped.
void AppendRoomLabel(std::string& out, const Archive& archive, const ArchiveRoom& room);
// "yyyy/mm/dd - yyyy/mm/dd" of the room's messages; nothing without any.
void AppendDateRange(std::string& out, const Archive& archive, const ArchiveRoom& room);
// The navigation at the top of each of the room's pages.
void AppendRoomNav(std::string& out, const RoomPages& pages);
// <a href="PAGE#ANCHOR">number</a> of the room's message `local`, from a
// page in the room's folder.
void AppendMessageLink(std::string& out, const RoomPages& pages, uint32_t local);
// One row of a list of messages: number, date, ID, handle, title; indented
// by its depth when `indent`; the row is the message's anchor on the page
// when `anchored` (a page that does not hold the message).
void AppendRow(std::string& out, const RoomPages& pages, uint32_t local, bool indent, bool anchored);

}  // namespace fenrik::web
