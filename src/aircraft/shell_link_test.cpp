#include "aircraft/shell_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

// Writes a shortcut byte by byte in the shell link binary format.
class LnkWriter {
 public:
  LnkWriter& U16(uint32_t v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    bytes_.push_back(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  LnkWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  LnkWriter& Bytes(std::string_view b) {
    bytes_.append(b);
    return *this;
  }
  LnkWriter& Zeros(size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  LnkWriter& Header(uint32_t flags) {
    U32(0x4C).Bytes(std::string_view("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
    U32(flags).U32(0x20);   // flags, file attributes
    Zeros(24);              // creation, access, write times
    U32(12345).U32(0).U32(1).U16(0).U16(0).U32(0).U32(0);  // size, icon, show, hot key, reserved
    return *this;
  }
  // An item ID list with one made-up item and its terminator.
  LnkWriter& IdList() {
    U16(20 + 2);
    U16(20).Bytes(std::string_view("\x1f\x50\xe0\x4f\xd0\x20\xea\x3a\x69\x10\xa2\xd8\x08\x00\x2b\x30", 16)).Zeros(2);
    return U16(0);
  }
  // A LinkInfo with a VolumeID and a local base path (ANSI).
  LnkWriter& LinkInfo(std::string_view base, std::string_view suffix = "") {
    const uint32_t volume_size = 0x11;
    const uint32_t base_offset = 0x1C + volume_size;
    const uint32_t suffix_offset = base_offset + static_cast<uint32_t>(base.size()) + 1;
    const uint32_t size = suffix_offset + static_cast<uint32_t>(suffix.size()) + 1;
    U32(size).U32(0x1C).U32(1).U32(0x1C).U32(base_offset).U32(0).U32(suffix_offset);
    U32(volume_size).U32(3).U32(0x12345678).U32(0x10).Zeros(1);
    Bytes(base).Zeros(1).Bytes(suffix).Zeros(1);
    return *this;
  }
  LnkWriter& AnsiString(std::string_view s) { return U16(static_cast<uint32_t>(s.size())).Bytes(s); }
  LnkWriter& UnicodeString(std::u16string_view s) {
    U16(static_cast<uint32_t>(s.size()));
    for (char16_t c : s) U16(c);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

constexpr uint32_t kIdList = 0x01, kLinkInfo = 0x02, kName = 0x04, kRelative = 0x08, kUnicode = 0x80;

std::string LocalLink() {
  return LnkWriter()
      .Header(kIdList | kLinkInfo | kName | kRelative)
      .IdList()
      .LinkInfo("C:\\PROGRA~1\\AirCraft\\AirCraft.exe")
      .AnsiString("AirCraft 97")
      .AnsiString("..\\..\\..\\..\\..\\PROGRA~1\\AirCraft\\AirCraft.exe")
      .bytes();
}

TEST(ShellLinkTest, ReadsLocalPathAndRelativePath) {
  std::optional<ShellLinkPaths> local = ParseShellLink(LocalLink());
  ASSERT_TRUE(local);
  EXPECT_EQ(local->local_path, "C:\\PROGRA~1\\AirCraft\\AirCraft.exe");
  EXPECT_EQ(local->relative_path, "..\\..\\..\\..\\..\\PROGRA~1\\AirCraft\\AirCraft.exe");

  // Base path and suffix together, no ID list.
  std::optional<ShellLinkPaths> suffixed =
      ParseShellLink(LnkWriter().Header(kLinkInfo).LinkInfo("C:\\AC97\\", "AirCraft.exe").bytes());
  ASSERT_TRUE(suffixed);
  EXPECT_EQ(suffixed->local_path, "C:\\AC97\\AirCraft.exe");

  // Only a Unicode relative path, as newer shells write it.
  std::optional<ShellLinkPaths> relative = ParseShellLink(
      LnkWriter().Header(kRelative | kUnicode).UnicodeString(u"..\\AC97\\\u30d5.exe").bytes());
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->local_path, "");
  EXPECT_EQ(relative->relative_path, "..\\AC97\\フ.exe");
}

TEST(ShellLinkTest, GarbageAndCutFilesYieldNothing) {
  const std::string whole = LocalLink();
  // Cut anywhere before the end of the relative path: nothing, and no read
  // beyond the bytes (the sanitizer build checks this).
  for (size_t length = 0; length < whole.size(); ++length) {
    std::string cut = whole.substr(0, length);
    cut.shrink_to_fit();
    EXPECT_FALSE(ParseShellLink(cut)) << length;
  }
  std::string wrong_clsid = whole;
  wrong_clsid[5] = 0x15;
  EXPECT_FALSE(ParseShellLink(wrong_clsid));
  // Sizes and offsets that point outside the file or their block.
  std::string huge_id_list = whole;
  huge_id_list[0x4C] = '\xff';
  huge_id_list[0x4D] = '\xff';
  EXPECT_FALSE(ParseShellLink(huge_id_list));
  std::string bad_offset = LnkWriter().Header(kLinkInfo).LinkInfo("C:\\X").bytes();
  bad_offset[0x4C + 0x10] = '\x7f';  // the local base path offset
  EXPECT_FALSE(ParseShellLink(bad_offset));
  std::string unterminated = LnkWriter().Header(kLinkInfo).LinkInfo("C:\\X").bytes();
  unterminated.back() = 'x';  // the suffix loses its terminator
  EXPECT_FALSE(ParseShellLink(unterminated));

  std::mt19937 random(7566);
  for (int round = 0; round < 2000; ++round) {
    std::string noise = whole;
    for (int flips = 0; flips < 4; ++flips) noise[random() % noise.size()] = static_cast<char>(random());
    ParseShellLink(noise);  // anything may come out, but nothing may break
    std::string junk(random() % 200, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    EXPECT_FALSE(ParseShellLink(junk));
  }
}

TEST(ShellLinkTest, ResolverReadsTheFileThroughTheDriveMapping) {
  testing_support::TemporaryFolder tree;
  tree.Link("prefix/dosdevices/c:", "../drive_c");
  tree.Write("prefix/drive_c/users/taro/Start Menu/Programs/AirCraft 97/AirCraft 97.lnk", LocalLink());
  tree.Write("prefix/drive_c/users/taro/Start Menu/Programs/Rel.lnk",
             LnkWriter().Header(kRelative).AnsiString("..\\AC97\\AirCraft.exe").bytes());
  tree.Write("prefix/drive_c/users/taro/Start Menu/Programs/Junk.lnk", "not a shortcut at all");
  WinePathMapper paths(tree.Path("prefix"));
  ShellLinkFileResolver resolver(paths);
  EXPECT_EQ(resolver.Resolve("C:\\users\\taro\\Start Menu\\Programs\\AirCraft 97\\AirCraft 97.lnk"),
            "C:\\PROGRA~1\\AirCraft\\AirCraft.exe");
  EXPECT_EQ(resolver.Resolve("C:\\users\\taro\\Start Menu\\Programs\\Rel.lnk"),
            "C:\\users\\taro\\Start Menu\\Programs\\..\\AC97\\AirCraft.exe");
  EXPECT_EQ(resolver.Resolve("C:\\users\\taro\\Start Menu\\Programs\\Junk.lnk"), "");
  EXPECT_EQ(resolver.Resolve("C:\\users\\taro\\Start Menu\\Programs\\Missing.lnk"), "");
  EXPECT_EQ(resolver.Resolve("Q:\\x.lnk"), "");
}

}  // namespace
}  // namespace fenrik
