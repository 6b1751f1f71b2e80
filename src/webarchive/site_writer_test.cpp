#include "webarchive/site_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_test_log.h"
#include "webarchive/svg_chart.h"

namespace fenrik::web {
namespace {

namespace fs = std::filesystem;
using archive_test::ForumHeader;
using archive_test::Message;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HtmlSiteWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("fenrik-site-test-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Write(const std::string& log, const SiteOptions& options = {}) {
    ArchiveOptions archive_options;
    const Archive archive = OpenArchiveFromTexts({{"t.log", log}}, archive_options);
    WriteSite(archive, folder_.string(), options);
  }

  fs::path folder_;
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
  // (page, anchors it holds): a thread per page, named after its first
  // message; the second message numbered 5 starts a thread of its own.
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"t1.html", {"m00001", "m00002", "m00003"}},
      {"t5.html", {"m00005"}},
      {"t5_2.html", {"m00005-2"}},
      {"t150.html", {"m00150"}},
  };
  for (const auto& [name, anchors] : pages)
    for (const std::string& anchor : anchors) EXPECT_NE(Article(Read(room / name), anchor), "") << name << " " << anchor;
  EXPECT_EQ(Article(Read(room / "t1.html"), "m00005"), "");
  EXPECT_FALSE(fs::exists(room / "m0.html"));
  // Message 2 links the one it answers and its comment.
  const std::string two = Article(Read(room / "t1.html"), "m00002");
  EXPECT_NE(two.find("<a href=\"t1.html#m00001\">00001</a></dd>"), std::string::npos) << two;
  EXPECT_NE(two.find("<a href=\"t1.html#m00003\">00003</a>"), std::string::npos) << two;
  EXPECT_NE(two.find("<pre class=\"body\">body two\n</pre>"), std::string::npos) << two;
  // Previous and next go by number, across thread pages.
  const std::string three = Article(Read(room / "t1.html"), "m00003");
  EXPECT_NE(three.find(reinterpret_cast<const char*>(u8"次: <a href=\"t5.html#m00005\">")), std::string::npos) << three;
  const std::string five = Article(Read(room / "t5.html"), "m00005");
  EXPECT_NE(five.find(reinterpret_cast<const char*>(u8"前: <a href=\"t1.html#m00003\">")), std::string::npos) << five;
  EXPECT_NE(five.find(reinterpret_cast<const char*>(u8"次: <a href=\"t5_2.html#m00005-2\">")), std::string::npos)
      << five;
  // Previous and next thread, in the thread index's order (the reader's: the
  // message of a number that the tree does not take follows the thread of the
  // one it takes); none before the first or after the last.
  const std::string t5 = Read(room / "t5.html");
  EXPECT_NE(t5.find("<a rel=\"prev\" href=\"t5_2.html\">"), std::string::npos);
  EXPECT_NE(t5.find("<a rel=\"next\" href=\"t150.html\">"), std::string::npos);
  EXPECT_NE(Read(room / "t5_2.html").find("<a rel=\"prev\" href=\"t1.html\">"), std::string::npos);
  EXPECT_EQ(Read(room / "t1.html").find("rel=\"prev\""), std::string::npos);
  EXPECT_EQ(Read(room / "t150.html").find("rel=\"next\""), std::string::npos);
  EXPECT_NE(Read(room / "threads-1.html").find("<a href=\"t5_2.html#m00005-2\">"), std::string::npos);
  EXPECT_TRUE(fs::exists(room / "1999-12.html"));
  EXPECT_TRUE(fs::exists(room / "2000-01.html"));
  EXPECT_NE(Read(folder_ / "index.html").find("href=\"r/FTEST-3/index.html\""), std::string::npos);
  EXPECT_EQ(BrokenLinks(room), std::vector<std::string>{});
}

TEST_F(HtmlSiteWriterTest, ALongThreadIsPagedAndLinksFindTheRightPart) {
  // Thread 1 <- 2 <- 3 in parts of two messages: 1 and 2 on t1.html, 3 on t1-2.html.
  SiteOptions options;
  options.thread_messages_per_page = 2;
  Write(ThreeThreads(), options);
  const fs::path room = folder_ / "r" / "FTEST-3";
  const std::string part1 = Read(room / "t1.html");
  const std::string part2 = Read(room / "t1-2.html");
  EXPECT_NE(Article(part1, "m00002"), "");
  EXPECT_EQ(Article(part1, "m00003"), "");
  EXPECT_NE(Article(part2, "m00003"), "");
  EXPECT_FALSE(fs::exists(room / "t5-2.html"));
  // Comment and answer across the parts; the parts link each other.
  EXPECT_NE(Article(part1, "m00002").find("<a href=\"t1-2.html#m00003\">00003</a>"), std::string::npos);
  EXPECT_NE(Article(part2, "m00003").find("<a href=\"t1.html#m00002\">00002</a></dd>"), std::string::npos);
  EXPECT_NE(part1.find("<a href=\"t1-2.html\">2</a>"), std::string::npos);
  EXPECT_NE(part2.find("<a href=\"t1.html\">1</a>"), std::string::npos);
  // The next thread from the second part; the previous thread of that one is thread 1's first part.
  EXPECT_NE(part2.find("<a rel=\"next\" href=\"t5_2.html\">"), std::string::npos);
  EXPECT_NE(Read(room / "t5_2.html").find("<a rel=\"prev\" href=\"t1.html\">"), std::string::npos);
  // The thread index, the month page and the search index lead to the part.
  EXPECT_NE(Read(room / "threads-1.html").find("<a href=\"t1-2.html#m00003\">"), std::string::npos);
  EXPECT_NE(Read(room / "1999-12.html").find("<a href=\"t1-2.html#m00003\">"), std::string::npos);
  std::string search;
  for (const auto& entry : fs::directory_iterator(folder_ / "search")) search += Read(entry.path());
  EXPECT_NE(search.find("r/FTEST-3/t1-2.html#m00003"), std::string::npos);
  EXPECT_EQ(BrokenLinks(room), std::vector<std::string>{});
  // One message a page: every link still resolves.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  options.thread_messages_per_page = 1;
  Write(ThreeThreads(), options);
  EXPECT_TRUE(fs::exists(room / "t1-3.html"));
  EXPECT_EQ(BrokenLinks(room), std::vector<std::string>{});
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
