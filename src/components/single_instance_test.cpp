// TSingleInstance within one process: the first claim, a lock held
// elsewhere, a lock left by a process that died, and the three actions.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "components/single_instance.h"

using namespace fenrik;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir runtime_;
  // This is the default unique name with the ".lock" suffix that TSingleInstance uses, placed in
  // the runtime folder below.
  QString LockPath() const { return runtime_.filePath(QStringLiteral("Ident7566.lock")); }

 private slots:
  void initTestCase() {
    QVERIFY(runtime_.isValid());
    // QStandardPaths accepts XDG_RUNTIME_DIR as the runtime location only when the folder is
    // private to its owner, so the permissions are set before the variable points at it.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    // Every later test puts its lock file and socket in this temporary folder.
    QCOMPARE(TSingleInstance::RuntimeFolder(), runtime_.path());
  }

  void firstClaimWins() {
    TSingleInstance guard;
    QCOMPARE(guard.UniqueName(), QStringLiteral("Ident7566"));
    QCOMPARE(guard.DupInstAction(), DuplicateAction::kActivateFirst);
    QCOMPARE(guard.ErrorMessage(), QStringLiteral("すでに起動されています"));
    // A successful claim also starts listening; the guard's destructor at the end of the slot
    // releases the lock and closes the server, so the next test can claim again.
    QVERIFY(guard.Claim());
    QVERIFY(QFile::exists(LockPath()));
  }

  void onlyOneComponentPerProcess() {
    TSingleInstance guard;
    // While the first guard lives the process counter is 1, so the second construction throws and
    // restores the counter.
    QVERIFY_THROWS_EXCEPTION(SingleInstanceError, TSingleInstance second);
  }

  void lockHeldElsewhere_data() {
    QTest::addColumn<int>("action");
    QTest::newRow("activate first") << int(DuplicateAction::kActivateFirst);
    QTest::newRow("exception") << int(DuplicateAction::kRaise);
    QTest::newRow("terminate") << int(DuplicateAction::kTerminate);
  }

  void lockHeldElsewhere() {
    QFETCH(int, action);
    QLockFile other(LockPath());
    // A separate QLockFile in this process holds the lock, so the guard's tryLock(0) fails as if
    // another instance were running.
    QVERIFY(other.tryLock(0));
    TSingleInstance guard;
    guard.SetDupInstAction(static_cast<DuplicateAction>(action));
    guard.SetErrorMessage(QStringLiteral("already"));
    QSignalSpy duplicate(&guard, &TSingleInstance::OnDuplicate);
    if (static_cast<DuplicateAction>(action) == DuplicateAction::kRaise) {
      try {
        guard.Claim({"/tmp/x.log"});
        QFAIL("no exception");
      } catch (const SingleInstanceError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("already"));
      }
    } else {
      // Under kActivateFirst nothing listens, so HandOver retries until its roughly 700 ms
      // deadline and gives up; kTerminate returns false at once.
      QVERIFY(!guard.Claim({"/tmp/x.log"}));  // nobody listens: the hand-over gives up quickly
    }
    // OnDuplicate is emitted before the action in all three cases, kRaise included.
    QCOMPARE(duplicate.count(), 1);
  }

  void lockOfADeadProcessIsTakenOver() {
    // A process that has ended leaves its lock file behind.
    QProcess ended;
    // The program exits at once, leaving a process id that no longer runs.
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForFinished());
    // Falls back to 999999 when the finished process reports its id as 0.
    const qint64 dead_pid = ended.processId() ? ended.processId() : 999999;
    QFile lock(LockPath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Written in QLockFile's layout, with the process id, an application name and the host name on
    // separate lines, so QLockFile sees a lock on this host whose process is gone and takes it
    // over even though the stale time is 0.
    lock.write(QByteArray::number(dead_pid) + "\nfenrik\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    TSingleInstance guard;
    QVERIFY(guard.Claim());
  }

  void handOverReachesTheFirst() {
    TSingleInstance first;
    QVERIFY(first.Claim());
    QSignalSpy received(&first, &TSingleInstance::FilesReceived);
    // The second start runs in another process: fenrik itself is tested so
    // in the shell's tests; here a socket client plays it.
    QProcess second;
    const QString fenrik = qEnvironmentVariable("FENRIK_BIN");
    // Skipped when the FENRIK_BIN variable does not name an existing binary.
    if (fenrik.isEmpty() || !QFile::exists(fenrik)) QSKIP("fenrik not built");
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // The second start finds the lock held and hands this path over the socket to the guard above.
    second.start(fenrik, {QStringLiteral("/tmp/handed one.log")});
    QVERIFY(received.wait(3000));
    QCOMPARE(received.first().first().toStringList(), QStringList{"/tmp/handed one.log"});
    QVERIFY(second.waitForFinished(3000));
    // The second instance ends with exit code 0 after handing over.
    QCOMPARE(second.exitCode(), 0);
  }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
