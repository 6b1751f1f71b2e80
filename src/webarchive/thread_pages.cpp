/*
 * Writes a room's thread pages from the precomputed RoomLinks. Page p holds positions
 * page_begin[p] to page_begin[p+1] of links.order, which lists message indices in thread order,
 * and covers threads page_thread[p] up to page_threads_end[p]; thread_page gives each thread's
 * range of pages. For each page WriteThreadPages builds a heading, writes the thread navigation, a
 * tree of rows when the page has more than one message, every message in full, and the navigation
 * again. Local indices count from room.first_message; pages.Message takes archive-wide indices.
 */
#include "webarchive/thread_pages.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "webarchive/html_text.h"
#include "webarchive/page_file.h"
#include "webarchive/site_addresses.h"

namespace fenrik::web {
namespace {

// Opens a term and its definition; the caller writes the value and closes dd. The name is written
// unescaped, so it must be markup-safe text.
void AppendField(std::string& out, std::u8string_view name) {
  out += "<dt>";
  out += std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
  out += "</dt><dd>";
}

// One message in full: number and title, its fields, its body and the
// bodies of its variants, and the links to its neighbours.
void AppendMessage(std::string& out, const RoomPages& pages, uint32_t local) {
  const ArchiveRoom& room = pages.room;
  const RoomLinks& links = pages.links;
  const uint32_t index = room.first_message + local;
  const ArchiveMessage& message = pages.Message(index);
  const MessageRecord& record = message.record;
  // The anchor is both the article's id and its self link, and the thread index and month links at
  // the end point to the same anchor.
  out += "<article class=\"message\" id=\"" + links.anchor[local] + "\">\n<h2><a href=\"#" + links.anchor[local] +
         "\">" + Number5(record.Number) + "</a> ";
  AppendEscapedCp932(out, pages.archive.Title(message));
  out += "</h2>\n<dl class=\"fields\">";
  AppendField(out, u8"ID");
  AppendEscapedCp932(out, record.Id.view());
  out += "</dd>";
  AppendField(out, u8"ハンドル");
  AppendEscapedCp932(out, record.Handle.view());
  out += "</dd>";
  AppendField(out, u8"日時");
  out += FormatDateTime("yyyy/mm/dd hh:nn", record.PostedAt) + "</dd>";
  // A parent found in the archive becomes a link, converted back to a local index. Otherwise a
  // positive CommentTo is shown as a bare number.
  if (message.parent != kNoMessage) {
    AppendField(out, u8"コメント先");
    AppendMessageLink(out, pages, message.parent - room.first_message);
    out += "</dd>";
  } else if (record.CommentTo > 0) {
    AppendField(out, u8"コメント先");
    out += Number5(record.CommentTo) + "</dd>";
  }
  // child_begin holds message_count + 1 offsets into children. With child_begin {0, 2, 2}, message
  // 0's comments are children[0] and children[1], and message 1 has none.
  const uint32_t children_begin = links.child_begin[local];
  const uint32_t children_end = links.child_begin[local + 1];
  if (children_end > children_begin) {
    AppendField(out, u8"コメント");
    for (uint32_t c = children_begin; c < children_end; ++c) {
      AppendMessageLink(out, pages, links.children[c]);
      out += " ";
    }
    out += "</dd>";
  }
  AppendField(out, u8"取り込み");
  AppendEscapedCp932(out, pages.archive.files()[message.source.file].name.text);
  if (message.capture_count > 1) out += " (" + std::to_string(message.capture_count) + ")";
  out += "</dd></dl>\n<pre class=\"body\">";
  AppendEscapedCp932(out, pages.archive.Body(message.source), true);
  out += "</pre>\n";
  for (const Capture& variant : pages.archive.Variants(message)) {
    out += "<details class=\"variant\"><summary>";
    out += U8(u8"本文の異なる取り込み: ");
    AppendEscapedCp932(out, pages.archive.files()[variant.file].name.text);
    out += "</summary><pre class=\"body\">";
    AppendEscapedCp932(out, pages.archive.Body(variant), true);
    out += "</pre></details>\n";
  }
  out += "<nav class=\"message\">";
  // Previous and next follow local numbering in the room, not thread order, and each is left out
  // at the room's ends.
  if (local > 0) {
    out += U8(u8"前: ");
    AppendMessageLink(out, pages, local - 1);
    out += " ";
  }
  if (local + 1 < room.message_count) {
    out += U8(u8"次: ");
    AppendMessageLink(out, pages, local + 1);
    out += " ";
  }
  out += "<a href=\"" + ThreadIndexPage(links.index_page[local]) + "#" + links.anchor[local] + "\">";
  out += U8(u8"スレッド一覧");
  out += "</a> <a href=\"" + MonthPage(record.PostedAt) + "#" + links.anchor[local] + "\">";
  out += U8(u8"月別");
  out += "</a></nav>\n</article>\n";
}

// The previous and next thread and the parts of a long thread, above and
// below a thread page.
void AppendThreadNav(std::string& out, const RoomPages& pages, uint32_t p) {
  const ArchiveRoom& room = pages.room;
  const RoomLinks& links = pages.links;
  // thread_begin has one offset per thread plus a final end, hence the minus one.
  const uint32_t threads = static_cast<uint32_t>(links.thread_begin.size() - 1);
  std::vector<std::string> items;
  const auto thread_link = [&](uint32_t t, std::u8string_view label, const char* rel) {
    // A thread is linked through its root, its first message in thread order, on whichever page
    // holds that root.
    const uint32_t root = links.order[links.thread_begin[t]];
    std::string item(reinterpret_cast<const char*>(label.data()), label.size());
    item += "<a rel=\"";
    item += rel;
    item += "\" href=\"" + links.pages[links.page[root]] + "#" + links.anchor[root] + "\">" +
            Number5(pages.Message(room.first_message + root).record.Number) + "</a> <span class=\"title\">";
    AppendEscapedCp932(item, pages.archive.Title(pages.Message(room.first_message + root)));
    item += "</span>";
    items.push_back(std::move(item));
  };
  const uint32_t first_thread = links.page_thread[p];
  const uint32_t end_thread = links.page_threads_end[p];
  if (first_thread > 0) thread_link(first_thread - 1, u8"前のスレッド: ", "prev");
  const uint32_t first = links.thread_page[first_thread];
  const uint32_t end = links.thread_page[first_thread + 1];
  // Part numbers are listed only when the page holds one thread spread over several pages. For a
  // thread on pages 7 to 9 viewed from page 8, the list reads 1, then 2 in strong, then 3.
  if (end_thread - first_thread == 1 && end - first > 1) {
    std::string item = "<span class=\"parts\">";
    for (uint32_t q = first; q < end; ++q) {
      if (q > first) item += " ";
      if (q == p)
        item += "<strong>" + std::to_string(q - first + 1) + "</strong>";
      else
        item += "<a href=\"" + links.pages[q] + "\">" + std::to_string(q - first + 1) + "</a>";
    }
    items.push_back(item + "</span>");
  }
  if (end_thread < threads) thread_link(end_thread, u8"次のスレッド: ", "next");
  // A lone thread that fits on one page and has no neighbours gets no nav element.
  if (items.empty()) return;
  out += "<nav class=\"thread\">";
  for (const std::string& item : items) out += "<span class=\"item\">" + item + "</span>";
  out += "</nav>\n";
}

}  // namespace

void WriteThreadPages(const RoomPages& pages) {
  const ArchiveRoom& room = pages.room;
  const RoomLinks& links = pages.links;
  // page_begin has one more entry than there are pages; the p + 1 < size test also runs no pages
  // when it is empty.
  for (uint32_t p = 0; p + 1 < links.page_begin.size(); ++p) {
    const uint32_t begin = links.page_begin[p];
    const uint32_t end = links.page_begin[p + 1];
    const uint32_t thread = links.page_thread[p];
    const ArchiveMessage& root = pages.Message(room.first_message + links.order[links.thread_begin[thread]]);
    std::string heading;
    // A page covering several threads gets a range heading from its first root to its last
    // message. A single thread gets its number and title, plus part and part count when it spans
    // pages: page 8 of a thread starting on page 7 with 3 parts shows (2/3).
    if (links.page_threads_end[p] - thread > 1) {
      heading = U8(u8"単独の発言 ");
      heading += Number5(root.record.Number) + " - " +
                 Number5(pages.Message(room.first_message + links.order[end - 1]).record.Number);
    } else {
      heading = Number5(root.record.Number) + " ";
      AppendEscapedCp932(heading, pages.archive.Title(root));
      const uint32_t parts = links.thread_page[thread + 1] - links.thread_page[thread];
      if (parts > 1)
        heading += " (" + std::to_string(p - links.thread_page[thread] + 1) + "/" + std::to_string(parts) + ")";
    }
    std::string title = heading + " - ";
    AppendRoomLabel(title, pages.archive, room);
    PageFile page(pages.dir + "/" + links.pages[p], "../../", title);
    std::string& out = page.out();
    AppendRoomNav(out, pages);
    // heading was escaped when it was built, so it is appended as it is; the title adds the room's
    // label after it.
    out += "<main>\n<h1>" + heading + "</h1>\n";
    AppendThreadNav(out, pages, p);
    if (end - begin > 1) {
      out += "<ul class=\"tree\">\n";
      for (uint32_t i = begin; i < end; ++i) {
        AppendRow(out, pages, links.order[i], true, false);
        page.Spill();
      }
      out += "</ul>\n";
    }
    for (uint32_t i = begin; i < end; ++i) {
      AppendMessage(out, pages, links.order[i]);
      page.Spill();
    }
    AppendThreadNav(out, pages, p);
    out += "</main>\n";
    page.Finish();
  }
}

}  // namespace fenrik::web
