/*
 * Tests the Wine registry reader against hand-written system.reg and user.reg texts. First, one
 * file's escapes, case folding and CP932 results are checked. Next, WineRegistry's root merging
 * and Wow6432Node fallback are checked over files written into temporary prefixes. Last come
 * missing prefixes, files and values, every cut-off prefix of a valid file, fixed broken texts and
 * random text built from the parser's special characters.
 */
#include "aircraft/wine_registry.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

// A system.reg as Wine writes it: heading, comments, #time lines, doubled
// backslashes, escaped quotes, \x escapes for characters beyond ASCII.
constexpr std::string_view kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Classes\\\\AirCraft.Application\\\\Clsid] 1600000000\n"
    "#time=1d6a1b2c3d4e5f6\n"
    "@=\"{11111111-2222-3333-4444-555555555555}\"\n"
    "\n"
    "[Software\\\\Classes\\\\CLSID\\\\{11111111-2222-3333-4444-555555555555}\\\\LocalServer32] 1600000000\n"
    "@=\"C:\\\\PROGRA~1\\\\AIRCRAFT\\\\AIRCRAFT.EXE\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\AirCraft 97] 1600000000\n"
    "\"DisplayName\"=\"AirCraft 97 \\\"Pro\\\"\"\n"
    "\"Folder\"=\"C:\\\\\\x30d5\\x30a9\\x30eb\\x30c0\"\n"
    "\"Raw\"=\"\xe3\x83\x95\"\n"
    "\"Binary\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
    "  17,18,19,1a\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\AirCraft\"\n"
    "\"Count\"=dword:00000001\n"
    "\"UninstallString\"=\"C:\\\\WINDOWS\\\\unvise.exe /L C:\\\\PROGRA~1\\\\AirCraft\\\\INSTALL.LOG\"\n"
    "\"Tabbed\"=\"a\\tb\\101\"\n";

// The user file registers the same Clsid key as the system file with another default value, which
// lets the tests check which file wins. Shell Folders appears only here.
constexpr std::string_view kUserReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "[Software\\\\Classes\\\\AirCraft.Application\\\\Clsid] 1600000000\n"
    "@=\"{AAAAAAAA-0000-0000-0000-000000000000}\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1600000000\n"
    "\"Programs\"=\"C:\\\\users\\\\taro\\\\Start Menu\\\\Programs\"\n";

// "Binary" runs onto a second line through a trailing backslash. "Expand", which follows, is still
// found, so the continuation line was skipped rather than misread.
TEST(WineRegistryFileTest, ReadsStringValuesWithWineEscapes) {
  WineRegistryFile file = WineRegistryFile::Parse(kSystemReg);
  const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AirCraft 97";
  struct Case {
    std::string name;
    std::optional<std::string> value;
  } cases[] = {
      {"DisplayName", "AirCraft 97 \"Pro\""},
      {"displayname", "AirCraft 97 \"Pro\""},  // names are matched without regard to case
      {"Folder", "C:\\フォルダ"},              // CP932, as the ANSI functions give it
      {"Raw", "フ"},                           // UTF-8 written as it is
      {"Expand", "%ProgramFiles%\\AirCraft"},
      {"Tabbed", "a\tbA"},
      {"UninstallString", "C:\\WINDOWS\\unvise.exe /L C:\\PROGRA~1\\AirCraft\\INSTALL.LOG"},
      {"Binary", std::nullopt},  // not strings
      {"Count", std::nullopt},
      {"Missing", std::nullopt},
  };
  // Each failure message names the value being checked.
  for (const Case& c : cases) EXPECT_EQ(file.Value(uninstall, c.name), c.value) << c.name;
  // Key paths are folded as well as value names.
  EXPECT_TRUE(file.HasKey("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\AIRCRAFT 97"));
  EXPECT_EQ(file.Value("software\\classes\\aircraft.application\\clsid", ""),
            "{11111111-2222-3333-4444-555555555555}");
  // Wine writes no section for "Software\Microsoft", so that key does not exist here even though
  // keys below it do.
  EXPECT_FALSE(file.HasKey("Software\\Microsoft"));  // only keys with a section of their own
}

class WineRegistryTest : public ::testing::Test {
 protected:
  // Both files go into one prefix folder, which WineRegistry reads as system.reg and user.reg.
  void SetUp() override {
    tree_.Write("prefix/system.reg", kSystemReg);
    tree_.Write("prefix/user.reg", kUserReg);
  }
  testing_support::TemporaryFolder tree_;
};

