// The INI layer: reading like the Windows profile functions, writing in place
// or at the end of the section, everything else kept byte for byte.
#include "settings/ini_file.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>

#include "logmodel/fenrik_error.h"

using fenrik::IniFile;

namespace {

// Reads the whole file as raw bytes; binary mode keeps \r\n line ends, so comparisons see exactly
// what Save wrote.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

// QtTest runs each private slot as one test; a slot ending in _data supplies the rows for the slot
// of the same name, and those rows are read with QFETCH.
class IniFileTest : public QObject {
  Q_OBJECT

 private slots:
  void ReadsNamesWithoutRegardToCase() {
    // Sections and keys match whatever their case, and spaces around a key and its value are
    // dropped, so "  top =  169  " in [POS] reads as 169 through "pos" and "TOP".
    IniFile ini("[opt]\r\nKikan=1\r\n[POS]\r\n  top =  169  \r\nLeft=\"a b\"\r\n");
    QCOMPARE(ini.ReadInteger("OPT", "KIKAN", 0), 1);
    QCOMPARE(ini.ReadInteger("pos", "TOP", 0), 169);
    QCOMPARE(ini.ReadString("POS", "LEFT", "x"), std::string("a b"));  // enclosing quotes dropped
    QCOMPARE(ini.ReadString("POS", "MISSING", "x"), std::string("x"));
    QCOMPARE(ini.ReadString("NONE", "TOP", "x"), std::string("x"));
    QVERIFY(!ini.Read("OPT", "TOP"));  // keys belong to their own section only
  }

  // ReadInteger gives the fallback 5 unless the whole value is a number that fits: "12abc" is not
  // read as 12, and 99999999999 is too large for an int.
  void IntegersThatAreNotNumbersReadAsTheFallback_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << "42" << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("letters") << "abc" << 5;
    QTest::newRow("trailing letters") << "12abc" << 5;
    QTest::newRow("empty") << "" << 5;
    QTest::newRow("too big") << "99999999999" << 5;
  }
  void IntegersThatAreNotNumbersReadAsTheFallback() {
    QFETCH(QString, value);
    QFETCH(int, expected);
    IniFile ini("[S]\nK=" + value.toStdString() + "\n");
    QCOMPARE(ini.ReadInteger("S", "K", 5), expected);
  }

  void FirstOfEqualNamesWins() {
    // [A] and [a] fold to one name; reading and writing both use the first such section and its
    // first matching key, so K=9 replaces line two while k=2 and the later [a] stay as they were.
    IniFile ini("[A]\nK=1\nk=2\n[a]\nK=3\n");
    QCOMPARE(ini.ReadString("A", "K", ""), std::string("1"));
    ini.WriteString("a", "K", "9");
    QCOMPARE(ini.Text(), std::string("[A]\nK=9\nk=2\n[a]\nK=3\n"));
  }

  void ValuesThatAreNotUtf8ReadAsCp932() {
    // "ログ" in CP932, then the same in UTF-8.
    IniFile ini("[ENV]\nA=C:\\\x83\x8D\x83\x4F\\x\nB=/home/\xE3\x83\xAD\xE3\x82\xB0\n");
    QCOMPARE(QString::fromStdString(ini.ReadString("ENV", "A", "")), QStringLiteral("C:\\ログ\\x"));
    QCOMPARE(QString::fromStdString(ini.ReadString("ENV", "B", "")), QStringLiteral("/home/ログ"));
  }

  void WriteReplacesInPlaceAndKeepsEverythingElse() {
    const std::string before =
        "; settings\r\n"
        "[POS]\r\n"
        "Top = 1\r\n"
        "Unknown=keep me\r\n"
        "\r\n"
        "; comment of OPT\r\n"
        "[OPT]\r\n"
        "Kikan=2\r\n";
    IniFile ini(before);
    // The stored key's spelling and everything up to '=' (here "Top ", with its space) are kept;
    // only the text after '=' is replaced, so "Top = 1" becomes "Top =200".
    ini.WriteInteger("POS", "TOP", 200);
    ini.WriteInteger("OPT", "KIKAN", 1);
    QCOMPARE(ini.Text(), std::string("; settings\r\n"
                                     "[POS]\r\n"
                                     "Top =200\r\n"
                                     "Unknown=keep me\r\n"
                                     "\r\n"
                                     "; comment of OPT\r\n"
                                     "[OPT]\r\n"
                                     "Kikan=1\r\n"));
  }

  void NewKeysGoAfterTheLastKeyOfTheirSection() {
    // LEFT goes straight after TOP=1, ahead of the blank line and the comment that lead into
    // [ENV]; [ENV] has no keys, so AC97 follows its header.
    IniFile ini("[POS]\nTOP=1\n\n; next\n[ENV]\n");
    ini.WriteInteger("POS", "LEFT", 2);
    ini.WriteString("ENV", "AC97", "/x");
    QCOMPARE(ini.Text(), std::string("[POS]\nTOP=1\nLEFT=2\n\n; next\n[ENV]\nAC97=/x\n"));
  }

  void NewSectionsGoAtTheEnd() {
    IniFile empty;
    empty.WriteInteger("POS", "TOP", 169);
    empty.WriteInteger("POS", "LEFT", 195);
    empty.WriteString("ENV", "AC97", "");
    QCOMPARE(empty.Text(), std::string("[POS]\nTOP=169\nLEFT=195\n[ENV]\nAC97=\n"));

    // The appended section takes the file's \r\n line ends, and a line end is first added to the
    // unterminated last line.
    IniFile no_final_newline("[A]\r\nX=1");
    no_final_newline.WriteString("B", "Y", "2");
    QCOMPARE(no_final_newline.Text(), std::string("[A]\r\nX=1\r\n[B]\r\nY=2\r\n"));
  }

  void LinesOutsideAnySectionAndOddLinesSurvive() {
    const std::string text = "stray=1\nno equals sign\n[S]\n=no key\ngarbage\n";
    // None of these lines is dropped; "=no key" is not read as a key with an empty name, and K=v
    // is appended after "garbage", the section's last line.
    IniFile ini(text);
    QVERIFY(!ini.Read("S", ""));
    QCOMPARE(ini.Text(), text);
    ini.WriteString("S", "K", "v");
    QCOMPARE(ini.Text(), std::string("stray=1\nno equals sign\n[S]\n=no key\ngarbage\nK=v\n"));
  }

  void SaveAndLoadThroughAFolderThatIsCreated() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a/b/FENRIK.INI").toStdString();
    // Loading a missing file yields empty text instead of an error; Save below also creates the
    // missing folders a/b.
    QCOMPARE(IniFile::Load(path).Text(), std::string());  // missing reads as empty
    IniFile ini;
    ini.WriteString("ENV", "AC97", "/opt/ac97/");
    ini.Save(path);
    QCOMPARE(ReadAll(path), std::string("[ENV]\nAC97=/opt/ac97/\n"));
    QCOMPARE(IniFile::Load(path).ReadString("ENV", "AC97", ""), std::string("/opt/ac97/"));
  }

  void FailuresAreReportedNotHidden() {
    QTemporaryDir dir;
    // A folder where the file should be: reading fails (so defaults never
    // overwrite a file that could not be read), and so does writing.
    const std::string path = dir.path().toStdString();
    QVERIFY_THROWS_EXCEPTION(fenrik::FenrikError, IniFile::Load(path));
    QVERIFY_THROWS_EXCEPTION(fenrik::FenrikError, IniFile().Save(path));
  }
};

// Runs the slots without creating a QApplication; the .moc include holds the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(IniFileTest)
#include "ini_file_test.moc"
