#include "shell/run_off_ui_thread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fenrik {
namespace {

// The worker's output waiting for the UI thread: the texts one after the
// other in one buffer, and for each its end and whether it is a status.
class OutputQueue : public ReportSink {
 public:
  // `wake` is called (on the worker) when the queue was empty: the UI thread
  // is to take what is there.
  explicit OutputQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

  void AppendLine(std::string_view line) override { Push(line, false); }
  void SetStatus(std::string_view text) override { Push(text, true); }

  // Hands what is queued to `view` (on the UI thread).
  void DrainTo(ReportSink& view) {
    std::string bytes;
    std::vector<Entry> entries;
    {
      std::lock_guard lock(mutex_);
      bytes.swap(bytes_);
      entries.swap(entries_);
      wake_pending_ = false;
    }
    size_t start = 0;
    for (const Entry& entry : entries) {
      const std::string_view text = std::string_view(bytes).substr(start, entry.end - start);
      if (entry.status)
        view.SetStatus(text);
      else
        view.AppendLine(text);
      start = entry.end;
    }
  }

 private:
  struct Entry {
    size_t end;
    bool status;
  };

  void Push(std::string_view text, bool status) {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      bytes_.append(text);
      entries_.push_back({bytes_.size(), status});
      wake = !wake_pending_;
      wake_pending_ = true;
    }
    if (wake) wake_();
  }

  std::function<void()> wake_;
  std::mutex mutex_;
  std::string bytes_;
  std::vector<Entry> entries_;
  bool wake_pending_ = false;
};

}  // namespace

void RunOffUiThread(const std::function<void(ReportSink&)>& body, ReportSink& view) {
  QEventLoop loop;
  QObject receiver;  // lives on the UI thread: the worker's calls run there
  OutputQueue queue([&receiver, &queue, &view] {
    QMetaObject::invokeMethod(&receiver, [&queue, &view] { queue.DrainTo(view); }, Qt::QueuedConnection);
  });
  std::exception_ptr failure;
  std::jthread worker([&] {
    try {
      body(queue);
    } catch (...) {
      failure = std::current_exception();
    }
    // The last call: what is left, then the loop ends. Queued calls reach
    // the receiver in the order posted, so every drain before it has run.
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
          queue.DrainTo(view);
          loop.quit();
        },
        Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace fenrik
