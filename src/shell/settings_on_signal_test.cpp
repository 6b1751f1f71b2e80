// The program itself: started with a settings file and a log file, then sent
// SIGTERM (as a desktop session does at logout), it closes its window and
// the settings file holds the state of that window.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/ini_file.h"

namespace {

// True once the process has its SIGTERM handler installed (its window exists).
bool CatchesSigterm(qint64 pid) {
  // Reads the kernel's per-process status file, so this check works only where /proc is mounted,
  // as on Linux.
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  // A process that has not started yet or has already gone yields false, so the polling loop below
  // keeps waiting until its timeout.
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    // mid(7) skips the seven characters of "SigCgt:", trimmed() drops the whitespace before the
    // value, and the rest is parsed as a hexadecimal mask of caught signals.
    const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
    // Bit n-1 stands for signal n; with SIGTERM at 15 the test is bit 14, mask 0x4000. A value
    // that fails to parse counts as not caught.
    return ok && (caught & (1ULL << (SIGTERM - 1))) != 0;
  }
  return false;
}

}  // namespace

class SettingsOnSignalTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row runs the same test body with a different signal. The readiness check still waits for
  // the SIGTERM handler in both rows.
  void sigtermWritesTheSettings_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
  }
  void sigtermWritesTheSettings() {
    QFETCH(int, signal_number);
    // If the variable is unset this is empty, and the exists check fails with the message given.
    const QString program = qEnvironmentVariable("FENRIK_BIN");
    QVERIFY2(QFile::exists(program), "FENRIK_BIN names the built program");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // This path sits under the directory that XDG_CONFIG_HOME is set to below.
    const QString ini_path = dir.filePath(QStringLiteral("config/fenrik/FENRIK.INI"));
    QVERIFY(QDir().mkpath(QFileInfo(ini_path).path()));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("runtime"))));
    {
      QFile ini(ini_path);
      QVERIFY(ini.open(QIODevice::WriteOnly));
      // The seed includes a comment line, a lower-case key and a section of its own. The checks
      // below expect all of these to survive the program's save.
      ini.write("; kept\n[POS]\nTOP=30\nLEFT=40\n[NUM]\nFROM=00010\nTO=00020\n[OPT]\nKikan=2\nMODE=1\n[MINE]\nX=1\n");
    }
    const QString log = dir.filePath(QStringLiteral("forum.log"));
    {
      QFile file(log);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QProcess fenrik;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    fenrik.setProcessEnvironment(env);
    fenrik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The first argument is the empty log file created above.
    fenrik.start(program, {log, QStringLiteral("-D")});
    QVERIFY(fenrik.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (!CatchesSigterm(fenrik.processId()) && waited.elapsed() < 20000) QTest::qWait(20);
    QVERIFY2(CatchesSigterm(fenrik.processId()), "the window came up");

    ::kill(static_cast<pid_t>(fenrik.processId()), signal_number);
    QVERIFY(fenrik.waitForFinished(20000));
    QCOMPARE(fenrik.exitStatus(), QProcess::NormalExit);
    QCOMPARE(fenrik.exitCode(), 0);

    QFile written(ini_path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // A byte-for-byte prefix check: the comment and the [POS] section must come first, unchanged
    // and in order.
    QVERIFY(text.startsWith("; kept\n[POS]\nTOP=30\nLEFT=40\n"));
    const fenrik::IniFile saved(text.toStdString());
    // LOGFILE01 must hold the log path. LOGFILE02 must be present but empty, because the "?"
    // default is not returned. LOGFILE20 must exist.
    QCOMPARE(QString::fromStdString(saved.ReadString("ENV", "LOGFILE01", "")), log);
    QCOMPARE(saved.ReadString("ENV", "LOGFILE02", "?"), std::string());
    QVERIFY(saved.Read("ENV", "LOGFILE20").has_value());
    // The defaults differ from the seeded values, so a key lost in the save would show up. "KIKAN"
    // is seeded as "Kikan".
    QCOMPARE(saved.ReadInteger("OPT", "KIKAN", 9), 2);
    QCOMPARE(saved.ReadInteger("OPT", "MODE", 9), 1);
    QCOMPARE(saved.ReadString("NUM", "FROM", ""), std::string("00010"));
    QCOMPARE(saved.ReadInteger("MINE", "X", 0), 1);
  }
};

QTEST_GUILESS_MAIN(SettingsOnSignalTest)
#include "settings_on_signal_test.moc"
