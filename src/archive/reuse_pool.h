#pragma once
// Objects that own memory (message lists, read buffers) kept between the
// chunks of a read, so that a chunk read on any thread reuses pages touched
// before instead of allocating and touching new ones.
#include <mutex>
#include <utility>
#include <vector>

namespace fenrik {

// Take and Give may be called on several threads at once.
template <typename T>
class ReusePool {
 public:
  // One object given back before, as it was given (its contents too), or a
  // new one when none is kept.
  T Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.empty()) return T();
    T object = std::move(kept_.back());
    kept_.pop_back();
    return object;
  }

  // Keeps `object` for a later Take.
  void Give(T object) {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.push_back(std::move(object));
  }

 private:
  std::mutex mutex_;
  std::vector<T> kept_;
};

}  // namespace fenrik
