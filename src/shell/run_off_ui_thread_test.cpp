// A report run off the UI thread: the body runs on another thread, its lines
// and statuses reach the view on the UI thread in the order written, the UI
// thread keeps handling events meanwhile, and a failure comes back after
// the output written before it.
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/run_off_ui_thread.h"

using fenrik::ReportSink;
using fenrik::RunOffUiThread;

namespace {

// Records every call with the thread it came on.
class RecordingSink : public ReportSink {
 public:
  void AppendLine(std::string_view line) override { Record("line " + std::string(line)); }
  void SetStatus(std::string_view text) override { Record("status " + std::string(text)); }
  std::vector<std::string> calls;
  bool all_on_ui_thread = true;

 private:
  void Record(std::string call) {
    all_on_ui_thread = all_on_ui_thread && QThread::currentThread() == qApp->thread();
    calls.push_back(std::move(call));
  }
};

}  // namespace

class RunOffUiThreadTest : public QObject {
  Q_OBJECT

 private slots:
  void outputArrivesInOrderOnTheUiThread() {
    RecordingSink view;
    std::thread::id body_thread;
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
      expected.push_back("line " + std::to_string(i));
      if (i % 7 == 0) expected.push_back("status " + std::to_string(i));
    }
    RunOffUiThread(
        [&](ReportSink& sink) {
          body_thread = std::this_thread::get_id();
          for (int i = 0; i < 5000; ++i) {
            sink.AppendLine(std::to_string(i));
            if (i % 7 == 0) sink.SetStatus(std::to_string(i));
          }
        },
        view);
    QVERIFY(body_thread != std::this_thread::get_id());
    QVERIFY(view.all_on_ui_thread);
    QVERIFY(view.calls == expected);
  }

  // A timer of the UI thread fires while the body is still running.
  void theUiThreadHandlesEventsDuringTheRun() {
    RecordingSink view;
    std::atomic<bool> fired{false};
    QTimer::singleShot(0, [&] { fired = true; });
    bool seen_during_run = false;
    RunOffUiThread(
        [&](ReportSink&) {
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (!fired && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          seen_during_run = fired;
        },
        view);
    QVERIFY(seen_during_run);
  }

  void aFailureComesBackAfterTheOutputBeforeIt() {
    RecordingSink view;
    try {
      RunOffUiThread(
          [](ReportSink& sink) {
            sink.AppendLine("first");
            sink.SetStatus("reading");
            throw std::runtime_error("broken");
          },
          view);
      QFAIL("no exception");
    } catch (const std::runtime_error& failure) {
      QCOMPARE(std::string(failure.what()), std::string("broken"));
    }
    QVERIFY((view.calls == std::vector<std::string>{"line first", "status reading"}));
  }

  void aBodyWithoutOutputEnds() {
    RecordingSink view;
    RunOffUiThread([](ReportSink&) {}, view);
    QVERIFY(view.calls.empty());
  }
};

QTEST_MAIN(RunOffUiThreadTest)
#include "run_off_ui_thread_test.moc"
