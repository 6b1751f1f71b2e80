#include "webarchive/site_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "logmodel/date_time.h"
#include "reports/distribution_graphs.h"
#include "reports/post_stats.h"
#include "reports/rank.h"
#include "webarchive/html_text.h"
#include "webarchive/page_file.h"
#include "webarchive/search_index.h"
#include "webarchive/site_assets.h"
#include "webarchive/svg_chart.h"
#include "webarchive/table_head.h"

namespace fenrik::web {
namespace {

// A name usable in an address: letters, digits, '_' and '-' stay, every
// other byte becomes "~xx".
constexpr size_t kMaxRoomFolderName = 96;

std::string AddressPart(std::string_view text) {
  std::string part;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '-') {
      part.push_back(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "~%02x", u);
      part += hex;
    }
  }
  return part.empty() ? "~" : part;
}

std::string Number5(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", number);
  return text;
}

// Everything the pages of one room need to link its messages.
struct RoomLinks {
  std::string folder;                 // "r/FSAMPLE-10" from the site's top
  std::vector<std::string> anchor;    // per message of the room: "m00012" or "m00012-2"
  std::vector<uint32_t> page;         // per message: the thread page it stands on, an index into pages
  std::vector<std::string> pages;     // the thread pages in thread order: "t1.html", "t1-2.html", "t4.html"
  std::vector<uint32_t> page_begin;   // messages of page p: order[page_begin[p], page_begin[p + 1])
  std::vector<uint32_t> page_thread;  // per page: its first thread, an index into thread_page
  std::vector<uint32_t> page_threads_end;  // per page: one past its last thread
  std::vector<uint32_t> thread_begin;  // per thread: where it starts in order; one more entry for the end
  std::vector<uint32_t> thread_page;  // per thread: its first page; one more entry for the end
  std::vector<uint32_t> order;        // room-local indices in thread order
  std::vector<uint32_t> index_page;   // per message: the thread index page it is listed on
  std::vector<uint32_t> child_begin;  // comments of message k: children[child_begin[k], child_begin[k+1])
  std::vector<uint32_t> children;     // room-local indices in thread order
};

// The page of part `part` (from 0) of the thread that starts with the
// message `root_number`, the `root_duplicate`th message of its number in its
// room (from 1).
std::string ThreadPage(int32_t root_number, int root_duplicate, size_t part) {
  std::string name = "t" + std::to_string(root_number < 0 ? 0 : root_number);
  if (root_duplicate > 1) name += "_" + std::to_string(root_duplicate);
  if (part > 0) name += "-" + std::to_string(part + 1);
  return name + ".html";
}

std::string MonthPage(DateTime date) { return FormatDateTime("yyyy-mm", date) + ".html"; }

std::string ThreadIndexPage(uint32_t page) { return "threads-" + std::to_string(page + 1) + ".html"; }

class SiteWriter {
 public:
  SiteWriter(const Archive& archive, const std::string& folder, const SiteOptions& options)
      : archive_(archive), folder_(folder), options_(options) {}

  void Write() {
    namespace fs = std::filesystem;
    fs::create_directory(folder_ + "/r");
    fs::create_directory(folder_ + "/search");
    PageFile::WriteFile(folder_ + "/style.css", StyleSheet());
    PageFile::WriteFile(folder_ + "/search.js", SearchScript());
    NameRooms();
    WriteIndex();
    SearchIndex search(folder_ + "/search");
    for (uint32_t r = 0; r < archive_.rooms().size(); ++r) WriteRoom(r, search);
    const uint32_t parts = search.Finish();
    WriteSearchPage(parts);
  }

 private:
  const ArchiveMessage& Message(uint32_t index) const { return archive_.messages()[index]; }

