// FENRIK.INI: defaults, reading, the order and completeness of writing, and
// where the file lives.
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/text_format.h"
#include "testing/faulty_file_system.h"
#include "testing/temporary_folder.h"

using fenrik::IniFile;
using fenrik::ReadSettings;
using fenrik::Settings;
using fenrik::TitleLayout;
using fenrik::WriteSettings;
using fenrik::testing_support::FaultyFileSystem;
using fenrik::testing_support::ReadWhole;

namespace {

// A fixed day, so the default DATE/TO is known: "2026/12/12".
const fenrik::DateTime kToday = *fenrik::DateTime::FromParts(2026, 12, 12);

// What WriteSettings produces in an empty IniFile: sections in writing order, \n line ends, and
// all twenty LOGFILE keys with the unused ones empty.
const char kWrittenFromScratch[] =
    "[POS]\nTOP=169\nLEFT=195\nWIDTH=800\nHEIGHT=560\nMAXIMIZED=1\n"
    "[ENV]\nAC97=/opt/ac97/\nLOGFILE01=/logs/a.log\nLOGFILE02=\nLOGFILE03=\nLOGFILE04=\nLOGFILE05=\n"
    "LOGFILE06=\nLOGFILE07=\nLOGFILE08=\nLOGFILE09=\nLOGFILE10=\nLOGFILE11=\nLOGFILE12=\nLOGFILE13=\n"
    "LOGFILE14=\nLOGFILE15=\nLOGFILE16=\nLOGFILE17=\nLOGFILE18=\nLOGFILE19=\nLOGFILE20=\n"
    "[DATE]\nFROM=1987/04/01\nTO=1999/03/31\n"
    "[NUM]\nFROM=00001\nTO=65000\n"
    "[OPT]\nMODE=1\nKIKAN=2\nDAY=1\nMONTH=0\nHOUR=1\nWEEK=0\nTITLE=1\nTREE=0\n";

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void NoFileReadsAsDefaults() {
    // An empty IniFile stands for a missing file, so every field shows its default.
    Settings settings = ReadSettings(IniFile(), kToday);
    QCOMPARE(settings.top, 0);
    QCOMPARE(settings.left, 0);
    QCOMPARE(settings.width, 0);  // the window's smallest size
    QCOMPARE(settings.height, 0);
    QVERIFY(!settings.maximized);
    QVERIFY(settings.aircraft_folder.empty());
    QVERIFY(settings.log_files.empty());
    QCOMPARE(settings.options.period.Mode, 0);
    QCOMPARE(settings.options.period.DateFrom, std::string("1987/04/01"));
    QCOMPARE(settings.options.period.DateTo, std::string("2026/12/12"));
    QCOMPARE(settings.options.period.NumFrom, std::string("00001"));
    QCOMPARE(settings.options.period.NumTo, std::string("65000"));
    QVERIFY(!settings.options.by_posts);
    QVERIFY(!settings.options.graph_day && !settings.options.graph_month && !settings.options.graph_hour &&
            !settings.options.graph_week);
    QVERIFY(settings.options.title_layout == TitleLayout::kNifty && settings.options.tree_layout == TitleLayout::kNifty);
  }

