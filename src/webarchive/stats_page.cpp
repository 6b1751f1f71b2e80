/*
 * Writes a room's stats.html. RoomStats is built from the room's archive and options. The page
 * then gets the room navigation, a ranking table with one row per ranked participant, a footer of
 * totals, a link to the longest message when one exists, and four SVG bar charts from the stats'
 * graph tally. Everything is appended to page.out(); Spill is called after each ranking row and
 * Finish ends the page. options.by_posts picks both the heading and the order that fills the first
 * column.
 */
#include "webarchive/stats_page.h"

#include <cstdint>
#include <string>
#include <vector>

#include "logmodel/date_time.h"
#include "reports/distribution_graphs.h"
#include "webarchive/html_text.h"
#include "webarchive/page_file.h"
#include "webarchive/room_stats.h"
#include "webarchive/svg_chart.h"
#include "webarchive/table_head.h"

namespace fenrik::web {
namespace {

// The day and month charts run from the first to the last date with
// messages, the dates between without any as bars of 0; then the hours and
// the weekdays.
void AppendCharts(std::string& out, const GraphTally& graphs) {
  const std::vector<DateCount> days = graphs.Days();
  const std::vector<DateCount> months = graphs.Months();
  BarChart day_chart{std::string(U8(u8"日付別発言集計")), std::string(U8(u8"日付")),
                     std::string(U8(u8"発言数")), {}};
  // Every day from the first to the last, days without messages as gaps.
  for (size_t i = 0; i < days.size(); ++i) {
    // Gap filling needs the days in ascending order: between 1999/11/20 and 1999/11/23 it adds the
    // 21st and 22nd as bars of 0. If a date is not later than the one before it, the inner loop
    // adds nothing.
    if (i > 0)
      for (DateTime d = days[i - 1].date.AddDays(1); d < days[i].date; d = d.AddDays(1))
        day_chart.bars.push_back(Bar{FormatDateTime("yy/mm/dd", d), 0});
    day_chart.bars.push_back(Bar{FormatDateTime("yy/mm/dd", days[i].date), days[i].count});
  }
  BarChart month_chart{std::string(U8(u8"月別発言集計")), std::string(U8(u8"月")), std::string(U8(u8"発言数")),
                       {}};
  for (size_t i = 0; i < months.size(); ++i) {
    if (i > 0) {
      // Steps month by month from the previous entry's parts, wrapping December to January of the
      // next year. From 1999/11 to 2000/02 it adds 1999/12 and 2000/01 as bars of 0, and stops
      // once the first of a month is no longer before the current entry.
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
  // Hours() and Weekdays() are read at indices 0..23 and 0..6, so these charts always have 24 and
  // 7 bars, zeros included.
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

}  // namespace

void WriteStatsPage(const RoomPages& pages) {
  const RoomStats stats(pages.archive, pages.room, pages.options);
  PageFile page(pages.dir + "/stats.html", "../../", pages.Title(u8"発言集計"));
  std::string& out = page.out();
  AppendRoomNav(out, pages);
  out += "<main>\n<h1>";
  out += U8(pages.options.by_posts ? u8"発言数順集計" : u8"発言文字数順集計");
  out += "</h1>\n";
  AppendTableHead(out, "rank", {u8"順位", u8"ID", u8"ハンドル", u8"発言文字数", u8"発言数", u8"平均文字数"});
  // Each value cell carries that column's own order in parentheses, so one row shows all three
  // rankings. The average is truncated by the int64_t cast, 123.9 becoming 123.
  for (const RankRecord* rank : stats.ranking()) {
    out += "<tr><td class=\"num\">" + std::to_string(pages.options.by_posts ? rank->OrderMes : rank->OrderChar) +
           "</td><td>";
    AppendEscapedCp932(out, rank->Id.view());
    out += "</td><td>";
    AppendEscapedCp932(out, rank->Handle.view());
    out += "</td><td class=\"num\">" + std::to_string(rank->Chars) + " (" + std::to_string(rank->OrderChar) +
           ")</td><td class=\"num\">" + std::to_string(rank->Posts) + " (" + std::to_string(rank->OrderMes) +
           ")</td><td class=\"num\">" + std::to_string(static_cast<int64_t>(rank->Average)) + " (" +
           std::to_string(rank->OrderAve) + ")</td></tr>\n";
    page.Spill();
  }
  out += "</tbody><tfoot><tr><td>";
  out += U8(u8"合計");
  out += "</td><td colspan=\"2\">" + std::to_string(stats.ranking().size());
  out += U8(u8" 人");
  const RankTotals totals = stats.totals();
  // Guarded for zero posts, which give 0; otherwise truncated, so 1000 chars over 3 posts gives
  // 333.
  const int64_t average = totals.posts == 0 ? 0 : static_cast<int64_t>(static_cast<double>(totals.chars) / totals.posts);
  out += "</td><td class=\"num\">" + std::to_string(totals.chars) + "</td><td class=\"num\">" +
         std::to_string(totals.posts) + "</td><td class=\"num\">" + std::to_string(average) +
         "</td></tr></tfoot></table>\n";
  // kNoMessage marks that no longest message was found. The local index feeds the link, and the
  // character count comes from longest().
  if (stats.longest_local() != kNoMessage) {
    out += "<p>";
    out += U8(u8"最高文字数発言 ");
    AppendMessageLink(out, pages, stats.longest_local());
    out += " " + std::to_string(stats.longest().CharCount);
    out += U8(u8" 文字");
    out += "</p>\n";
  }
  AppendCharts(out, stats.graphs());
  out += "</main>\n";
  page.Finish();
}

}  // namespace fenrik::web
