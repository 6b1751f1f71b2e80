#include "logmodel/ordered_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace fenrik {

void RunOrderedJobs(size_t count, int jobs, const std::function<void(size_t)>& prepare,
                    const std::function<void(size_t)>& finish) {
  if (jobs <= 1 || count < 2) {
    for (size_t i = 0; i < count; ++i) {
      prepare(i);
      finish(i);
    }
    return;
  }
  const size_t workers = std::min(static_cast<size_t>(jobs), count);
  // Far enough ahead that one large item does not hold up the others behind
  // it (a forum's first room is often much larger than the rest), near
  // enough that the prepared results waiting their turn stay few.
  const size_t window = 16 * workers;

  std::mutex mutex;
  std::condition_variable changed;
  size_t next_to_take = 0;       // the next item a worker starts
  size_t next_to_finish = 0;     // the next item the calling thread finishes
  size_t stop_at = count;        // no item at or after this one is started
  std::vector<char> ready(count, 0);
  std::vector<std::exception_ptr> failures(count);

  auto work = [&]() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return next_to_take >= stop_at || next_to_take < next_to_finish + window; });
      if (next_to_take >= stop_at) return;
      const size_t item = next_to_take++;
      lock.unlock();
      std::exception_ptr failure;
      try {
        prepare(item);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (failure) {
        failures[item] = failure;
        stop_at = std::min(stop_at, item + 1);
      }
      ready[item] = 1;
      changed.notify_all();
    }
  };

  // However this call is left, the workers are told to stop first (StopWorkers
  // is destroyed before the threads) and then joined.
  std::vector<std::jthread> threads;
  threads.reserve(workers);
  struct StopWorkers {
    std::mutex& mutex;
    std::condition_variable& changed;
    size_t& stop_at;
    ~StopWorkers() {
      {
        std::lock_guard lock(mutex);
        stop_at = 0;
      }
      changed.notify_all();
    }
  } stop_workers{mutex, changed, stop_at};
  for (size_t w = 0; w < workers; ++w) threads.emplace_back(work);

  for (size_t item = 0; item < count; ++item) {
    std::exception_ptr failure;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return ready[item] != 0; });
      failure = failures[item];
    }
    if (failure) std::rethrow_exception(failure);
    finish(item);
    {
      std::lock_guard lock(mutex);
      next_to_finish = item + 1;
    }
    changed.notify_all();
  }
}

int DefaultJobCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace fenrik
