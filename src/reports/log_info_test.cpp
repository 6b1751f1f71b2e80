// The information text of a log past the 32-bit range: a log of more than
// 4 GiB with billions of lines keeps every digit of its size and counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/log_info.h"

namespace fenrik {
namespace {

TEST(LogInformationTextTest, SizesAndCountsBeyondThirtyTwoBits) {
  LogSummary summary;
  summary.size = 5'000'000'123;      // over 4 GiB
  summary.lines = 3'000'000'000;     // over 2^31
  summary.articles = 4'294'967'297;  // over 2^32
  summary.lowest = 1;
  summary.highest = 65000;
  summary.earliest = *DateTime::FromParts(1987, 4, 1, 0, 5);
  summary.latest = *DateTime::FromParts(2086, 12, 31, 23, 59);
  const std::vector<std::string> expected = {
      "big.log",
      "",
      "  LOG File Size : 5000000123 Byte",
      "    3000000000 Lines   4294967297 Articles",
      "    #00001 - #65000 ",
      "    87/04/01 00:05:00 -     86/12/31 23:59:00",
  };
  EXPECT_EQ(LogInformationText("big.log", summary), expected);
}

}  // namespace
}  // namespace fenrik
