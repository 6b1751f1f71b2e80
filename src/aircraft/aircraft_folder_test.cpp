/*
 * Tests discovery in two layers. The string helpers are checked through case tables.
 * FindAircraftFolder runs against a table-driven registry and shortcut resolver over a temporary
 * Wine-like tree whose dosdevices/c: links to drive_c. The expected native paths start from the
 * canonical drive_c path c_, as the mapped results do. WinePlatform is also run end to end against
 * registry files written into that tree.
 */
#include "aircraft/aircraft_folder.h"

#include <gtest/gtest.h>

#include <map>

#include "aircraft/wine_registry.h"
#include "logmodel/fenrik_error.h"
#include "testing/temporary_folder.h"

namespace fenrik {
namespace {

// The cases cover replacing only the first "AIRCRAFT", a file name that never takes part, lower
// case left untouched, and a path with no folder part giving "".
TEST(AircraftFolderTest, ServerFolderReplacesTheFirstUpperCaseAirCraft) {
  struct Case {
    std::string_view server, folder;
  } cases[] = {
      {"C:\\PROGRA~1\\AIRCRAFT\\AIRCRAFT.EXE", "C:\\PROGRA~1\\AirCraft\\"},
      {"C:\\AIRCRAFT\\AIRCRAFT\\AIRCRAFT.EXE", "C:\\AirCraft\\AIRCRAFT\\"},
      {"C:\\AC97\\AIRCRAFT.EXE", "C:\\AC97\\"},  // the file name never takes part
      {"C:\\aircraft\\AirCraft.exe", "C:\\aircraft\\"},
      {"AIRCRAFT.EXE", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerFolder(c.server), c.folder) << c.server;
}

TEST(AircraftFolderTest, InstallRecordNameAndLine) {
  // Ten characters of "unvise.exe" and three more are skipped.
  EXPECT_EQ(InstallRecordPath("C:\\WINDOWS\\unvise.exe /LC:\\PROGRA~1\\AirCraft\\INSTALL.LOG"),
            "C:\\PROGRA~1\\AirCraft\\INSTALL.LOG");
  // Here the three skipped characters are " /L", so the path keeps its leading space.
  EXPECT_EQ(InstallRecordPath("unvise.exe /L C:\\X.LOG"), " C:\\X.LOG");
  EXPECT_EQ(InstallRecordPath("C:\\WINDOWS\\UNVISE.EXE /L C:\\X.LOG"), "");  // exact case only
  // Nothing follows the skipped characters, so there is no record.
  EXPECT_EQ(InstallRecordPath("unvise.exe /L"), "");
  // The "File1=" line lacks "\AirCraft.exe"; the first "0=" line with it wins and the D: line is
  // ignored.
  EXPECT_EQ(FolderFromInstallRecord("Language=0\r\n"
                                    "File1=C:\\PROGRA~1\\AirCraft\\README.TXT\r\n"
                                    "0=C:\\AC97\\AirCraft.exe\r\n"
                                    "0=D:\\OTHER\\AirCraft.exe\r\n"),
            "C:\\AC97\\");
  // "\AIRCRAFT.EXE" fails the case-sensitive search, and the "1=" line holds no "0=".
  EXPECT_EQ(FolderFromInstallRecord("0=C:\\AC97\\AIRCRAFT.EXE\n1=C:\\AC97\\AirCraft.exe\n"), "");
}

TEST(AircraftFolderTest, CommonLogFolderFromGlobalDat) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes, path;
  } cases[] = {
      {"\x01\x02\x0b" "C:\\AC97\\LOG" "rest"s, "C:\\AC97\\LOG\\"},
      {"\x01\x02\x0c" "C:\\AC97\\LOG\\" "rest"s, "C:\\AC97\\LOG\\"},  // separator already there
      {"\x01\x02\x00" "C:\\AC97\\LOG\\"s, ""},                        // N = 0
      {"\x01\x02\x0c" "C:\\AC\0\\LOG\\"s, "C:\\AC\\"},                 // ends at a 0 byte
      {"\x01\x02\x40" "C:\\LOG"s, "C:\\LOG\\"},                       // file shorter than N
      {"\x01\x02"s, ""},
      {""s, ""},
      {"\x01\x02\x0a" "C:\\ログ"s, "C:\\ログ\\"},
  };
  // Each case traces byte 2 as N: 0x0b = 11 and 0x0c = 12 match the path lengths, while 0x40 asks
  // for more bytes than the file holds. Text bytes are copied unchanged.
  for (const Case& c : cases) EXPECT_EQ(CommonLogFolderFromGlobalDat(c.bytes), c.path);
}

// A registry answered from a table, counting every question.
class TableRegistry : public Registry {
 public:
  // root is stored as its integer value, so different roots never collide.
  std::map<std::string, std::string> values;  // "root|key|name" -> value
  mutable int questions = 0;
  // A key exists exactly when some stored value lies under it; a key without values reads as
  // missing.
  bool KeyExists(RegistryRoot root, std::string_view key) const override {
    ++questions;
    const std::string prefix = std::to_string(static_cast<int>(root)) + "|" + std::string(key) + "|";
    for (const auto& entry : values)
      if (entry.first.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::optional<std::string> ReadString(RegistryRoot root, std::string_view key,
                                        std::string_view name) const override {
    ++questions;
    auto it = values.find(Key(root, key, name));
    // A missing name gives nullopt, so callers take their missing-value path.
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  static std::string Key(RegistryRoot root, std::string_view key, std::string_view name) {
    return std::to_string(static_cast<int>(root)) + "|" + std::string(key) + "|" + std::string(name);
  }
};

// These mirror the key paths the discovery code reads, so a change there must be made here too.
constexpr std::string_view kClsidKey = "AirCraft.Application\\Clsid";
constexpr std::string_view kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AirCraft 97";
constexpr std::string_view kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class FindAircraftFolderTest : public ::testing::Test {
 protected:
  // The relative link makes C: resolve to drive_c. INSTALL.LOG names C:\AC97\AirCraft.exe, so the
  // uninstall source leads to AC97.
  void SetUp() override {
    tree_.Link("prefix/dosdevices/c:", "../drive_c");
    tree_.Folder("prefix/drive_c/Program Files/AirCraft");
    tree_.Folder("prefix/drive_c/AC97");
    tree_.Folder("prefix/drive_c/Shortcut Target");
    tree_.Write("prefix/drive_c/AC97/INSTALL.LOG", "Title=AirCraft 97\r\n0=C:\\AC97\\AirCraft.exe\r\n");
    c_ = std::filesystem::canonical(tree_.Path("prefix/drive_c")).string();
  }
  void RegisterServer(std::string_view server) {
    // The fixed CLSID "{C}" ties the ProgID entry to its LocalServer32 entry.
    registry_.values[TableRegistry::Key(RegistryRoot::kClassesRoot, kClsidKey, "")] = "{C}";
    registry_.values[TableRegistry::Key(RegistryRoot::kClassesRoot, "CLSID\\{C}\\LocalServer32", "")] = server;
  }
  void RegisterUninstall(std::string_view command) {
    registry_.values[TableRegistry::Key(RegistryRoot::kLocalMachine, kUninstallKey, "UninstallString")] = command;
  }
  void RegisterShortcut(std::string_view programs, std::string_view target) {
    // The shortcut is stored under the .lnk path the code builds from "C:\Start\Programs", so
    // programs must be that folder, with or without a trailing backslash.
    registry_.values[TableRegistry::Key(RegistryRoot::kCurrentUser, kShellFolders, "Programs")] = programs;
    shortcuts_.targets["C:\\Start\\Programs\\AirCraft 97\\AirCraft 97.lnk"] = target;
  }
  std::string Find() {
    // A fresh mapper per call lets each Find see everything registered so far.
    WinePathMapper paths(tree_.Path("prefix"));
    return FindAircraftFolder({registry_, paths, shortcuts_});
  }

  struct TableShortcuts : ShortcutResolver {
    // std::less<> lets find take the string_view that Resolve receives.
    std::map<std::string, std::string, std::less<>> targets;
    std::string Resolve(std::string_view lnk) const override {
      auto it = targets.find(lnk);
      return it == targets.end() ? std::string() : it->second;
    }
  };
  testing_support::TemporaryFolder tree_;
  TableRegistry registry_;
  TableShortcuts shortcuts_;
  std::string c_;
};

// Each registration adds a source that ranks above the ones already present, so the answer moves
// to it.
TEST_F(FindAircraftFolderTest, SourcesAreTriedInOrder) {
  EXPECT_EQ(Find(), "");
  RegisterShortcut("C:\\Start\\Programs", "C:\\Shortcut Target\\AirCraft.exe");
  EXPECT_EQ(Find(), c_ + "/Shortcut Target/");
  RegisterUninstall("C:\\WINDOWS\\unvise.exe /LC:\\AC97\\INSTALL.LOG");
  EXPECT_EQ(Find(), c_ + "/AC97/");
  RegisterServer("C:\\PROGRA~1\\AIRCRAFT\\AIRCRAFT.EXE");
  // "PROGRA~1" is a short name Wine's drive does not hold: kept as written.
  EXPECT_EQ(Find(), c_ + "/PROGRA~1/AirCraft/");
  // The server value is overwritten; the mapper matches "PROGRAM FILES" to the drive's "Program
  // Files" folder.
  RegisterServer("C:\\PROGRAM FILES\\AIRCRAFT\\AIRCRAFT.EXE");
  EXPECT_EQ(Find(), c_ + "/Program Files/AirCraft/");
}

TEST_F(FindAircraftFolderTest, SourcesThatGiveNothingAreSkipped) {
  // The shortcut still works with the separator already present, while the uninstall and
  // automation sources each give nothing.
  RegisterShortcut("C:\\Start\\Programs\\", "C:\\Shortcut Target\\AirCraft.exe");  // "\" already there
  RegisterUninstall("C:\\WINDOWS\\uninst.exe C:\\AC97\\INSTALL.LOG");                 // no "unvise.exe"
  registry_.values[TableRegistry::Key(RegistryRoot::kClassesRoot, kClsidKey, "")] = "";  // empty CLSID
  EXPECT_EQ(Find(), c_ + "/Shortcut Target/");
  // The server's drive does not map, so the shortcut still wins.
  RegisterServer("E:\\AIRCRAFT\\AIRCRAFT.EXE");  // a drive this prefix does not have
  EXPECT_EQ(Find(), c_ + "/Shortcut Target/");
  shortcuts_.targets.clear();
  EXPECT_EQ(Find(), "");
}

TEST_F(FindAircraftFolderTest, UnreadableInstallRecordEndsWithTheOpenMessage) {
  // The record is named but does not exist, so discovery throws instead of trying the shortcut.
  RegisterUninstall("C:\\WINDOWS\\unvise.exe /LC:\\AC97\\GONE.LOG");
  try {
    Find();
    FAIL() << "no error";
  } catch (const FenrikError& error) {
    EXPECT_EQ(error.message(), "ﾌｧｲﾙ C:\\AC97\\GONE.LOG は開けません");
  }
}

TEST_F(FindAircraftFolderTest, WholeWinePrefix) {
  // Wine's registry format doubles each backslash. The unreadable user.reg only disables the
  // shortcut source.
  tree_.Write("prefix/system.reg",
              "WINE REGISTRY Version 2\n"
              "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\AirCraft 97] 1\n"
              "\"UninstallString\"=\"C:\\\\WINDOWS\\\\unvise.exe /LC:\\\\AC97\\\\INSTALL.LOG\"\n");
  tree_.Write("prefix/user.reg", "\x01\x02garbage[[[\"\n");
  WinePlatform wine(tree_.Path("prefix"));
  EXPECT_EQ(FindAircraftFolder(wine.platform()), c_ + "/AC97/");
  // A prefix folder that does not exist yields no folder and throws nothing.
  WinePlatform empty(tree_.Path("no-prefix"));
  EXPECT_EQ(FindAircraftFolder(empty.platform()), "");
}

TEST(ReadCommonLogFolderTest, GlobalDatBesideTheFolderText) {
  testing_support::TemporaryFolder tree;
  tree.Link("prefix/dosdevices/c:", "../drive_c");
  tree.Folder("prefix/drive_c/AC97/LOG");
  const std::string install = tree.Path("prefix/drive_c/AC97/");
  // 14 bytes are the 3-byte header plus the 11-byte path, and the upper-case file name is found
  // ignoring case.
  tree.Write("prefix/drive_c/AC97/GLOBAL.DAT", std::string("\x01\x02\x0b" "C:\\AC97\\LOG", 14));
  WinePathMapper paths(tree.Path("prefix"));
  const std::string c = std::filesystem::canonical(tree.Path("prefix/drive_c")).string();

  CommonLogFolder found = ReadCommonLogFolder(install, paths);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.folder, c + "/AC97/LOG/");
  // The folder text is used as given: without its separator Global.Dat is not beside it.
  EXPECT_FALSE(ReadCommonLogFolder(install.substr(0, install.size() - 1), paths).found);
  EXPECT_FALSE(ReadCommonLogFolder("", paths).found);

  // N = 0: the file is found but holds no folder.
  tree.Write("prefix/drive_c/AC97/GLOBAL.DAT", std::string("\x01\x02\x00", 3));
  found = ReadCommonLogFolder(install, paths);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.folder, "");
}

}  // namespace
}  // namespace fenrik
