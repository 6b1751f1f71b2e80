// SIGTERM and SIGINT close the window the ordinary way, modal windows first.
#include "components/close_on_signal.h"

#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <csignal>

namespace {

class Window : public QWidget {
 public:
  int closes = 0;

 protected:
  // Counts each close event before QWidget handles it, so a test can check that the window was
  // closed the ordinary way exactly once.
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    QWidget::closeEvent(event);
  }
};

}  // namespace

class CloseOnSignalTest : public QObject {
  Q_OBJECT

 private slots:
  void SignalsCloseTheWindow_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
  }
  void SignalsCloseTheWindow() {
    QFETCH(int, signal_number);
    Window window;
    window.show();
    fenrik::CloseOnSignal closer(&window);
    QSignalSpy received(&closer, &fenrik::CloseOnSignal::Received);
    ::raise(signal_number);
    // QTRY_COMPARE keeps the event loop running until the count reaches 1, because the closing
    // happens later in the event loop and not inside the signal handler.
    QTRY_COMPARE(window.closes, 1);
    QVERIFY(!window.isVisible());
    // The spy's first emission carries the signal number as its only argument.
    QCOMPARE(received.value(0).value(0).toInt(), signal_number);
  }

  void ASignalBeforeInstallingIsHeldNotLost() {
    fenrik::CloseOnSignal::HoldSignals();
    ::raise(SIGTERM);  // held: the process does not end
    Window window;
    window.show();
    fenrik::CloseOnSignal closer(&window);
    // The SIGTERM raised before the closer existed is delivered once the closer is installed, and
    // it closes the window.
    QTRY_COMPARE(window.closes, 1);
  }

  void AModalWindowIsClosedFirst() {
    Window window;
    window.show();
    fenrik::CloseOnSignal closer(&window);
    QDialog dialog(&window);
    int result = -1;
    // A zero-delay timer raises the signal inside the dialog's own exec loop, so the dialog must
    // end Rejected before the window is closed.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    result = dialog.exec();  // the signal ends this loop
    QCOMPARE(result, int(QDialog::Rejected));
    QTRY_COMPARE(window.closes, 1);
  }
};

QTEST_MAIN(CloseOnSignalTest)
#include "close_on_signal_test.moc"
