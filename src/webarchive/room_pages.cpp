/*
 * Writes the three kinds of pages that list a room's messages. These are the thread index split
 * into pages, one page per month of posting, and the room's own index page. Each page is a
 * PageFile two folders below the site's top that starts with the room's navigation.
 * WriteThreadIndexPages also fills links.index_page, so it must run before anything that reads
 * that vector. WriteRoomIndex needs the page count and months returned by the other two writers.
 */
#include "webarchive/room_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "webarchive/html_text.h"
#include "webarchive/page_file.h"
#include "webarchive/site_addresses.h"

namespace fenrik::web {
namespace {

// The links to the other pages of the thread index.
void AppendPager(std::string& out, size_t p, size_t pages) {
  // A single page needs no pager.
  if (pages < 2) return;
  out += "<nav class=\"pager\">";
  if (p > 0) out += "<a rel=\"prev\" href=\"" + ThreadIndexPage(static_cast<uint32_t>(p - 1)) + "\">&lt;</a> ";
  for (size_t k = 0; k < pages; ++k) {
    if (k == p)
      out += "<strong>" + std::to_string(k + 1) + "</strong> ";
    else
      out += "<a href=\"" + ThreadIndexPage(static_cast<uint32_t>(k)) + "\">" + std::to_string(k + 1) + "</a> ";
  }
  if (p + 1 < pages) out += "<a rel=\"next\" href=\"" + ThreadIndexPage(static_cast<uint32_t>(p + 1)) + "\">&gt;</a>";
  out += "</nav>\n";
}

}  // namespace

size_t WriteThreadIndexPages(RoomPages& pages) {
  const ArchiveRoom& room = pages.room;
  RoomLinks& links = pages.links;
  // Page breaks: before a thread's first message once a page holds enough rows.
  std::vector<size_t> starts{0};
  // A page breaks only at a thread's root once it holds thread_rows_per_page rows, so a long
  // thread runs past the limit. With 3 rows per page and threads of 2, 2 and 2 messages, the first
  // break falls at row 4, so page 1 holds four rows. The break row counts as the new page's first
  // row, because `rows` is reset and then incremented.
  for (size_t i = 0, rows = 0; i < room.thread_order.size(); ++i, ++rows) {
    const uint32_t index = room.thread_order[i];
    if (rows >= pages.options.thread_rows_per_page && pages.Message(index).thread_root == index) {
      starts.push_back(i);
      rows = 0;
    }
  }
  // `starts` always holds 0, so even a room without messages gets one, empty, page.
  const size_t page_count = starts.size();
  for (size_t p = 0; p < page_count; ++p) {
    const size_t end = p + 1 < page_count ? starts[p + 1] : room.thread_order.size();
    // The room's folder is r/NAME, so the site's top is two folders up.
    PageFile page(pages.dir + "/" + ThreadIndexPage(static_cast<uint32_t>(p)), "../../", pages.Title(u8"スレッド一覧"));
    std::string& out = page.out();
    AppendRoomNav(out, pages);
    out += "<main>\n<h1>";
    out += U8(u8"スレッド一覧");
    out += " " + std::to_string(p + 1) + "/" + std::to_string(page_count) + "</h1>\n";
    AppendPager(out, p, page_count);
    out += "<ul class=\"tree\">\n";
    for (size_t i = starts[p]; i < end; ++i) {
      const uint32_t local = room.thread_order[i] - room.first_message;
      links.index_page[local] = static_cast<uint32_t>(p);
      // A gap row separates threads, but none is put before a page's first row.
      if (i > starts[p] && pages.Message(room.thread_order[i]).thread_root == room.thread_order[i])
        out += "<li class=\"gap\"></li>\n";
      // Rows are indented by depth and anchored, so links to the index page can point at a
      // message's row.
      AppendRow(out, pages, local, true, true);
      page.Spill();
    }
    out += "</ul>\n";
    AppendPager(out, p, page_count);
    out += "</main>\n";
    page.Finish();
  }
  return page_count;
}

// Groups the messages by year and month, one page per group.
std::vector<DateTime> WriteMonthPages(const RoomPages& pages) {
  const ArchiveRoom& room = pages.room;
  std::vector<uint32_t> by_date(room.message_count);
  for (uint32_t k = 0; k < room.message_count; ++k) by_date[k] = k;
  auto posted = [&](uint32_t local) { return pages.Message(room.first_message + local).record.PostedAt; };
  // The stable sort keeps archive order among messages posted at the same time.
  std::stable_sort(by_date.begin(), by_date.end(), [&](uint32_t a, uint32_t b) { return posted(a) < posted(b); });
  std::vector<DateTime> months;
  size_t i = 0;
  // Each pass of the outer loop opens a page for the month of by_date[i]. The inner loop consumes
  // messages until the month changes, leaving i at the first message of the next page. For
  // example, dates 2001/03/05, 2001/03/20 and 2001/05/01 give pages 2001-03 and 2001-05, with no
  // page for April.
  while (i < by_date.size()) {
    const DateTime::Parts parts = pages.Message(room.first_message + by_date[i]).record.PostedAt.parts();
    // Day 1 of the message's month names the page and is returned, so WriteRoomIndex can link to
    // it.
    const DateTime month = *DateTime::FromParts(parts.year, parts.month, 1);
    months.push_back(month);
    PageFile page(pages.dir + "/" + MonthPage(month), "../../", pages.Title(u8"月別"));
    std::string& out = page.out();
    AppendRoomNav(out, pages);
    out += "<main>\n<h1>" + FormatDateTime("yyyy/mm", month) + "</h1>\n<ul class=\"list\">\n";
    for (; i < by_date.size(); ++i) {
      const DateTime::Parts p = pages.Message(room.first_message + by_date[i]).record.PostedAt.parts();
      if (p.year != parts.year || p.month != parts.month) break;
      AppendRow(out, pages, by_date[i], false, true);
      page.Spill();
    }
    out += "</ul>\n</main>\n";
    page.Finish();
  }
  return months;
}

// Takes the thread index page count and the months from the earlier writers. All links are
// relative to the room's folder.
void WriteRoomIndex(const RoomPages& pages, size_t thread_pages, const std::vector<DateTime>& months) {
  const ArchiveRoom& room = pages.room;
  // The room's own page: its months and the thread index pages.
  PageFile page(pages.dir + "/index.html", "../../", pages.Title(u8"会議室"));
  std::string& out = page.out();
  AppendRoomNav(out, pages);
  out += "<main>\n<h1>";
  AppendRoomLabel(out, pages.archive, room);
  out += "</h1>\n<p>";
  out += U8(u8"発言数");
  out += " " + std::to_string(room.message_count) + " ";
  AppendDateRange(out, pages.archive, room);
  out += "</p>\n<h2>";
  out += U8(u8"スレッド一覧");
  out += "</h2>\n<p class=\"pages\">";
  // There is one link per thread index page, numbered from 1.
  for (size_t p = 0; p < thread_pages; ++p)
    out += "<a href=\"" + ThreadIndexPage(static_cast<uint32_t>(p)) + "\">" + std::to_string(p + 1) + "</a> ";
  out += "</p>\n<h2>";
  out += U8(u8"月別");
  out += "</h2>\n<ul class=\"months\">\n";
  for (DateTime month : months)
    out += "<li><a href=\"" + MonthPage(month) + "\">" + FormatDateTime("yyyy/mm", month) + "</a></li>\n";
  out += "</ul>\n<p><a href=\"stats.html\">";
  out += U8(u8"発言集計");
  out += "</a></p>\n</main>\n";
  page.Finish();
}

}  // namespace fenrik::web
