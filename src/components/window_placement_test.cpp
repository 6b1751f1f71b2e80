// Window placement: centred on the owner's frame, the whole frame kept on the
// owner's screen.
#include <QDialog>
#include <QScreen>
#include <QTest>

#include "components/window_placement.h"

using namespace fenrik;

// Each framePosition row is traced through FramePositionOver by hand; the other two tests need a
// real window system and check frames as it draws them.
class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void framePosition_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 800, 600);
    // x = 100 + (640 - 440) / 2 = 200 and y = 50 + (480 - 432) / 2 = 74, both already inside the
    // 800x600 screen.
    QTest::newRow("centred") << QRect(100, 50, 640, 480) << QSize(440, 432) << screen << QPoint(200, 74);
    // (441 - 440) / 2 and (433 - 432) / 2 both truncate to 0, so the corner is the owner's own.
    QTest::newRow("halves toward zero") << QRect(0, 0, 441, 433) << QSize(440, 432) << screen << QPoint(0, 0);
    // The owner at the top of the screen, the window taller than it: its
    // title bar would be above the screen.
    QTest::newRow("taller than the owner at the top")
        << QRect(0, 0, 640, 460) << QSize(520, 560) << screen << QPoint(60, 0);
    // Centring gives (670, 530); the limits 800 - 300 = 500 and 600 - 200 = 400 pull it back to
    // (500, 400).
    QTest::newRow("owner past the right and bottom edges")
        << QRect(500, 400, 640, 460) << QSize(300, 200) << screen << QPoint(500, 400);
    // Centring gives (-430, 140); only the left clamp acts, moving x to 0.
    QTest::newRow("owner left of the screen") << QRect(-600, 10, 640, 460) << QSize(300, 200) << screen
                                              << QPoint(0, 140);
    // Centring gives (-130, -120); the right and bottom limits of -100 leave that as it is, and
    // the left and top clamps then lift it to (0, 0).
    QTest::newRow("larger than the screen keeps its corner on it")
        << QRect(0, 0, 640, 460) << QSize(900, 700) << screen << QPoint(0, 0);
    // The screen's right edge is 1823, so x = 950 and y = 100 - 50 = 50 need no clamp.
    QTest::newRow("second screen") << QRect(900, 100, 400, 300) << QSize(300, 400) << QRect(800, 0, 1024, 768)
                                   << QPoint(950, 50);
    // An empty screen skips clamping, so the centred corner (10 - 70, 10 - 116) comes back
    // unchanged.
    QTest::newRow("toward zero when negative")
        << QRect(10, 10, 300, 200) << QSize(440, 432) << QRect() << QPoint(-60, -106);
  }
  void framePosition() {
    QFETCH(QRect, owner);
    QFETCH(QSize, frame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(FramePositionOver(owner, frame, screen), expected);
  }

  // Before its first show a window has no frame: it is expected to get one
  // like its owner's.
  void unshownWindowTakesTheOwnersFrame() {
    QWidget owner;
    owner.resize(300, 200);
    QDialog dialog(&owner);
    // Neither window has a frame before its first show, so both fallbacks fail and empty margins
    // come back.
    QCOMPARE(ExpectedFrameMargins(&dialog, &owner), QMargins());  // neither shown
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const QMargins owner_frame(owner.geometry().left() - owner.frameGeometry().left(),
                               owner.geometry().top() - owner.frameGeometry().top(),
                               owner.frameGeometry().right() - owner.geometry().right(),
                               owner.frameGeometry().bottom() - owner.geometry().bottom());
    // The dialog is still unshown, so the owner's margins, computed here the same way
    // FrameMarginsOf does, are taken.
    QCOMPARE(ExpectedFrameMargins(&dialog, &owner), owner_frame);
  }

  void placedWindowLiesOnTheScreen() {
    QWidget owner;
    owner.setGeometry(0, 0, 300, 100);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QDialog dialog(&owner);
    // Taller than its owner at the top of the screen, so centring alone would put its title bar
    // above the screen.
    dialog.resize(200, 400);
    PlaceOverOwner(&dialog, &owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = owner.screen()->availableGeometry();
    QVERIFY2(available.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(dialog.frameGeometry().x())
                            .arg(dialog.frameGeometry().y())
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())));
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
