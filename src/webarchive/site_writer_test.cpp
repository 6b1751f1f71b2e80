#include "webarchive/site_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "testing/temporary_folder.h"
#include "testing/test_log.h"
#include "webarchive/svg_chart.h"

namespace fenrik::web {
namespace {

namespace fs = std::filesystem;
using testing_support::ForumHeader;
using testing_support::Message;

std::string Read(const fs::path& path) { return testing_support::ReadWhole(path.string()); }

class HtmlSiteWriterTest : public ::testing::Test {
 protected:
  void Write(const std::string& log, const SiteOptions& options = {}) {
    ArchiveOptions archive_options;
    const Archive archive = OpenArchiveFromTexts({{"t.log", log}}, archive_options);
    WriteSite(archive, folder_.string(), options);
  }

  testing_support::TemporaryFolder temporary_;
  const fs::path folder_{temporary_.path()};
};

// Three threads: 1 <- 2 <- 3, 150 (a page of its own), and two messages
// numbered 5 posted on different days.
std::string ThreeThreads() {
  return ForumHeader("FTEST", 3, "room", "99/12/20") +
         Message(1, "AAA00001", "alpha", "first", "99/12/20 10:00") + "body one\r\n" +
         Message(2, "BBB00002", "beta", "Re: first", "99/12/20 11:00", 1) + "body two\r\n" +
         Message(3, "AAA00001", "alpha", "Re: first", "99/12/21 12:00", 2) + "body three\r\n" +
         Message(5, "BBB00002", "beta", "five", "99/12/22 08:00") + "old five\r\n" +
         Message(5, "CCC00003", "gamma", "five again", "00/01/05 09:00") + "new five\r\n" +
         Message(150, "AAA00001", "alpha", "later", "00/01/06 23:00") + "body 150\r\n";
}

// The article of a message on a page (empty when the page lacks it).
std::string Article(const std::string& page, const std::string& anchor) {
  const size_t at = page.find("<article class=\"message\" id=\"" + anchor + "\"");
  if (at == std::string::npos) return {};
  return page.substr(at, page.find("</article>", at) - at);
}

// Every href="PAGE#ANCHOR" of the room's pages that names no file or no
// id in it.
std::vector<std::string> BrokenLinks(const fs::path& room) {
  std::vector<std::string> broken;
  const std::regex href("href=\"([^\"#]*)(#([^\"]*))?\"");
  for (const auto& entry : fs::directory_iterator(room)) {
    const std::string page = Read(entry.path());
    for (std::sregex_iterator it(page.begin(), page.end(), href), end; it != end; ++it) {
      const std::string file = (*it)[1].str();
      if (file.find('/') != std::string::npos) continue;  // out of the room
      const fs::path target = file.empty() ? entry.path() : room / file;
      const bool resolves = fs::exists(target) &&
                            (!(*it)[2].matched || Read(target).find("id=\"" + (*it)[3].str() + "\"") != std::string::npos);
      if (!resolves) broken.push_back(entry.path().filename().string() + ": " + (*it)[0].str());
    }
  }
  return broken;
}

TEST_F(HtmlSiteWriterTest, MessagesStandOnTheirThreadsPage) {
  Write(ThreeThreads());
  const fs::path room = folder_ / "r" / "FTEST-3";
  // Thread 1 has a page of its own; the threads of one message (5 as its
  // room's second message of that number, 5, 150 in the reader's order)
  // share the page named after the first.
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"t1.html", {"m00001", "m00002", "m00003"}},
      {"t5_2.html", {"m00005-2", "m00005", "m00150"}},
  };
  for (const auto& [name, anchors] : pages)
    for (const std::string& anchor : anchors) EXPECT_NE(Article(Read(room / name), anchor), "") << name << " " << anchor;
  EXPECT_EQ(Article(Read(room / "t1.html"), "m00005"), "");
  EXPECT_FALSE(fs::exists(room / "m0.html"));
  EXPECT_FALSE(fs::exists(room / "t5.html"));
  // Message 2 links the one it answers and its comment.
  const std::string two = Article(Read(room / "t1.html"), "m00002");
  EXPECT_NE(two.find("<a href=\"t1.html#m00001\">00001</a></dd>"), std::string::npos) << two;
  EXPECT_NE(two.find("<a href=\"t1.html#m00003\">00003</a>"), std::string::npos) << two;
  EXPECT_NE(two.find("<pre class=\"body\">body two\n</pre>"), std::string::npos) << two;
  // Previous and next go by number, across thread pages.
  const std::string three = Article(Read(room / "t1.html"), "m00003");
  EXPECT_NE(three.find(reinterpret_cast<const char*>(u8"次: <a href=\"t5_2.html#m00005\">")), std::string::npos)
      << three;
  const std::string five = Article(Read(room / "t5_2.html"), "m00005");
  EXPECT_NE(five.find(reinterpret_cast<const char*>(u8"前: <a href=\"t1.html#m00003\">")), std::string::npos) << five;
  EXPECT_NE(Read(room / "threads-1.html").find("<a href=\"t5_2.html#m00005-2\">"), std::string::npos);
  EXPECT_TRUE(fs::exists(room / "1999-12.html"));
  EXPECT_TRUE(fs::exists(room / "2000-01.html"));
  EXPECT_NE(Read(folder_ / "index.html").find("href=\"r/FTEST-3/index.html\""), std::string::npos);
  EXPECT_EQ(BrokenLinks(room), std::vector<std::string>{});
}

