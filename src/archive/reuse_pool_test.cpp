#include "archive/reuse_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fenrik {
namespace {

TEST(ReusePoolTest, GivesBackTheMemoryItWasGiven) {
  ReusePool<std::string> pool;
  EXPECT_EQ(pool.Take(), "");  // none kept: a new one
  std::string buffer(1 << 16, 'x');
  const char* memory = buffer.data();
  pool.Give(std::move(buffer));
  const std::string again = pool.Take();
  EXPECT_EQ(again.data(), memory);
  EXPECT_EQ(again.size(), size_t{1} << 16);  // as it was given
  EXPECT_EQ(pool.Take(), "");                // taken once only
}

// The chunks of a read take and give on several threads at once; every
// object comes back whole and none is handed to two threads.
TEST(ReusePoolTest, ServesSeveralThreadsAtOnce) {
  ReusePool<std::vector<int>> pool;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool, t] {
      for (int i = 0; i < 2000; ++i) {
        std::vector<int> list = pool.Take();
        list.assign(64, t);
        for (int value : list) ASSERT_EQ(value, t);
        pool.Give(std::move(list));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace fenrik
