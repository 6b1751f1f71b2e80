/*
 * Builds the HTML pieces that several pages of a room repeat: the room's label, its date range,
 * its navigation, a message's link and a message's row in a list. Every function appends to the
 * caller's buffer. The link and the row take a room-local index and read its page name and anchor
 * from the RoomPages' RoomLinks. Those links must be complete before either is called. Text from
 * the log goes through AppendEscapedCp932.
 */
#include "webarchive/page_elements.h"

#include <algorithm>

#include "webarchive/html_text.h"
#include "webarchive/site_addresses.h"

namespace fenrik::web {

std::string RoomPages::Title(std::u8string_view what) const {
  std::string title;
  AppendRoomLabel(title, archive, room);
  title += " - ";
  // The label part is escaped, but `what` is appended byte for byte as UTF-8, so callers must pass
  // text that needs no escaping.
  title += std::string_view(reinterpret_cast<const char*>(what.data()), what.size());
  return title;
}

void AppendRoomLabel(std::string& out, const Archive& archive, const ArchiveRoom& room) {
  // An unknown room has no forum or number, so it is labelled by the name of its log file in
  // archive.files().
  if (room.unknown) {
    AppendEscapedCp932(out, archive.files()[room.unknown_file].name.text);
    return;
  }
  AppendEscapedCp932(out, room.forum);
  out += " ";
  AppendEscapedCp932(out, room.number_text);
  if (!room.name.empty()) {
    out += " ";
    AppendEscapedCp932(out, room.name);
  }
}

void AppendDateRange(std::string& out, const Archive& archive, const ArchiveRoom& room) {
  // Without messages there is no first message to seed the range, so nothing is written.
  if (room.message_count == 0) return;
  // Both ends start at the first message, so no sentinel date is needed. The loop then takes the
  // minimum and maximum over every message because archive order need not be date order.
  DateTime first = archive.messages()[room.first_message].record.PostedAt;
  DateTime last = first;
  for (const ArchiveMessage& message : archive.RoomMessages(room)) {
    first = std::min(first, message.record.PostedAt);
    last = std::max(last, message.record.PostedAt);
  }
  out += FormatDateTime("yyyy/mm/dd", first) + " - " + FormatDateTime("yyyy/mm/dd", last);
}

void AppendRoomNav(std::string& out, const RoomPages& pages) {
  out += "<nav class=\"room\"><a href=\"index.html\">";
  AppendRoomLabel(out, pages.archive, pages.room);
  out += "</a> <a href=\"threads-1.html\">";
  out += U8(u8"スレッド一覧");
  out += "</a> <a href=\"stats.html\">";
  out += U8(u8"発言集計");
  out += "</a>";
  out += "</nav>\n";
}

void AppendMessageLink(std::string& out, const RoomPages& pages, uint32_t local) {
  const ArchiveMessage& message = pages.Message(pages.room.first_message + local);
  const RoomLinks& links = pages.links;
  // The address is relative to the room's folder. For example, local 3 numbered 12 on page
  // "t1.html" gives <a href="t1.html#m00012">00012</a>.
  out += "<a href=\"" + links.pages[links.page[local]] + "#" + links.anchor[local] + "\">" +
         Number5(message.record.Number) + "</a>";
}

void AppendRow(std::string& out, const RoomPages& pages, uint32_t local, bool indent, bool anchored) {
  const ArchiveMessage& message = pages.Message(pages.room.first_message + local);
  out += "<li";
  // Giving the row the message's anchor lets a PAGE#ANCHOR link to this page land on the row.
  if (anchored) out += " id=\"" + pages.links.anchor[local] + "\"";
  // The margin follows the depth but stops at 40em: level 3 gives margin-left:3em, and level 55
  // gives 40em. Level 0 gets no style.
  if (indent && message.record.TreeLevel > 0)
    out += " style=\"margin-left:" + std::to_string(std::min<int>(message.record.TreeLevel, 40)) + "em\"";
  out += ">";
  AppendMessageLink(out, pages, local);
  out += " <span class=\"date\">" + FormatDateTime("yyyy/mm/dd hh:nn", message.record.PostedAt) +
         "</span> <span class=\"id\">";
  AppendEscapedCp932(out, message.record.Id.view());
  out += "</span> <span class=\"handle\">";
  AppendEscapedCp932(out, message.record.Handle.view());
  out += "</span> <span class=\"title\">";
  AppendEscapedCp932(out, pages.archive.Title(message));
  out += "</span></li>\n";
}

}  // namespace fenrik::web