// Threads 1 <- 2; 3; 4; 5 <- 6 <- 7; 8.
// Forum names far longer than a file name may be: the two rooms' folders are
// cut to the same prefix and kept apart by a suffix, and every link still
// finds its page.
TEST_F(HtmlSiteWriterTest, RoomsWithOverlongForumNamesGetShortDistinctFolders) {
  const std::string long_name(300, 'F');
  Write(ForumHeader(long_name + "X", 3, "room", "99/12/20") + Message(1, "AAA00001", "alpha", "one", "99/12/20 10:00") +
        "body one\r\n" + ForumHeader(long_name + "Y", 3, "room", "99/12/20") +
        Message(1, "BBB00002", "beta", "two", "99/12/20 11:00") + "body two\r\n");
  const std::string index = Read(folder_ / "index.html");
  std::vector<fs::path> rooms;
  for (const auto& entry : fs::directory_iterator(folder_ / "r")) rooms.push_back(entry.path());
  ASSERT_EQ(rooms.size(), 2u);
  for (const fs::path& room : rooms) {
    const std::string name = room.filename().string();
    EXPECT_LE(name.size(), 100u) << name;
    EXPECT_NE(index.find("href=\"r/" + name + "/index.html\""), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(room / "t1.html")) << name;
    EXPECT_EQ(BrokenLinks(room), std::vector<std::string>{}) << name;
  }
}

std::string MixedThreads() {
  return ForumHeader("FTEST", 4, "room", "99/12/20") +
         Message(1, "AAA00001", "alpha", "one", "99/12/20 10:00") + "1\r\n" +
         Message(2, "BBB00002", "beta", "Re: one", "99/12/20 11:00", 1) + "2\r\n" +
         Message(3, "AAA00001", "alpha", "three", "99/12/21 10:00") + "3\r\n" +
         Message(4, "AAA00001", "alpha", "four", "99/12/22 10:00") + "4\r\n" +
         Message(5, "BBB00002", "beta", "five", "99/12/23 10:00") + "5\r\n" +
         Message(6, "AAA00001", "alpha", "Re: five", "99/12/24 10:00", 5) + "6\r\n" +
         Message(7, "BBB00002", "beta", "Re: five", "99/12/25 10:00", 6) + "7\r\n" +
         Message(8, "AAA00001", "alpha", "eight", "99/12/26 10:00") + "8\r\n";
}

