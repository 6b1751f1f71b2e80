#include "webarchive/site_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/test_log.h"
#include "webarchive/svg_chart.h"

namespace fenrik::web {
namespace {

namespace fs = std::filesystem;
using testing_support::ForumHeader;
using testing_support::Message;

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

TEST_F(HtmlSiteWriterTest, AddressesComeFromForumRoomAndNumber) {
  Write(ThreeThreads());
  const fs::path room = folder_ / "r" / "FTEST-3";
  const std::string first_page = Read(room / "m0.html");
  for (const char* anchor : {"id=\"m00001\"", "id=\"m00002\"", "id=\"m00003\"", "id=\"m00005\"", "id=\"m00005-2\""})
    EXPECT_NE(first_page.find(anchor), std::string::npos) << anchor;
  EXPECT_NE(Read(room / "m1.html").find("id=\"m00150\""), std::string::npos);
  // Message 2 links the one it answers and its comment.
  const size_t two = first_page.find("id=\"m00002\"");
  const std::string article = first_page.substr(two, first_page.find("</article>", two) - two);
  EXPECT_NE(article.find("<a href=\"m0.html#m00001\">00001</a></dd>"), std::string::npos) << article;
  EXPECT_NE(article.find("<a href=\"m0.html#m00003\">00003</a>"), std::string::npos) << article;
  EXPECT_NE(article.find("<pre class=\"body\">body two\n</pre>"), std::string::npos) << article;
  EXPECT_TRUE(fs::exists(room / "1999-12.html"));
  EXPECT_TRUE(fs::exists(room / "2000-01.html"));
  EXPECT_NE(Read(folder_ / "index.html").find("href=\"r/FTEST-3/index.html\""), std::string::npos);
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