  void ReadsStoredValues() {
    // Each line checks one reading rule: a lower-case section name, a value that is not a number,
    // a gap in the LOGFILE keys, empty period values, and flag values other than 0 and 1.
    IniFile ini(
        "[pos]\ntop=abc\nleft=-3\n"
        "[ENV]\nAC97=/opt/ac97/\nLOGFILE01=/a.log\nLOGFILE02=\nLOGFILE07=/b.log\n"
        "[DATE]\nFROM=\nTO=1999/03/31\n"
        "[NUM]\nFROM=\nTO=00100\n"
        "[OPT]\nMODE=3\nKIKAN=1\nDAY=2\nMONTH=0\nHOUR=x\nWEEK=1\nTITLE=5\nTREE=0\n");
    Settings settings = ReadSettings(ini, kToday);
    QCOMPARE(settings.top, 0);  // not a number
    QCOMPARE(settings.left, -3);
    QCOMPARE(settings.aircraft_folder, std::string("/opt/ac97/"));
    QCOMPARE(settings.log_files, (std::vector<std::string>{"/a.log", "/b.log"}));
    QCOMPARE(settings.options.period.Mode, 1);  // "KIKAN" is the key read as "Kikan"
    QCOMPARE(settings.options.period.DateFrom, std::string("1987/04/01"));  // empty counts as missing
    QCOMPARE(settings.options.period.DateTo, std::string("1999/03/31"));
    QCOMPARE(settings.options.period.NumFrom, std::string("00001"));
    QCOMPARE(settings.options.period.NumTo, std::string("00100"));
    QVERIFY(settings.options.by_posts);  // any MODE other than 0
    // DAY=2 counts as on; HOUR=x is not a number, so it reads as 0 and counts as off.
    QVERIFY(settings.options.graph_day && !settings.options.graph_month && !settings.options.graph_hour &&
            settings.options.graph_week);
    // TITLE=5 is nonzero, so BrowseMode.
    QVERIFY(settings.options.title_layout == TitleLayout::kBrowse && settings.options.tree_layout == TitleLayout::kNifty);
  }

  void MalformedPeriodValuesAreKeptForTheirUsersToReport() {
    // Period texts are not checked when read: a malformed value reaches the report options as it
    // stands.
    Settings settings = ReadSettings(IniFile("[DATE]\nFROM=abc\n[NUM]\nTO=1x\n"), kToday);
    QCOMPARE(settings.options.period.DateFrom, std::string("abc"));
    QCOMPARE(settings.options.period.NumTo, std::string("1x"));
  }

  // Writing into an empty IniFile shows the order every key is written in, compared against
  // kWrittenFromScratch byte for byte.
  void WritesEveryKeyInOrder() {
    Settings settings;
    settings.top = 169;
    settings.left = 195;
    settings.width = 800;
    settings.height = 560;
    settings.maximized = true;
    settings.aircraft_folder = "/opt/ac97/";
    settings.log_files = {"/logs/a.log"};
    // In the period's field order (Mode, DateFrom, DateTo, NumFrom, NumTo), which the expected
    // KIKAN=2 and the DATE and NUM values match.
    settings.options.period = {2, "1987/04/01", "1999/03/31", "00001", "65000"};
    settings.options.by_posts = true;
    settings.options.graph_day = settings.options.graph_hour = true;
    settings.options.title_layout = TitleLayout::kBrowse;
    IniFile ini;
    WriteSettings(settings, ini);
    QCOMPARE(ini.Text(), std::string(kWrittenFromScratch));
    // And it reads back as it was.
    Settings back = ReadSettings(IniFile(ini.Text()), kToday);
    QCOMPARE(back.options.period.Mode, 2);
    QCOMPARE(back.width, 800);
    QCOMPARE(back.height, 560);
    QVERIFY(back.maximized);
    QCOMPARE(back.log_files, settings.log_files);
    QVERIFY(back.options.by_posts && back.options.graph_day && back.options.graph_hour &&
            back.options.title_layout == TitleLayout::kBrowse && back.options.tree_layout == TitleLayout::kNifty);
  }

  void AShorterListEmptiesTheKeysBeyondIt() {
    Settings twenty;
    for (int i = 1; i <= 20; ++i) twenty.log_files.push_back(fenrik::Format("/logs/%.2d.log", {i}));
    IniFile ini;
    WriteSettings(twenty, ini);
    QCOMPARE(ini.ReadString("ENV", "LOGFILE20", ""), std::string("/logs/20.log"));

    Settings nineteen = twenty;
    nineteen.log_files.pop_back();
    // Writing into the same IniFile replaces values in place; LOGFILE20 is kept as a key with an
    // empty value, which reading then skips.
    WriteSettings(nineteen, ini);
    QCOMPARE(ini.ReadString("ENV", "LOGFILE19", ""), std::string("/logs/19.log"));
    QVERIFY(ini.Read("ENV", "LOGFILE20").has_value());
    QCOMPARE(ini.ReadString("ENV", "LOGFILE20", "x"), std::string());
    QCOMPARE(ReadSettings(ini, kToday).log_files.size(), size_t{19});
  }

