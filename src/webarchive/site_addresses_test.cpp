#include "webarchive/site_addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/test_log.h"

namespace fenrik::web {
namespace {

using testing_support::ForumHeader;
using testing_support::Message;

// A room's folder comes from its forum and room number alone: bytes that
// are no letter, digit, '_' or '-' are written as ~xx, a name is cut to 96
// bytes, a name taken already gets -2, -3 ..., and the room without a forum
// header is named after its log's place.
TEST(SiteAddressesTest, RoomFoldersComeFromForumAndRoom) {
  const std::string body = Message(1, "XYZ12345", "ぽち", "題名", "98/04/01 12:34") + "本文\r\n";
  const std::string long_forum(120, 'F');
  const Archive archive = OpenArchiveFromTexts(
      {{"a.log", ForumHeader("FSAMPLE", 3, "雑談", "98/04/01") + body},
       {"b.log", ForumHeader("F.X/Y", 12, "記号", "98/04/01") + body},
       {"c.log", ForumHeader(long_forum, 1, "長い", "98/04/01") + body + ForumHeader(long_forum, 2, "長い", "98/04/01") +
                     body},
       {"d.log", body}},
      {});
  std::vector<std::pair<std::string, std::string>> folders;  // forum, folder
  const std::vector<std::string> names = RoomFolders(archive);
  ASSERT_EQ(names.size(), archive.rooms().size());
  for (size_t r = 0; r < names.size(); ++r) folders.emplace_back(archive.rooms()[r].forum, names[r]);
  const std::string cut = "r/" + long_forum.substr(0, 96);
  EXPECT_EQ(folders, (std::vector<std::pair<std::string, std::string>>{{"F.X/Y", "r/F~2eX~2fY-12"},
                                                                       {long_forum, cut},
                                                                       {long_forum, cut + "-2"},
                                                                       {"FSAMPLE", "r/FSAMPLE-3"},
                                                                       {"", "r/log3"}}));
}

TEST(SiteAddressesTest, PagesAndAnchorsFromNumbers) {
  EXPECT_EQ(Number5(12), "00012");
  EXPECT_EQ(MessageAnchor(12, 1), "m00012");
  EXPECT_EQ(MessageAnchor(12, 3), "m00012-3");
  EXPECT_EQ(ThreadPage(5, 1, 0), "t5.html");
  EXPECT_EQ(ThreadPage(5, 2, 0), "t5_2.html");
  EXPECT_EQ(ThreadPage(5, 2, 2), "t5_2-3.html");
  EXPECT_EQ(ThreadPage(-1, 1, 0), "t0.html");
  EXPECT_EQ(ThreadIndexPage(0), "threads-1.html");
  EXPECT_EQ(MonthPage(*DateTime::FromParts(1998, 4, 1)), "1998-04.html");
}

}  // namespace
}  // namespace fenrik::web
