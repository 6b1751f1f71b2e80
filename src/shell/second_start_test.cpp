// Two starts of fenrik: the second ends at once and the first keeps running.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class SecondStartTest : public QObject {
  Q_OBJECT

 private slots:
  // Both instances share a new runtime and config directory and the offscreen platform, so they
  // find each other and touch none of the user's settings.
  void secondStartEndsWithinASecond() {
    const QString fenrik = qEnvironmentVariable("FENRIK_BIN");
    if (fenrik.isEmpty() || !QFile::exists(fenrik)) QSKIP("fenrik not built");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    // The runtime directory gets owner-only permissions, as XDG requires for XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QFile log(dir.filePath(QStringLiteral("a.log")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    // An empty a.log gives the second start a file argument to pass on.
    log.close();

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(fenrik, QStringList{});
    QVERIFY(first.waitForStarted());
    // The first instance listens once it holds the lock.
    const QString socket = runtime + QStringLiteral("/Ident7566.socket");
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(socket) && waited.elapsed() < 10000) QTest::qWait(50);
    QVERIFY(QFile::exists(socket));

    QProcess second;
    second.setProcessEnvironment(environment);
    // The working directory makes the relative "a.log" resolve inside the temporary directory.
    second.setWorkingDirectory(dir.path());
    QElapsedTimer timer;
    timer.start();
    second.start(fenrik, QStringList{QStringLiteral("a.log")});
    QVERIFY(second.waitForFinished(5000));
#ifdef FENRIK_SANITIZED
    constexpr qint64 kQuickly = 3000;  // a sanitized program alone takes most of a second to start
#else
    constexpr qint64 kQuickly = 1000;
#endif
    QVERIFY2(timer.elapsed() < kQuickly, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The wait gives a first instance time to fail after it handles the second start's message.
    QTest::qWait(200);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    // Kill the first instance if it does not end within 5 s of terminate().
    if (!first.waitForFinished(5000)) first.kill();
  }
};

QTEST_MAIN(SecondStartTest)
#include "second_start_test.moc"
