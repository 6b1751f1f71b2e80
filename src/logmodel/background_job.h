#pragma once
// One piece of work on a thread of its own, for a caller that has other work
// to do meanwhile: started once, its result (or its exception) taken once.
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace fenrik {

template <typename T>
class BackgroundJob {
 public:
  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  // Waits for work still running; a result not taken is dropped.
  ~BackgroundJob() = default;

  // Starts `work` on a new thread. Whatever it uses must outlive this job.
  void Start(std::function<T()> work) {
    thread_ = std::jthread([this, work = std::move(work)] {
      try {
        result_.emplace(work());
      } catch (...) {
        failure_ = std::current_exception();
      }
    });
  }

  // True from Start until Take.
  bool started() const { return thread_.joinable(); }

  // Waits for the work and gives its result, or rethrows its exception.
  T Take() {
    thread_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    T result = std::move(*result_);
    result_.reset();
    return result;
  }

 private:
  std::optional<T> result_;
  std::exception_ptr failure_;
  std::jthread thread_;  // the last member: joined before those it writes go
};

}  // namespace fenrik
