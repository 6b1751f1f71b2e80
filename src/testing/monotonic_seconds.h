#pragma once
// A steady clock for the tests that bound how long a step takes.
#include <time.h>

namespace fenrik::testing_support {

// A steady clock in seconds (<chrono> cannot be compiled with CP932 literals).
inline double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace fenrik::testing_support
