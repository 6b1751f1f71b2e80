// The command line: switches, the known-ID path as typed, and the tests a
// log file passes before it is added.
#include "settings/program_arguments.h"

#include <QtTest>

#include <set>

using fenrik::ArgumentContext;
using fenrik::ParseProgramArguments;
using fenrik::ProgramArguments;

namespace {

// file_exists answers only from the given set, compared exactly as spelled, so no test touches the
// disk; the executable and current folder are fixed.
ArgumentContext Context(std::set<std::string> existing, std::vector<std::string> listed = {}) {
  ArgumentContext context;
  context.executable = "/opt/fenrik/bin/fenrik";
  context.current_folder = "/home/u/logs";
  context.listed = std::move(listed);
  context.file_exists = [existing = std::move(existing)](const std::string& path) {
    return existing.count(path) > 0;
  };
  return context;
}

}  // namespace

class ProgramArgumentsTest : public QObject {
  Q_OBJECT

 private slots:
  void SwitchesIgnoreCase() {
    // "-p" and "-dx" set the two flags by their first letter; "-Q" is unknown and "-" has no
    // letter, and neither becomes a log file.
    ProgramArguments args = ParseProgramArguments({"-p", "-dx", "-Q", "-"}, Context({}));
    QVERIFY(args.fixed_pitch_list);
    QVERIFY(args.delimiter_switch);
    QVERIFY(!args.known_id_file);
    QVERIFY(args.log_files.empty());
    ProgramArguments none = ParseProgramArguments({}, Context({}));
    QVERIFY(!none.fixed_pitch_list && !none.delimiter_switch && !none.known_id_enabled);
  }

  void KnownIdPathIsKeptAsTyped() {
    // The switch is matched in lower case too, and the text after it is neither folded nor made
    // absolute.
    ProgramArguments lower = ParseProgramArguments({"-i/home/u/known.txt"}, Context({"/home/u/known.txt"}));
    QCOMPARE(lower.known_id_file.value(), std::string("/home/u/known.txt"));
    QVERIFY(lower.known_id_enabled);

    ProgramArguments missing = ParseProgramArguments({"-I/home/u/none.txt"}, Context({"/home/u/known.txt"}));
    QCOMPARE(missing.known_id_file.value(), std::string("/home/u/none.txt"));
    QVERIFY(!missing.known_id_enabled);
  }

  void LogFilesPassTheirTests() {
    // a.log becomes /home/u/logs/a.log; A.LOG and ./sub/../a.log fold to that same name; FENRIK
    // folds to the executable's name even though file_exists knows it; saved.log folds to the
    // listed entry; missing.log is unknown to file_exists.
    ProgramArguments args = ParseProgramArguments(
        {"a.log", "/home/u/logs/A.LOG", "./sub/../a.log", "missing.log", "/opt/fenrik/bin/FENRIK", "/x/b.log",
         "saved.log", "/x/b.log"},
        Context({"/home/u/logs/a.log", "/home/u/logs/A.LOG", "/x/b.log", "/home/u/logs/saved.log",
                 "/opt/fenrik/bin/FENRIK"},
                {"/HOME/U/LOGS/SAVED.LOG"}));
    // Relative names are made absolute; the second a.log (in any case or
    // spelling), the missing file, the executable and the saved entry are dropped.
    QCOMPARE(args.log_files, (std::vector<std::string>{"/home/u/logs/a.log", "/x/b.log"}));
  }

  // Each row is resolved against /home/u; ".." climbs to /home, and the non-ASCII name passes
  // through byte for byte.
  void AbsoluteFileNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative") << "x.log" << "/home/u/x.log";
    QTest::newRow("dots") << "./a/../x.log" << "/home/u/x.log";
    QTest::newRow("absolute") << "/var/x.log" << "/var/x.log";
    QTest::newRow("parent") << "../x.log" << "/home/x.log";
    QTest::newRow("japanese") << "ログ.LOG" << "/home/u/ログ.LOG";
  }
  void AbsoluteFileNames() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(fenrik::AbsoluteFileName(path.toStdString(), "/home/u")), expected);
  }
};

QTEST_APPLESS_MAIN(ProgramArgumentsTest)
#include "program_arguments_test.moc"