TEST_F(WineRegistryTest, ClassesRootMergesUserBeforeMachine) {
  WineRegistry registry(tree_.Path("prefix"));
  // The user's registration hides the machine's...
  EXPECT_EQ(registry.ReadString(RegistryRoot::kClassesRoot, "AirCraft.Application\\Clsid", ""),
            "{AAAAAAAA-0000-0000-0000-000000000000}");
  // ...and what only the machine has is still found.
  EXPECT_EQ(registry.ReadString(RegistryRoot::kClassesRoot,
                                "CLSID\\{11111111-2222-3333-4444-555555555555}\\LocalServer32", ""),
            "C:\\PROGRA~1\\AIRCRAFT\\AIRCRAFT.EXE");
  EXPECT_TRUE(registry.KeyExists(RegistryRoot::kCurrentUser,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
  // Values come from user.reg when the root is the current user.
  EXPECT_EQ(registry.ReadString(RegistryRoot::kCurrentUser,
                                "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs"),
            "C:\\users\\taro\\Start Menu\\Programs");
  // Each root reads its own file only.
  EXPECT_FALSE(registry.KeyExists(RegistryRoot::kLocalMachine,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
  // The uninstall key lives only in system.reg, and the current-user root never reads that file.
  EXPECT_FALSE(registry.ReadString(RegistryRoot::kCurrentUser,
                                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AirCraft 97",
                                   "UninstallString"));
}

// This 64-bit file holds both keys only under Wow6432Node. The queries name them without it.
TEST_F(WineRegistryTest, ThirtyTwoBitViewOfASixtyFourBitPrefixIsFound) {
  tree_.Write("wow/system.reg",
              "WINE REGISTRY Version 2\n#arch=win64\n"
              "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\AirCraft 97]\n"
              "\"UninstallString\"=\"x\"\n"
              "[Software\\\\Classes\\\\Wow6432Node\\\\CLSID\\\\{X}\\\\LocalServer32]\n"
              "@=\"y\"\n");
  WineRegistry registry(tree_.Path("wow"));
  // The upper-case "SOFTWARE" is still redirected, because the prefix test is made on folded text.
  EXPECT_EQ(registry.ReadString(RegistryRoot::kLocalMachine,
                                "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AirCraft 97",
                                "UninstallString"),
            "x");
  // The Classes root falls back to Software\Classes\Wow6432Node.
  EXPECT_EQ(registry.ReadString(RegistryRoot::kClassesRoot, "CLSID\\{X}\\LocalServer32", ""), "y");
}

TEST_F(WineRegistryTest, MissingPrefixFileKeyOrValueYieldsNothing) {
  // A folder without registry files gives empty registries, not an error.
  WineRegistry no_prefix(tree_.Path("nowhere"));
  EXPECT_FALSE(no_prefix.KeyExists(RegistryRoot::kClassesRoot, "AirCraft.Application\\Clsid"));
  EXPECT_FALSE(no_prefix.ReadString(RegistryRoot::kClassesRoot, "AirCraft.Application\\Clsid", ""));
  // Braces make this an object; with parentheses the line would declare a function.
  WineRegistry empty_prefix{std::string()};
  EXPECT_FALSE(empty_prefix.ReadString(RegistryRoot::kCurrentUser, "Software", ""));

  tree_.Write("only-user/user.reg", kUserReg);  // no system.reg
  WineRegistry only_user(tree_.Path("only-user"));
  // With no system.reg, keys registered only on the machine are gone, while the user's own Clsid
  // is still found.
  EXPECT_FALSE(only_user.ReadString(RegistryRoot::kClassesRoot,
                                    "CLSID\\{11111111-2222-3333-4444-555555555555}\\LocalServer32", ""));
  EXPECT_TRUE(only_user.ReadString(RegistryRoot::kClassesRoot, "AirCraft.Application\\Clsid", ""));

  WineRegistry registry(tree_.Path("prefix"));
  EXPECT_FALSE(registry.ReadString(RegistryRoot::kClassesRoot, "No.Such.Key", ""));
  // An existing key without the named value gives nothing.
  EXPECT_FALSE(registry.ReadString(RegistryRoot::kClassesRoot, "AirCraft.Application\\Clsid", "NoValue"));
}

TEST(WineRegistryFileTest, GarbageAndCutFilesYieldNothingAndDoNotCrash) {
  // Every prefix of a valid file: what is complete is read, nothing else.
  for (size_t length = 0; length <= kSystemReg.size(); ++length) {
    WineRegistryFile file = WineRegistryFile::Parse(kSystemReg.substr(0, length));
    auto value = file.Value("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AirCraft 97", "DisplayName");
    if (value) {
      EXPECT_EQ(*value, "AirCraft 97 \"Pro\"");
    }
  }
  // No text here defines key "b". The cases exercise unfinished headers, names, escapes and
  // continuations, and each must parse without crashing.
  const std::string_view broken[] = {
      "[", "[\\", "\"", "\"\\", "@", "@=", "@=\"", "@=\"\\x", "[a]\n@=\"\\", "[a]\n\"n\"=\"v", "[a]\n\"n=\"v\"",
      "[a]\n\"n\"=hex:01,\\", "[a\n@=\"v\"", "\xff\xfe[\x00]", "[a]\n@=\"\xe3\x83\"", "[a]\n@=\"\\777\\xffff\"",
  };
  for (std::string_view text : broken) {
    WineRegistryFile file = WineRegistryFile::Parse(text);
    EXPECT_FALSE(file.Value("b", "")) << text;
  }
  // A header without "]" creates no key, and the value after it is dropped.
  EXPECT_FALSE(WineRegistryFile::Parse("[a\n@=\"v\"").HasKey("a"));
  // The fixed seed makes every run use the same texts.
  std::mt19937 random(7566);
  for (int round = 0; round < 500; ++round) {
    // Lengths run from 0 to 511.
    std::string text(random() % 512, '\0');
    // The twelve characters are the ones the parser reacts to, plus two high bytes. The index
    // never reaches the literal's terminating NUL.
    for (char& c : text) c = "[]\"\\@=x:\n \x81\xe3"[random() % 12];
    WineRegistryFile::Parse(text).Value("a", "");
  }
}

}  // namespace
}  // namespace fenrik