  // The room's label for people: "FSAMPLE 10 name", escaped.
  void AppendRoomLabel(std::string& out, const ArchiveRoom& room) const {
    if (room.unknown) {
      AppendEscapedCp932(out, archive_.files()[room.unknown_file].name.text);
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

  void NameRooms() {
    std::set<std::string> taken;
    for (uint32_t r = 0; r < archive_.rooms().size(); ++r) {
      const ArchiveRoom& room = archive_.rooms()[r];
      std::string name = room.unknown ? "log" + std::to_string(room.unknown_file)
                                      : AddressPart(room.forum) + "-" + AddressPart(room.number_text);
      // A folder name stays far below the file systems' 255-byte limit even
      // for a forum name or room number the log made absurdly long; the
      // suffix below keeps cut names apart.
      if (name.size() > kMaxRoomFolderName) name.resize(kMaxRoomFolderName);
      std::string unique = name;
      for (int k = 2; !taken.insert(unique).second; ++k) unique = name + "-" + std::to_string(k);
      room_folders_.push_back("r/" + unique);
    }
  }

  void WriteIndex() {
    PageFile page(folder_ + "/index.html", "", U8(u8"フォーラムの記録"));
    std::string& out = page.out();
    out += "<main>\n<h1>";
    out += U8(u8"フォーラムの記録");
    out += "</h1>\n";
    const auto& rooms = archive_.rooms();
    for (size_t r = 0; r < rooms.size(); ++r) {
      const ArchiveRoom& room = rooms[r];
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
      out += "<tr><td><a href=\"" + room_folders_[r] + "/index.html\">";
      AppendRoomLabel(out, room);
      out += "</a></td><td class=\"num\">" + std::to_string(room.message_count) + "</td><td>";
      AppendDateRange(out, room);
      out += "</td></tr>\n";
    }
    if (!rooms.empty()) out += "</tbody></table>\n";
    if (rooms.empty()) {
      out += "<p>";
      out += U8(u8"発言はありません。");
      out += "</p>\n";
    }
    out += "</main>\n";
    page.Finish();
  }

  void AppendDateRange(std::string& out, const ArchiveRoom& room) const {
    if (room.message_count == 0) return;
    DateTime first = Message(room.first_message).record.PostedAt;
    DateTime last = first;
    for (const ArchiveMessage& message : archive_.RoomMessages(room)) {
      first = std::min(first, message.record.PostedAt);
      last = std::max(last, message.record.PostedAt);
    }
    out += FormatDateTime("yyyy/mm/dd", first) + " - " + FormatDateTime("yyyy/mm/dd", last);
  }

  // The addresses of a room's messages (the one place they are made; see
  // site_writer.h) and their links: anchors, thread pages, comments.
  RoomLinks LinksOf(uint32_t r) const {
    const ArchiveRoom& room = archive_.rooms()[r];
    RoomLinks links;
    links.folder = room_folders_[r];
    const uint32_t count = room.message_count;
    links.anchor.resize(count);
    std::vector<int> duplicate(count, 1);
    for (uint32_t k = 0; k < count; ++k) {
      const int32_t number = Message(room.first_message + k).record.Number;
      if (k > 0 && Message(room.first_message + k - 1).record.Number == number) duplicate[k] = duplicate[k - 1] + 1;
      links.anchor[k] = "m" + Number5(number);
      if (duplicate[k] > 1) links.anchor[k] += "-" + std::to_string(duplicate[k]);
    }
    // Thread order; without threads every message is a thread of its own.
    links.order.resize(count);
    for (uint32_t k = 0; k < count; ++k)
      links.order[k] = room.thread_order.size() == count ? room.thread_order[k] - room.first_message : k;
    // Threads: a thread starts with a message that is its own root.
    std::vector<uint32_t>& thread_begin = links.thread_begin;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t index = room.first_message + links.order[i];
      if (i == 0 || Message(index).thread_root == index) thread_begin.push_back(i);
    }
    thread_begin.push_back(count);
    // Thread pages: a thread of several messages has pages of its own, a new
    // part after every thread_messages_per_page messages; threads of a
    // single message next to each other share a page up to that many. A page
    // is named after the first message it holds.
    const size_t per_page = std::max<size_t>(options_.thread_messages_per_page, 1);
    links.page.assign(count, 0);
    bool sharing = false;  // the last page takes single messages
    for (uint32_t t = 0; t + 1 < thread_begin.size(); ++t) {
      const uint32_t begin = thread_begin[t];
      const uint32_t end = thread_begin[t + 1];
      const uint32_t root = links.order[begin];
      const bool single = end - begin == 1;
      if (single && sharing && begin - links.page_begin.back() < per_page) {
        links.thread_page.push_back(static_cast<uint32_t>(links.pages.size() - 1));
      } else {
        links.thread_page.push_back(static_cast<uint32_t>(links.pages.size()));
        for (size_t i = begin; i < end; i += per_page) {
          links.pages.push_back(ThreadPage(Message(room.first_message + root).record.Number, duplicate[root],
                                           (i - begin) / per_page));
          links.page_begin.push_back(static_cast<uint32_t>(i));
          links.page_thread.push_back(t);
          links.page_threads_end.push_back(t + 1);
        }
      }
      sharing = single;
      links.page_threads_end.back() = t + 1;
      for (uint32_t i = begin; i < end; ++i)
        links.page[links.order[i]] = links.thread_page[t] + static_cast<uint32_t>((i - begin) / per_page);
    }
    links.page_begin.push_back(count);
    links.thread_page.push_back(static_cast<uint32_t>(links.pages.size()));
    links.child_begin.assign(count + 1, 0);
    for (uint32_t local : links.order) {
      const uint32_t parent = Message(room.first_message + local).parent;
      if (parent != kNoMessage) ++links.child_begin[parent - room.first_message + 1];
    }
    for (uint32_t k = 0; k < count; ++k) links.child_begin[k + 1] += links.child_begin[k];
    links.children.resize(links.child_begin[count]);
    std::vector<uint32_t> filled(links.child_begin.begin(), links.child_begin.end() - 1);
    for (uint32_t local : links.order) {
      const uint32_t parent = Message(room.first_message + local).parent;
      if (parent != kNoMessage) links.children[filled[parent - room.first_message]++] = local;
    }
    links.index_page.assign(count, 0);
    return links;
  }

  // <a href="PAGE#ANCHOR">number</a> of a message of the room, from a page in the room's folder.
  void AppendMessageLink(std::string& out, const ArchiveRoom& room, const RoomLinks& links, uint32_t local) const {
    const ArchiveMessage& message = Message(room.first_message + local);
    out += "<a href=\"" + links.pages[links.page[local]] + "#" + links.anchor[local] + "\">" +
           Number5(message.record.Number) + "</a>";
  }

  // One row of a list of messages: number, date, ID, handle, title; the
  // row is the message's anchor on the page unless the page holds the message.
  void AppendRow(std::string& out, const ArchiveRoom& room, const RoomLinks& links, uint32_t local, bool indent,
                 bool anchored) const {
    const ArchiveMessage& message = Message(room.first_message + local);
    out += "<li";
    if (anchored) out += " id=\"" + links.anchor[local] + "\"";
    if (indent && message.record.TreeLevel > 0)
      out += " style=\"margin-left:" + std::to_string(std::min<int>(message.record.TreeLevel, 40)) + "em\"";
    out += ">";
    AppendMessageLink(out, room, links, local);
    out += " <span class=\"date\">" + FormatDateTime("yyyy/mm/dd hh:nn", message.record.PostedAt) +
           "</span> <span class=\"id\">";
    AppendEscapedCp932(out, message.record.Id.view());
    out += "</span> <span class=\"handle\">";
    AppendEscapedCp932(out, message.record.Handle.view());
    out += "</span> <span class=\"title\">";
    AppendEscapedCp932(out, archive_.Title(message));
    out += "</span></li>\n";
  }

  void AppendRoomNav(std::string& out, uint32_t r, size_t thread_pages) const {
    out += "<nav class=\"room\"><a href=\"index.html\">";
    AppendRoomLabel(out, archive_.rooms()[r]);
    out += "</a> <a href=\"threads-1.html\">";
    out += U8(u8"スレッド一覧");
    out += "</a> <a href=\"stats.html\">";
    out += U8(u8"発言集計");
    out += "</a>";
    (void)thread_pages;
    out += "</nav>\n";
  }

  std::string RoomTitle(uint32_t r, std::u8string_view what) const {
    std::string title;
    AppendRoomLabel(title, archive_.rooms()[r]);
    title += " - ";
    title += std::string_view(reinterpret_cast<const char*>(what.data()), what.size());
    return title;
  }

  void WriteRoom(uint32_t r, SearchIndex& search) {
    const ArchiveRoom& room = archive_.rooms()[r];
    RoomLinks links = LinksOf(r);
    const std::string dir = folder_ + "/" + links.folder;
    std::filesystem::create_directory(dir);
    const size_t thread_pages = WriteThreadPages(r, links, dir);
    const std::vector<DateTime> months = WriteMonthPages(r, links, dir);
    WriteThreadMessagePages(r, links, dir);
    AddToSearch(r, links, search);
    WriteStatsPage(r, links, dir);
    // The room's own page: its months and the thread index pages.
    PageFile page(dir + "/index.html", "../../", RoomTitle(r, u8"会議室"));
    std::string& out = page.out();
    AppendRoomNav(out, r, thread_pages);
    out += "<main>\n<h1>";
    AppendRoomLabel(out, room);
    out += "</h1>\n<p>";
    out += U8(u8"発言数");
    out += " " + std::to_string(room.message_count) + " ";
    AppendDateRange(out, room);
    out += "</p>\n<h2>";
    out += U8(u8"スレッド一覧");
    out += "</h2>\n<p class=\"pages\">";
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

  // The thread tree in pages; returns the number of pages (at least one).
  size_t WriteThreadPages(uint32_t r, RoomLinks& links, const std::string& dir) const {
    const ArchiveRoom& room = archive_.rooms()[r];
    // Page breaks: before a thread's first message once a page holds enough rows.
    std::vector<size_t> starts{0};
    for (size_t i = 0, rows = 0; i < room.thread_order.size(); ++i, ++rows) {
      const uint32_t index = room.thread_order[i];
      if (rows >= options_.thread_rows_per_page && Message(index).thread_root == index) {
        starts.push_back(i);
        rows = 0;
      }
    }
    const size_t pages = starts.size();
    for (size_t p = 0; p < pages; ++p) {
      const size_t end = p + 1 < pages ? starts[p + 1] : room.thread_order.size();
      PageFile page(dir + "/" + ThreadIndexPage(static_cast<uint32_t>(p)), "../../", RoomTitle(r, u8"スレッド一覧"));
      std::string& out = page.out();
      AppendRoomNav(out, r, pages);
      out += "<main>\n<h1>";
      out += U8(u8"スレッド一覧");
      out += " " + std::to_string(p + 1) + "/" + std::to_string(pages) + "</h1>\n";
      AppendPager(out, p, pages);
      out += "<ul class=\"tree\">\n";
      for (size_t i = starts[p]; i < end; ++i) {
        const uint32_t local = room.thread_order[i] - room.first_message;
        links.index_page[local] = static_cast<uint32_t>(p);
        if (i > starts[p] && Message(room.thread_order[i]).thread_root == room.thread_order[i])
          out += "<li class=\"gap\"></li>\n";
        AppendRow(out, room, links, local, true, true);
        page.Spill();
      }
      out += "</ul>\n";
      AppendPager(out, p, pages);
      out += "</main>\n";
      page.Finish();
    }
    return pages;
  }

  static void AppendPager(std::string& out, size_t p, size_t pages) {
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

  // A page per month of posting, its messages in date order; returns the months.
  std::vector<DateTime> WriteMonthPages(uint32_t r, const RoomLinks& links, const std::string& dir) const {
    const ArchiveRoom& room = archive_.rooms()[r];
    std::vector<uint32_t> by_date(room.message_count);
    for (uint32_t k = 0; k < room.message_count; ++k) by_date[k] = k;
    std::stable_sort(by_date.begin(), by_date.end(), [&](uint32_t a, uint32_t b) {
      return Message(room.first_message + a).record.PostedAt < Message(room.first_message + b).record.PostedAt;
    });
    std::vector<DateTime> months;
    size_t i = 0;
    while (i < by_date.size()) {
      const DateTime::Parts parts = Message(room.first_message + by_date[i]).record.PostedAt.parts();
      const DateTime month = *DateTime::FromParts(parts.year, parts.month, 1);
      months.push_back(month);
      PageFile page(dir + "/" + MonthPage(month), "../../", RoomTitle(r, u8"月別"));
      std::string& out = page.out();
      AppendRoomNav(out, r, 0);
      out += "<main>\n<h1>" + FormatDateTime("yyyy/mm", month) + "</h1>\n<ul class=\"list\">\n";
      for (; i < by_date.size(); ++i) {
        const DateTime::Parts p = Message(room.first_message + by_date[i]).record.PostedAt.parts();
        if (p.year != parts.year || p.month != parts.month) break;
        AppendRow(out, room, links, by_date[i], false, true);
        page.Spill();
      }
      out += "</ul>\n</main>\n";
      page.Finish();
    }
    return months;
  }

  void AppendField(std::string& out, std::u8string_view name) const {
    out += "<dt>";
    out += std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
    out += "</dt><dd>";
  }

  void AppendMessage(std::string& out, const ArchiveRoom& room, const RoomLinks& links, uint32_t local) const {
    const uint32_t index = room.first_message + local;
    const ArchiveMessage& message = Message(index);
    const MessageRecord& record = message.record;
    out += "<article class=\"message\" id=\"" + links.anchor[local] + "\">\n<h2><a href=\"#" + links.anchor[local] +
           "\">" + Number5(record.Number) + "</a> ";
    AppendEscapedCp932(out, archive_.Title(message));
    out += "</h2>\n<dl class=\"fields\">";
    AppendField(out, u8"ID");
    AppendEscapedCp932(out, record.Id.view());
    out += "</dd>";
    AppendField(out, u8"ハンドル");
    AppendEscapedCp932(out, record.Handle.view());
    out += "</dd>";
    AppendField(out, u8"日時");
    out += FormatDateTime("yyyy/mm/dd hh:nn", record.PostedAt) + "</dd>";
    if (message.parent != kNoMessage) {
      AppendField(out, u8"コメント先");
      AppendMessageLink(out, room, links, message.parent - room.first_message);
      out += "</dd>";
    } else if (record.CommentTo > 0) {
      AppendField(out, u8"コメント先");
      out += Number5(record.CommentTo) + "</dd>";
    }
    const uint32_t children_begin = links.child_begin[local];
    const uint32_t children_end = links.child_begin[local + 1];
    if (children_end > children_begin) {
      AppendField(out, u8"コメント");
      for (uint32_t c = children_begin; c < children_end; ++c) {
        AppendMessageLink(out, room, links, links.children[c]);
        out += " ";
      }
      out += "</dd>";
    }
    AppendField(out, u8"取り込み");
    AppendEscapedCp932(out, archive_.files()[message.source.file].name.text);
    if (message.capture_count > 1) out += " (" + std::to_string(message.capture_count) + ")";
    out += "</dd></dl>\n<pre class=\"body\">";
    AppendEscapedCp932(out, archive_.Body(message.source), true);
    out += "</pre>\n";
    for (const Capture& variant : archive_.Variants(message)) {
      out += "<details class=\"variant\"><summary>";
      out += U8(u8"本文の異なる取り込み: ");
      AppendEscapedCp932(out, archive_.files()[variant.file].name.text);
      out += "</summary><pre class=\"body\">";
      AppendEscapedCp932(out, archive_.Body(variant), true);
      out += "</pre></details>\n";
    }
    out += "<nav class=\"message\">";
    if (local > 0) {
      out += U8(u8"前: ");
      AppendMessageLink(out, room, links, local - 1);
      out += " ";
    }
    if (local + 1 < room.message_count) {
      out += U8(u8"次: ");
      AppendMessageLink(out, room, links, local + 1);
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
  void AppendThreadNav(std::string& out, const ArchiveRoom& room, const RoomLinks& links, uint32_t p) const {
    const uint32_t threads = static_cast<uint32_t>(links.thread_begin.size() - 1);
    std::vector<std::string> items;
    const auto thread_link = [&](uint32_t t, std::u8string_view label, const char* rel) {
      const uint32_t root = links.order[links.thread_begin[t]];
      std::string item(reinterpret_cast<const char*>(label.data()), label.size());
      item += "<a rel=\"";
      item += rel;
      item += "\" href=\"" + links.pages[links.page[root]] + "#" + links.anchor[root] + "\">" +
              Number5(Message(room.first_message + root).record.Number) + "</a> <span class=\"title\">";
      AppendEscapedCp932(item, archive_.Title(Message(room.first_message + root)));
      item += "</span>";
      items.push_back(std::move(item));
    };
    const uint32_t first_thread = links.page_thread[p];
    const uint32_t end_thread = links.page_threads_end[p];
    if (first_thread > 0) thread_link(first_thread - 1, u8"前のスレッド: ", "prev");
    const uint32_t first = links.thread_page[first_thread];
    const uint32_t end = links.thread_page[first_thread + 1];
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
    if (items.empty()) return;
    out += "<nav class=\"thread\">";
    for (const std::string& item : items) out += "<span class=\"item\">" + item + "</span>";
    out += "</nav>\n";
  }

  // A page per thread (per part of a long thread; threads of one message
  // side by side share one): the page's tree, then its messages in full, in
  // thread order.
  void WriteThreadMessagePages(uint32_t r, const RoomLinks& links, const std::string& dir) const {
    const ArchiveRoom& room = archive_.rooms()[r];
    for (uint32_t p = 0; p + 1 < links.page_begin.size(); ++p) {
      const uint32_t begin = links.page_begin[p];
      const uint32_t end = links.page_begin[p + 1];
      const uint32_t thread = links.page_thread[p];
      const ArchiveMessage& root = Message(room.first_message + links.order[links.thread_begin[thread]]);
      std::string heading;
      if (links.page_threads_end[p] - thread > 1) {
        heading = U8(u8"単独の発言 ");
        heading += Number5(root.record.Number) + " - " +
                   Number5(Message(room.first_message + links.order[end - 1]).record.Number);
      } else {
        heading = Number5(root.record.Number) + " ";
        AppendEscapedCp932(heading, archive_.Title(root));
        const uint32_t parts = links.thread_page[thread + 1] - links.thread_page[thread];
        if (parts > 1)
          heading += " (" + std::to_string(p - links.thread_page[thread] + 1) + "/" + std::to_string(parts) + ")";
      }
      std::string title = heading + " - ";
      AppendRoomLabel(title, room);
      PageFile page(dir + "/" + links.pages[p], "../../", title);
      std::string& out = page.out();
      AppendRoomNav(out, r, 0);
      out += "<main>\n<h1>" + heading + "</h1>\n";
      AppendThreadNav(out, room, links, p);
      if (end - begin > 1) {
        out += "<ul class=\"tree\">\n";
        for (uint32_t i = begin; i < end; ++i) {
          AppendRow(out, room, links, links.order[i], true, false);
          page.Spill();
        }
        out += "</ul>\n";
      }
      for (uint32_t i = begin; i < end; ++i) {
        AppendMessage(out, room, links, links.order[i]);
        page.Spill();
      }
      AppendThreadNav(out, room, links, p);
      out += "</main>\n";
      page.Finish();
    }
  }

  // The search index's entries of a room, in number order.
  void AddToSearch(uint32_t r, const RoomLinks& links, SearchIndex& search) const {
    const ArchiveRoom& room = archive_.rooms()[r];
    std::string href;
    for (uint32_t k = 0; k < room.message_count; ++k) {
      const ArchiveMessage& message = Message(room.first_message + k);
      href = links.folder;
      href += "/";
      href += links.pages[links.page[k]];
      href += "#";
      href += links.anchor[k];
      search.Add(href, r, Number5(message.record.Number), FormatDateTime("yyyy/mm/dd hh:nn", message.record.PostedAt),
                 archive_.Title(message), message.record.Id.view(), message.record.Handle.view());
    }
  }

  void WriteStatsPage(uint32_t r, const RoomLinks& links, const std::string& dir) const {
    const ArchiveRoom& room = archive_.rooms()[r];
    // The totals as the post statistics make them.
    RankList ranks;
    MessageRecord longest = InitialMaxMessage();
    RankTally tally(ranks, longest);
    GraphTally graphs;
    uint32_t longest_local = kNoMessage;
    for (uint32_t k = 0; k < room.message_count; ++k) {
      const MessageRecord& record = Message(room.first_message + k).record;
      if (options_.counted && !options_.counted(record)) continue;
      const int32_t before = longest.CharCount;
      tally.Add(record);
      if (longest.CharCount != before) longest_local = k;
      graphs.Add(record.PostedAt);
    }
    RankOrder order;
    for (RankRecord& rank : ranks) order.push_back(&rank);
    SortRank(order, options_.by_posts);

    PageFile page(dir + "/stats.html", "../../", RoomTitle(r, u8"発言集計"));
    std::string& out = page.out();
    AppendRoomNav(out, r, 0);
    out += "<main>\n<h1>";
    out += U8(options_.by_posts ? u8"発言数順集計" : u8"発言文字数順集計");
    out += "</h1>\n";
    AppendTableHead(out, "rank", {u8"順位", u8"ID", u8"ハンドル", u8"発言文字数", u8"発言数", u8"平均文字数"});
    int32_t total_chars = 0;
    int32_t total_posts = 0;
    for (const RankRecord* rank : order) {
      out += "<tr><td class=\"num\">" + std::to_string(options_.by_posts ? rank->OrderMes : rank->OrderChar) +
             "</td><td>";
      AppendEscapedCp932(out, rank->Id.view());
      out += "</td><td>";
      AppendEscapedCp932(out, rank->Handle.view());
      out += "</td><td class=\"num\">" + std::to_string(rank->Chars) + " (" + std::to_string(rank->OrderChar) +
             ")</td><td class=\"num\">" + std::to_string(rank->Posts) + " (" + std::to_string(rank->OrderMes) +
             ")</td><td class=\"num\">" + std::to_string(static_cast<int64_t>(rank->Average)) + " (" +
             std::to_string(rank->OrderAve) + ")</td></tr>\n";
      total_chars = AddWrapping(total_chars, rank->Chars);
      total_posts = AddWrapping(total_posts, rank->Posts);
      page.Spill();
    }
    out += "</tbody><tfoot><tr><td>";
    out += U8(u8"合計");
    out += "</td><td colspan=\"2\">" + std::to_string(order.size());
    out += U8(u8" 人");
    out += "</td><td class=\"num\">" + std::to_string(total_chars) + "</td><td class=\"num\">" +
           std::to_string(total_posts) + "</td><td class=\"num\">" +
           std::to_string(total_posts == 0 ? 0 : static_cast<int64_t>(static_cast<double>(total_chars) / total_posts)) +
           "</td></tr></tfoot></table>\n";
    if (longest_local != kNoMessage) {
      out += "<p>";
      out += U8(u8"最高文字数発言 ");
      AppendMessageLink(out, room, links, longest_local);
      out += " " + std::to_string(longest.CharCount);
      out += U8(u8" 文字");
      out += "</p>\n";
    }
    AppendCharts(out, graphs);
    out += "</main>\n";
    page.Finish();
  }

  static void AppendCharts(std::string& out, const GraphTally& graphs) {
    const std::vector<DateCount> days = graphs.Days();
    const std::vector<DateCount> months = graphs.Months();
    BarChart day_chart{std::string(U8(u8"日付別発言集計")), std::string(U8(u8"日付")),
                       std::string(U8(u8"発言数")), {}};
    // Every day from the first to the last, days without messages as gaps.
    for (size_t i = 0; i < days.size(); ++i) {
      if (i > 0)
        for (DateTime d = days[i - 1].date.AddDays(1); d < days[i].date; d = d.AddDays(1))
          day_chart.bars.push_back(Bar{FormatDateTime("yy/mm/dd", d), 0});
      day_chart.bars.push_back(Bar{FormatDateTime("yy/mm/dd", days[i].date), days[i].count});
    }
    BarChart month_chart{std::string(U8(u8"月別発言集計")), std::string(U8(u8"月")), std::string(U8(u8"発言数")),
                         {}};
    for (size_t i = 0; i < months.size(); ++i) {
      if (i > 0) {
        DateTime::Parts p = months[i - 1].date.parts();
        for (;;) {
          p.month = p.month == 12 ? 1 : p.month + 1;
          if (p.month == 1) ++p.year;
          const DateTime next = *DateTime::FromParts(p.year, p.month, 1);
          if (!(next < months[i].date)) break;
          month_chart.bars.push_back(Bar{FormatDateTime("yyyy/mm", next), 0});
        }
      }
      month_chart.bars.push_back(Bar{FormatDateTime("yyyy/mm", months[i].date), months[i].count});
    }
    BarChart hour_chart{std::string(U8(u8"時間帯別発言集計")), std::string(U8(u8"時")),
                        std::string(U8(u8"発言数")), {}};
    for (int h = 0; h < 24; ++h) hour_chart.bars.push_back(Bar{std::to_string(h), graphs.Hours()[h]});
    BarChart week_chart{std::string(U8(u8"曜日別発言集計")), std::string(U8(u8"曜日")),
                        std::string(U8(u8"発言数")), {}};
    for (int w = 0; w < 7; ++w) {
      std::string name;
      AppendEscapedCp932(name, WeekdayName(w));
      week_chart.bars.push_back(Bar{name, graphs.Weekdays()[w]});
    }
    for (const BarChart* chart : {&day_chart, &month_chart, &hour_chart, &week_chart}) {
      out += "<figure>";
      AppendSvgBarChart(out, *chart);
      out += "</figure>\n";
    }
  }

  void WriteSearchPage(uint32_t parts) const {
    PageFile page(folder_ + "/search.html", "", U8(u8"検索"));
    std::string& out = page.out();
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
    for (const ArchiveRoom& room : archive_.rooms()) {
      out += "<li>";
      AppendRoomLabel(out, room);
      out += "</li>\n";
    }
    out += "</ol>\n</main>\n<script src=\"search.js\"></script>\n";
    page.Finish();
  }

  const Archive& archive_;
  const std::string& folder_;
  const SiteOptions& options_;
  std::vector<std::string> room_folders_;
};

}  // namespace

void WriteSite(const Archive& archive, const std::string& folder, const SiteOptions& options) {
  SiteWriter(archive, folder, options).Write();
}

}  // namespace fenrik::web
