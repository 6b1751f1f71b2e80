#include "logmodel/background_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace fenrik {
namespace {

TEST(BackgroundJob, GivesTheResultOrTheExceptionOfItsWork) {
  BackgroundJob<std::unique_ptr<int>> job;
  EXPECT_FALSE(job.started());
  job.Start([] { return std::make_unique<int>(7); });
  EXPECT_TRUE(job.started());
  EXPECT_EQ(*job.Take(), 7);
  EXPECT_FALSE(job.started());

  job.Start([]() -> std::unique_ptr<int> { throw std::runtime_error("disk full"); });
  try {
    job.Take();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "disk full");
  }
}

// A job never taken (the caller left on an error) is waited for, and its
// result is destroyed with the job.
TEST(BackgroundJob, AJobNotTakenIsWaitedForAndItsResultDropped) {
  std::atomic<bool> ran = false;
  auto dropped = std::make_shared<int>(0);
  {
    BackgroundJob<std::shared_ptr<int>> job;
    job.Start([&ran, dropped] {
      ::usleep(20000);
      ran = true;
      return dropped;
    });
  }
  EXPECT_TRUE(ran);
  EXPECT_EQ(dropped.use_count(), 1);
}

}  // namespace
}  // namespace fenrik
