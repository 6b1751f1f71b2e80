/*
 * Tests path splitting and Wine drive mapping. The first test checks FolderPart and WithBackslash
 * on Windows paths, drive-relative paths and native paths. The fixture builds a small Wine prefix
 * in a temporary folder: dosdevices/c: is a relative link and dosdevices/d: an absolute one. The
 * mapper tests then compare ToNative and FindFileIgnoringCase against the canonical folders those
 * links reach.
 */
#include "aircraft/windows_path.h"

#include <gtest/gtest.h>

#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

// "C:AirCraft.exe" ends its folder part at the drive colon, and a path with no separator at all
// has an empty folder part.
TEST(WindowsPathTest, FolderPartAndTrailingSeparator) {
  struct Case {
    std::string_view path, folder;
  } cases[] = {
      {"C:\\PROGRA~1\\AIRCRAFT\\AIRCRAFT.EXE", "C:\\PROGRA~1\\AIRCRAFT\\"},
      {"C:AirCraft.exe", "C:"},
      {"AirCraft.exe", ""},
      {"C:\\AC97\\", "C:\\AC97\\"},
      {"/home/taro/ac97/AirCraft.exe", "/home/taro/ac97/"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
  EXPECT_EQ(WithBackslash(""), "");
  EXPECT_EQ(WithBackslash("C:\\AC97"), "C:\\AC97\\");
  EXPECT_EQ(WithBackslash("C:\\AC97\\"), "C:\\AC97\\");
  // A bare drive gets a backslash too, so "C:" becomes the drive's root folder rather than a
  // drive-relative path.
  EXPECT_EQ(WithBackslash("C:"), "C:\\");
  EXPECT_EQ(WithBackslash("/home/taro/ac97"), "/home/taro/ac97/");
}

class WinePathMapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Folder("prefix/drive_c/Program Files/AirCraft/LOG");
    tree_.Write("prefix/drive_c/Program Files/AirCraft/Global.Dat", "x");
    tree_.Folder("prefix/drive_c/\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xab\xe3\x83\x80");  // "フォルダ" in UTF-8
    tree_.Folder("elsewhere/logs");
    // The target is relative, so it is resolved against prefix/dosdevices; this checks that a
    // relative link is followed like an absolute one.
    tree_.Link("prefix/dosdevices/c:", "../drive_c");
    tree_.Link("prefix/dosdevices/d:", tree_.Path("elsewhere"));
    // The expected roots are canonical, so ToNative must return the folder the link reaches, with
    // any links in the temporary folder's own path resolved too.
    root_c_ = std::filesystem::canonical(tree_.Path("prefix/drive_c")).string();
    root_d_ = std::filesystem::canonical(tree_.Path("elsewhere")).string();
  }
  testing_support::TemporaryFolder tree_;
  std::string root_c_, root_d_;
};

// Existing parts come back in their on-disk case, missing parts ("New\Sub") as written, and a
// trailing separator survives.
TEST_F(WinePathMapperTest, DriveLettersFollowDosdevices) {
  WinePathMapper paths(tree_.Path("prefix"));
  struct Case {
    std::string_view windows;
    std::string native;
  } cases[] = {
      {"C:\\Program Files\\AirCraft\\", root_c_ + "/Program Files/AirCraft/"},
      {"c:\\PROGRAM FILES\\AIRCRAFT\\GLOBAL.DAT", root_c_ + "/Program Files/AirCraft/Global.Dat"},
      {"C:\\Program Files\\AirCraft\\New\\Sub\\", root_c_ + "/Program Files/AirCraft/New/Sub/"},
      {"C:\\フォルダ", root_c_ + "/\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xab\xe3\x83\x80"},  // CP932 in, UTF-8 out
      {"D:\\LOGS\\", root_d_ + "/logs/"},
      {"C:\\", root_c_ + "/"},
      {"E:\\AC97\\", ""},           // no such drive
      {"\\\\server\\share\\", ""},  // network paths name nothing here
      {"/already/native/", "/already/native/"},
      {"", ""},
      {"AirCraft 97\\AirCraft 97.lnk", "AirCraft 97/AirCraft 97.lnk"},
  };
  for (const Case& c : cases) EXPECT_EQ(paths.ToNative(c.windows), c.native) << c.windows;
  // A prefix without a dosdevices folder has no drives, so even "C:\" names nothing.
  EXPECT_EQ(WinePathMapper(tree_.Path("no-prefix")).ToNative("C:\\"), "");
}

// An existing exact name is returned as is; a different case finds the real entry; a missing file
// or folder gives an empty string.
TEST_F(WinePathMapperTest, FindFileIgnoringCase) {
  const std::string folder = tree_.Path("prefix/drive_c/Program Files/AirCraft/");
  EXPECT_EQ(FindFileIgnoringCase(folder + "Global.Dat"), folder + "Global.Dat");
  EXPECT_EQ(FindFileIgnoringCase(folder + "GLOBAL.DAT"), folder + "Global.Dat");
  EXPECT_EQ(FindFileIgnoringCase(folder + "FLIST.DAT"), "");
  EXPECT_EQ(FindFileIgnoringCase(tree_.Path("nowhere/x")), "");
}

}  // namespace
}  // namespace fenrik

namespace fenrik {
namespace {

// FolderPart and WithBackslash must step over two-byte characters instead of treating every 0x5C
// byte as a "\".
TEST(WindowsPathTest, SecondBytesOfDoubleByteCharactersAreNoSeparators) {
  // "ソ" and "表" end in 0x5C in CP932.
  EXPECT_EQ(FolderPart("C:\\ソ\\表"), "C:\\ソ\\");
  EXPECT_EQ(FolderPart("C:\\表"), "C:\\");
  EXPECT_EQ(WithBackslash("C:\\ソ"), "C:\\ソ\\");
  EXPECT_EQ(WithBackslash("C:\\ソ\\"), "C:\\ソ\\");
}

}  // namespace
}  // namespace fenrik
