// TFileDrop: the paths, count and point a drop delivers, Accept, Control.
#include <QApplication>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "components/file_drop.h"
#include "testing/fake_user_prompts.h"

using namespace fenrik;

namespace {

// The drag enters and drops at `point`, as the desktop delivers it.
void Drop(QWidget* surface, const QStringList& paths, QPoint point = QPoint(5, 7)) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  QMimeData data;
  data.setUrls(urls);
  // The drag enters before it drops, as in a real drag, so the filter's enter branch runs first.
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &enter);
  QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &drop);
}

}  // namespace

class FileDropTest : public QObject {
  Q_OBJECT

 private slots:
  void deliversPathsCountAndPoint() {
    QWidget form;
    auto* list = new QListWidget(&form);
    TFileDrop drop(&form);
    drop.SetControl(list);
    QCOMPARE(drop.Control(), list);
    QVERIFY(drop.Accept());
    QSignalSpy spy(&drop, &TFileDrop::OnFileDrop);
    // The list is a scroll area, so the events go to its viewport. A folder and a name with a
    // space must come through unchanged and in order.
    Drop(list->viewport(), {"/tmp/b.log", "/tmp", "/tmp/a b.LOG"}, QPoint(11, 22));
    QCOMPARE(spy.count(), 1);
    const QList<QVariant> args = spy.takeFirst();
    // args[0] is the sender; the count, the paths and the point follow.
    QCOMPARE(args[1].toInt(), 3);
    QCOMPARE(args[2].toStringList(), (QStringList{"/tmp/b.log", "/tmp", "/tmp/a b.LOG"}));
    QCOMPARE(args[3].toInt(), 11);
    QCOMPARE(args[4].toInt(), 22);
  }

  void acceptOffDeliversNothingAndOnRestores() {
    QWidget form;
    TFileDrop drop(&form);  // no Control: the owner is the target
    QCOMPARE(drop.Target(), &form);
    QSignalSpy spy(&drop, &TFileDrop::OnFileDrop);
    drop.SetAccept(false);
    // SetAccept also turns off the target's own acceptDrops.
    QVERIFY(!form.acceptDrops());
    // sendEvent reaches the filter even though acceptDrops is off, so this checks that the filter
    // itself ignores the drop.
    Drop(&form, {"/tmp/x.log"});
    QCOMPARE(spy.count(), 0);
    drop.SetAccept(true);
    Drop(&form, {"/tmp/x.log"});
    QCOMPARE(spy.count(), 1);
  }

  void movingToAnotherControl() {
    QWidget form;
    auto* first = new QWidget(&form);
    auto* second = new QWidget(&form);
    TFileDrop drop(&form);
    drop.SetControl(first);
    drop.SetControl(second);
    QSignalSpy spy(&drop, &TFileDrop::OnFileDrop);
    // The filter has left the first control, so a drop there emits nothing.
    Drop(first, {"/tmp/x.log"});
    QCOMPARE(spy.count(), 0);
    Drop(second, {"/tmp/x.log"});
    QCOMPARE(spy.count(), 1);
  }

  void destroyedControlEmptiesControlAndAccept() {
    QWidget form;
    auto* target = new QWidget(&form);
    TFileDrop drop(&form);
    drop.SetControl(target);
    // Deleting the control emits destroyed, and the lambda connected in SetControl clears Control
    // and Accept.
    delete target;
    QVERIFY(drop.Control() == nullptr);
    QVERIFY(!drop.Accept());
  }

  void noControlAndNoOwner() {
    TFileDrop drop(nullptr);
    // The constructor's attach already ran with no target, so this second attach throws; a control
    // given afterwards still attaches normally.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, drop.SetControl(nullptr));
    QWidget target;
    drop.SetControl(&target);
    QCOMPARE(drop.Target(), &target);
  }

  void errorInHandlerIsShownAndTheDropFinished() {
    QWidget form;
    FakeUserPrompts prompts;
    TFileDrop drop(&form, &prompts);
    // A direct connection lets the handler's exception propagate out of the emit into the filter's
    // catch.
    connect(&drop, &TFileDrop::OnFileDrop, this, [] { throw std::runtime_error("handler failed"); });
    Drop(&form, {"/tmp/x.log"});
    // The exception's text is what reaches ShowError.
    QCOMPARE(prompts.errors, QStringList{"handler failed"});
  }
};

QTEST_MAIN(FileDropTest)
#include "file_drop_test.moc"