  void AtMostTwentyEntriesAreSaved() {
    Settings many;
    for (int i = 1; i <= 25; ++i) many.log_files.push_back(fenrik::Format("/logs/%.2d.log", {i}));
    IniFile ini;
    WriteSettings(many, ini);
    // 25 entries go in, but no LOGFILE21 key is written and twenty come back.
    QVERIFY(!ini.Read("ENV", "LOGFILE21"));
    QCOMPARE(ReadSettings(ini, kToday).log_files.size(), size_t{20});
  }

  void UnknownKeysAndCommentsSurviveASave() {
    IniFile ini("; my notes\n[OPT]\nKikan=1\nColour=blue\n[MINE]\nX=1\n");
    // Only [OPT] exists: KIKAN is written into the Kikan line, MODE and the other new OPT keys
    // follow Colour=blue, and POS, ENV, DATE and NUM are added as new sections at the end.
    WriteSettings(ReadSettings(ini, kToday), ini);
    const std::string text = ini.Text();
    QVERIFY(text.rfind("; my notes\n[OPT]\nKikan=1\nColour=blue\nMODE=0\n", 0) == 0);
    QVERIFY(text.find("[MINE]\nX=1\n") != std::string::npos);
    QVERIFY(text.find("KIKAN") == std::string::npos);  // written where "Kikan" stands
  }

  void SavingKeepsWhatOthersWroteAndNeverClobbersAnUnreadableFile() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("cfg/fenrik/FENRIK.INI").toStdString();
    Settings settings = fenrik::LoadSettings(path, kToday);  // no file: defaults
    QCOMPARE(settings.options.period.DateTo, std::string("2026/12/12"));
    settings.top = 7;
    fenrik::SaveSettings(path, settings);  // creates the folders
    // The saved file reads back with the new TOP, so the folders and the file were made.
    QCOMPARE(fenrik::LoadSettings(path, kToday).top, 7);
    {
      // Another program's section, with \r\n line ends, is appended between two saves; the second
      // save must keep it beside the new TOP.
      QFile file(QString::fromStdString(path));
      QVERIFY(file.open(QIODevice::Append));
      file.write("[MINE]\r\nX=1\r\n");
    }
    settings.top = 8;
    fenrik::SaveSettings(path, settings);
    IniFile back = IniFile::Load(path);
    // TOP was replaced in the file as it stood after the append, and [MINE] X survived.
    QCOMPARE(back.ReadInteger("POS", "TOP", 0), 8);
    QCOMPARE(back.ReadInteger("MINE", "X", 0), 1);