TEST_F(HtmlSiteWriterTest, ALongThreadIsPagedAndLinksFindTheRightPart) {
  // Messages a page -> the page of messages 1 to 8.
  const std::vector<std::pair<size_t, std::vector<std::string>>> cases = {
      {200, {"t1", "t1", "t3", "t3", "t5", "t5", "t5", "t8"}},
      {1, {"t1", "t1-2", "t3", "t4", "t5", "t5-2", "t5-3", "t8"}},
      {2, {"t1", "t1", "t3", "t3", "t5", "t5", "t5-2", "t8"}},  // the last: the checks below see its site
  };
  const fs::path room = folder_ / "r" / "FTEST-4";
  for (const auto& [per_page, page_of] : cases) {
    SCOPED_TRACE(per_page);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    SiteOptions options;
    options.thread_messages_per_page = per_page;
    Write(MixedThreads(), options);
    std::string search;
    for (const auto& entry : fs::directory_iterator(folder_ / "search")) search += Read(entry.path());
    for (int number = 1; number <= 8; ++number) {
      const std::string anchor = "m0000" + std::to_string(number);
      const std::string address = page_of[number - 1] + ".html#" + anchor;
      EXPECT_NE(Article(Read(room / (page_of[number - 1] + ".html")), anchor), "") << address;
      // The thread index, the month page and the search index lead there.
      EXPECT_NE(Read(room / "threads-1.html").find("<a href=\"" + address + "\">"), std::string::npos) << address;
      EXPECT_NE(Read(room / "1999-12.html").find("<a href=\"" + address + "\">"), std::string::npos) << address;
      EXPECT_NE(search.find("r/FTEST-4/" + address), std::string::npos) << address;
    }
    EXPECT_EQ(BrokenLinks(room), std::vector<std::string>{});
  }
  // Two messages a page: thread 5's second part links its first and the
  // threads before and after it; 6 answers 5 and is answered by 7 across the parts.
  const std::string part2 = Read(room / "t5-2.html");
  EXPECT_NE(part2.find("<a href=\"t5.html\">1</a> <strong>2</strong>"), std::string::npos);
  EXPECT_NE(part2.find("<a rel=\"prev\" href=\"t3.html#m00004\">"), std::string::npos);
  EXPECT_NE(part2.find("<a rel=\"next\" href=\"t8.html#m00008\">"), std::string::npos);
  const std::string six = Article(Read(room / "t5.html"), "m00006");
  EXPECT_NE(six.find("<a href=\"t5-2.html#m00007\">00007</a>"), std::string::npos) << six;
  EXPECT_NE(Article(part2, "m00007").find("<a href=\"t5.html#m00006\">00006</a></dd>"), std::string::npos);
  // The shared page of 3 and 4 is no part of a thread; its neighbours are threads 1 and 5.
  const std::string shared = Read(room / "t3.html");
  EXPECT_NE(shared.find(reinterpret_cast<const char*>(u8"<h1>単独の発言 00003 - 00004</h1>")), std::string::npos);
  EXPECT_EQ(shared.find("class=\"parts\""), std::string::npos);
  EXPECT_NE(shared.find("<a rel=\"prev\" href=\"t1.html#m00001\">"), std::string::npos);
  EXPECT_NE(shared.find("<a rel=\"next\" href=\"t5.html#m00005\">"), std::string::npos);
  EXPECT_EQ(Read(room / "t1.html").find("rel=\"prev\""), std::string::npos);
  EXPECT_EQ(Read(room / "t8.html").find("rel=\"next\""), std::string::npos);
}

TEST_F(HtmlSiteWriterTest, ThreadPagesBreakOnlyBetweenThreads) {
  SiteOptions options;
  options.thread_rows_per_page = 2;
  Write(ThreeThreads(), options);
  const fs::path room = folder_ / "r" / "FTEST-3";
  const std::string page1 = Read(room / "threads-1.html");
  // The first thread's three rows stay together although a page takes two.
  for (const char* anchor : {"id=\"m00001\"", "id=\"m00002\"", "id=\"m00003\""})
    EXPECT_NE(page1.find(anchor), std::string::npos) << anchor;
  EXPECT_EQ(page1.find("id=\"m00150\""), std::string::npos);
  EXPECT_TRUE(fs::exists(room / "threads-2.html"));
  EXPECT_NE(page1.find("href=\"threads-2.html\""), std::string::npos);
}

TEST_F(HtmlSiteWriterTest, StatisticsPageCountsAsTheReportAndHonoursThePeriod) {
  SiteOptions options;
  Write(ThreeThreads(), options);
  const std::string all = Read(folder_ / "r" / "FTEST-3" / "stats.html");
  // alpha posted 3 messages, beta 2, gamma 1: "3 人" participants, 6 posts.
  EXPECT_NE(all.find(reinterpret_cast<const char*>(u8"3 人")), std::string::npos);
  size_t charts = 0;
  for (size_t at = all.find("<svg"); at != std::string::npos; at = all.find("<svg", at + 1)) ++charts;
  EXPECT_EQ(charts, 4u);
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  options.counted = [](const MessageRecord& record) { return record.Id.view() == "AAA00001"; };
  Write(ThreeThreads(), options);
  const std::string alpha = Read(folder_ / "r" / "FTEST-3" / "stats.html");
  EXPECT_NE(alpha.find(reinterpret_cast<const char*>(u8"1 人")), std::string::npos);
  EXPECT_EQ(alpha.find("BBB00002"), std::string::npos);
}

TEST(HtmlSvgChartTest, LabelsBothAxesAndEscapesLabels) {
  BarChart chart{"t<itle", "x&axis", "y\"axis", {{"a<b", 3}, {"empty", 0}, {"c", 10}}};
  std::string svg;
  AppendSvgBarChart(svg, chart);
  EXPECT_NE(svg.find(">x&amp;axis</text>"), std::string::npos);
  EXPECT_NE(svg.find(">y&quot;axis</text>"), std::string::npos);
  EXPECT_NE(svg.find("<title>a&lt;b: 3</title>"), std::string::npos);
  EXPECT_EQ(svg.find("<title>empty"), std::string::npos);  // no bar for zero, its label stays
  EXPECT_NE(svg.find(">empty</text>"), std::string::npos);
  EXPECT_EQ(svg.find("t<itle"), std::string::npos);
}

}  // namespace
}  // namespace fenrik::web
