/*
 * Checks RunOrderedJobs with a prepare step that sleeps longer for earlier items, so workers
 * finish out of order: each finish must follow its own prepare and come in item order, no more
 * than the job count may prepare at once, and the first failure in item order, from either step,
 * ends the run.
 */
#include "logmodel/ordered_jobs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace fenrik {
namespace {

// Later items are prepared faster than earlier ones, so that workers finish
// out of order and only the ordering of the finishing step keeps the order.
void SlowerForEarlier(size_t item, size_t count) {
  ::usleep(static_cast<useconds_t>(200 * (count - item)));
}

TEST(RunOrderedJobs, FinishesEveryItemInOrderAfterItsPreparation) {
  for (int jobs : {1, 2, 3, 8}) {
    // Counts 0 and 1, like one job, take the path without threads; 2 is the smallest pooled run.
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{25}}) {
      // Atomic because workers write it while the calling thread reads it.
      std::vector<std::atomic<int>> prepared(count);
      std::vector<size_t> finished;
      RunOrderedJobs(
          count, jobs,
          [&](size_t i) {
            SlowerForEarlier(i, count);
            prepared[i] = 1;
          },
          [&](size_t i) {
            EXPECT_EQ(prepared[i].load(), 1) << "item " << i << " with " << jobs << " jobs";
            finished.push_back(i);
          });
      ASSERT_EQ(finished.size(), count) << jobs << " jobs";
      for (size_t i = 0; i < count; ++i) EXPECT_EQ(finished[i], i) << jobs << " jobs";
    }
  }
}

TEST(RunOrderedJobs, PreparesOnAtMostJobsThreadsAtOnce) {
  for (int jobs : {2, 3}) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    RunOrderedJobs(
        60, jobs,
        [&](size_t i) {
          const int now = ++running;
          int seen = most.load();
          // Records the highest number of overlapping prepares: a failed compare_exchange_weak
          // reloads seen, and the loop ends once most is at least now.
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
          SlowerForEarlier(i, 60);
          --running;
        },
        [&](size_t) { ::usleep(100); });
    EXPECT_LE(most.load(), jobs);
    EXPECT_GE(most.load(), 2) << "the items were never prepared side by side with " << jobs << " jobs";
  }
}

TEST(RunOrderedJobs, AFailureEndsTheRunAfterTheItemsBeforeIt) {
  for (int jobs : {1, 2, 4}) {
    const size_t count = 120, failing = 7;
    std::mutex mutex;
    std::vector<size_t> started, finished;
    try {
      RunOrderedJobs(
          count, jobs,
          [&](size_t i) {
            {
              std::lock_guard lock(mutex);
              started.push_back(i);
            }
            SlowerForEarlier(i, count);
            // Item 9 sleeps less than item 7, so with several jobs it may fail first; item 7 is
            // already taken by then, and the finishing loop meets its failure first.
            if (i == failing || i == failing + 2) throw std::runtime_error("item " + std::to_string(i));
          },
          [&](size_t i) { finished.push_back(i); });
      ADD_FAILURE() << "no exception with " << jobs << " jobs";
    } catch (const std::runtime_error& error) {
      // The first failure in item order is the one that ends the run.
      EXPECT_STREQ(error.what(), "item 7") << jobs << " jobs";
    }
    ASSERT_EQ(finished.size(), failing) << jobs << " jobs";
    for (size_t i = 0; i < failing; ++i) EXPECT_EQ(finished[i], i);
    // Workers stay within their window ahead of the finishing step.
    for (size_t i : started) EXPECT_LE(i, failing + 16 * static_cast<size_t>(jobs)) << jobs << " jobs";
  }
}

TEST(RunOrderedJobs, AFailureOfTheFinishingStepEndsTheRunAndTheWorkers) {
  std::atomic<int> prepared{0};
  std::vector<size_t> finished;
  EXPECT_THROW(RunOrderedJobs(
                   100, 2, [&](size_t) { ++prepared; },
                   [&](size_t i) {
                     if (i == 3) throw std::runtime_error("sink");
                     finished.push_back(i);
                   }),
               std::runtime_error);
  EXPECT_EQ(finished, (std::vector<size_t>{0, 1, 2}));
  // While finish is stuck on item 3, workers can start only items below 3 + 16 * 2 = 35, so at
  // most 35 of the 100 are prepared.
  EXPECT_LT(prepared.load(), 100);
}

TEST(DefaultJobCount, IsAtLeastOne) { EXPECT_GE(DefaultJobCount(), 1); }

}  // namespace
}  // namespace fenrik
