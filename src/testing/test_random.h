#pragma once
// A small deterministic source of random numbers for tests that compare a
// fast piece of code with a plain one on many generated inputs.
#include <cstdint>

namespace fenrik::testing_support {

class TestRandom {
 public:
  explicit TestRandom(uint64_t seed) : x_(seed) {}
  uint64_t operator()() {
    x_ ^= x_ << 13;
    x_ ^= x_ >> 7;
    x_ ^= x_ << 17;
    return x_;
  }

 private:
  uint64_t x_;
};

}  // namespace fenrik::testing_support
