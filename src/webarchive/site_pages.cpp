/*
 * Writes the pages that span all rooms and fills the search index. WriteSiteIndex lists rooms
 * under forum headings and links into their folders. AddRoomToSearch adds one entry per message of
 * a room. WriteSearchPage needs the part count that the finished index reports, so it runs after
 * every room is added.
 */
#include "webarchive/site_pages.h"

#include "webarchive/html_text.h"
#include "webarchive/page_file.h"
#include "webarchive/site_addresses.h"
#include "webarchive/table_head.h"

namespace fenrik::web {

void WriteSiteIndex(const Archive& archive, const std::vector<std::string>& room_folders, const std::string& folder) {
  PageFile page(folder + "/index.html", "", U8(u8"フォーラムの記録"));
  std::string& out = page.out();
  out += "<main>\n<h1>";
  out += U8(u8"フォーラムの記録");
  out += "</h1>\n";
  const auto& rooms = archive.rooms();
  for (size_t r = 0; r < rooms.size(); ++r) {
    const ArchiveRoom& room = rooms[r];
    // Grouping goes by adjacency only: a new heading and table start whenever the forum name or
    // the unknown flag differs from the previous room's.
    const bool new_forum = r == 0 || rooms[r - 1].forum != room.forum || rooms[r - 1].unknown != room.unknown;
    if (new_forum) {
      if (r > 0) out += "</tbody></table>\n";
      out += "<h2>";
      if (room.unknown)
        out += U8(u8"フォーラム見出しのない記録");
      else
        AppendEscapedCp932(out, room.forum);
      out += "</h2>\n";
      AppendTableHead(out, "rooms", {u8"会議室", u8"発言数", u8"期間"});
    }
    // room_folders must hold one entry per room, in the order of archive.rooms().
    out += "<tr><td><a href=\"" + room_folders[r] + "/index.html\">";
    AppendRoomLabel(out, archive, room);
    out += "</a></td><td class=\"num\">" + std::to_string(room.message_count) + "</td><td>";
    AppendDateRange(out, archive, room);
    out += "</td></tr>\n";
  }
  // With no rooms no table was opened, so a note stands in its place.
  if (!rooms.empty()) out += "</tbody></table>\n";
  if (rooms.empty()) {
    out += "<p>";
    out += U8(u8"発言はありません。");
    out += "</p>\n";
  }
  out += "</main>\n";
  page.Finish();
}

void AddRoomToSearch(const RoomPages& pages, SearchIndex& search) {
  const ArchiveRoom& room = pages.room;
  const RoomLinks& links = pages.links;
  std::string href;
  for (uint32_t k = 0; k < room.message_count; ++k) {
    const ArchiveMessage& message = pages.Message(room.first_message + k);
    // Message k is first_message + k; links.page[k] picks its page and links.anchor[k] its id,
    // giving an address such as r/FTEST-3/t1.html#m00001.
    href = links.folder;
    href += "/";
    href += links.pages[links.page[k]];
    href += "#";
    href += links.anchor[k];
    search.Add(href, pages.index, Number5(message.record.Number),
               FormatDateTime("yyyy/mm/dd hh:nn", message.record.PostedAt), pages.archive.Title(message),
               message.record.Id.view(), message.record.Handle.view());
  }
}

void WriteSearchPage(const Archive& archive, uint32_t parts, const std::string& folder) {
  PageFile page(folder + "/search.html", "", U8(u8"検索"));
  std::string& out = page.out();
  // The script divides a document number by data-docs-per-file and takes key hashes modulo
  // data-parts, so both must match the index files.
  out += "<main id=\"search\" data-parts=\"" + std::to_string(parts) + "\" data-docs-per-file=\"" +
         std::to_string(SearchIndex::kDocsPerFile) + "\">\n<h1>";
  out += U8(u8"検索");
  out += "</h1>\n<form action=\"search.html\" method=\"get\"><input type=\"search\" name=\"q\" id=\"q\"> "
         "<button type=\"submit\">";
  out += U8(u8"検索");
  out += "</button></form>\n<p>";
  out += U8(u8"タイトル、ID、ハンドルを探します（1文字から）。");
  out += "</p>\n<noscript><p>";
  out += U8(u8"検索にはJavaScriptが要ります。発言は会議室のページから読めます。");
  out += "</p></noscript>\n<p id=\"status\"></p>\n<ol id=\"results\"></ol>\n<ol id=\"rooms\" hidden>\n";
  // The script names a result's room by its position in this list, which keeps the archive's room
  // order.
  for (const ArchiveRoom& room : archive.rooms()) {
    out += "<li>";
    AppendRoomLabel(out, archive, room);
    out += "</li>\n";
  }
  out += "</ol>\n</main>\n<script src=\"search.js\"></script>\n";
  page.Finish();
}

}  // namespace fenrik::web