    // A file that cannot be read (no read permission, whoever runs the test)
    // is never written over.
    const std::string before = ReadWhole(path);
    // The open call fails with EACCES through the injected file system, so file permissions play
    // no part.
    FaultyFileSystem unreadable(FaultyFileSystem::Call::kOpen, EACCES);
    QVERIFY_THROWS_EXCEPTION(fenrik::FenrikError, fenrik::SaveSettings(path, settings, unreadable));
    QVERIFY_THROWS_EXCEPTION(fenrik::FenrikError, IniFile::Load(path, unreadable));
    // One failure per call: SaveSettings stopped at its own load before writing, and the direct
    // Load failed likewise.
    QCOMPARE(unreadable.failures(), 2);
    QCOMPARE(ReadWhole(path), before);
  }

  // fault picks one of the three FaultyFileSystem factories below: 0, 1 or 2.
  void AFailedWriteLeavesTheFileAsItWas_data() {
    QTest::addColumn<int>("fault");
    QTest::newRow("disk full") << 0;
    QTest::newRow("permission denied") << 1;
    QTest::newRow("rename failed") << 2;
  }

  // The message names the file, the file keeps its bytes and no temporary
  // file is left beside it.
  void AFailedWriteLeavesTheFileAsItWas() {
    QFETCH(int, fault);
    FaultyFileSystem fs = fault == 0   ? FaultyFileSystem::DiskFull()
                          : fault == 1 ? FaultyFileSystem::PermissionDenied()
                                       : FaultyFileSystem::RenameFailed();
    QTemporaryDir dir;
    const std::string path = dir.filePath("FENRIK.INI").toStdString();
    const std::string old_content = "[POS]\r\nTOP=30\r\n";
    {
      QFile file(QString::fromStdString(path));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(old_content.c_str());
    }
    Settings settings;
    settings.top = 8;
    try {
      fenrik::SaveSettings(path, settings, fs);
      QFAIL("no error");
    } catch (const fenrik::FenrikError& error) {
      // Error messages are CP932, so this one is converted before comparing; all three faults give
      // this same text, carrying the full path.
      QCOMPARE(QString::fromStdString(fenrik::Cp932ToUtf8(error.message())),
               QStringLiteral("ﾌｧｲﾙ %1 を作成できません").arg(QString::fromStdString(path)));
    }
    // The injected fault was hit exactly once.
    QCOMPARE(fs.failures(), 1);
    QCOMPARE(ReadWhole(path), old_content);
    // Hidden is included so a dot-named temporary file would also be listed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"FENRIK.INI"});
  }

  void WindowPositionChecks_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("checked_top");
    QTest::addColumn<int>("checked_left");
    // Screen 1024 x 768, window 640 wide.
    QTest::newRow("origin fits") << 0 << 0 << 0 << 0;
    QTest::newRow("inside") << 169 << 195 << 169 << 195;
    // 768 equals the screen height and stays: only a top greater than the height is replaced.
    QTest::newRow("top at the screen height") << 768 << 10 << 768 << 10;
    QTest::newRow("top below the screen") << 769 << 10 << 50 << 10;
    QTest::newRow("negative top") << -1 << 10 << 50 << 10;
    // 1024 - 640 = 384 is the largest left that stays.
    QTest::newRow("left at the limit") << 10 << 384 << 10 << 384;
    QTest::newRow("left beyond") << 10 << 385 << 10 << 50;
    QTest::newRow("negative left") << 10 << -20 << 10 << 50;
  }
  void WindowPositionChecks() {
    QFETCH(int, top);
    QFETCH(int, left);
    auto checked = fenrik::CheckedWindowPosition({top, left}, 1024, 768, 640);
    // QTEST compares against the named column of the current row.
    QTEST(int(checked.top), "checked_top");
    QTEST(int(checked.left), "checked_left");
  }

  void WhereTheFileLives() {
    QTemporaryDir dir;
    const std::string exe_folder = dir.filePath("bin").toStdString();
    // The executable's folder exists without a FENRIK.INI, so the XDG and home rules decide the
    // next five paths.
    QDir().mkpath(dir.filePath("bin"));
    QCOMPARE(fenrik::SettingsFilePath(exe_folder, "/xdg", "/home/u"), std::string("/xdg/fenrik/FENRIK.INI"));
    // A trailing slash on XDG_CONFIG_HOME is not doubled.
    QCOMPARE(fenrik::SettingsFilePath(exe_folder, "/xdg/", "/home/u"), std::string("/xdg/fenrik/FENRIK.INI"));
    QCOMPARE(fenrik::SettingsFilePath(exe_folder, nullptr, "/home/u"),
             std::string("/home/u/.config/fenrik/FENRIK.INI"));
    QCOMPARE(fenrik::SettingsFilePath(exe_folder, "", "/home/u"), std::string("/home/u/.config/fenrik/FENRIK.INI"));
    // A relative XDG_CONFIG_HOME is ignored like an empty or missing one.
    QCOMPARE(fenrik::SettingsFilePath(exe_folder, "relative", "/home/u"),
             std::string("/home/u/.config/fenrik/FENRIK.INI"));
    // A portable copy beside the executable wins.
    QFile portable(dir.filePath("bin/FENRIK.INI"));
    QVERIFY(portable.open(QIODevice::WriteOnly));
    portable.close();
    // The portable file is found now that it exists; exe_folder has no trailing slash, so exactly
    // one is added.
    QCOMPARE(fenrik::SettingsFilePath(exe_folder, "/xdg", "/home/u"), exe_folder + "/FENRIK.INI");
  }
};

QTEST_APPLESS_MAIN(SettingsTest)
#include "settings_test.moc"
