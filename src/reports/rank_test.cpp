#include "reports/rank.h"

#include <gtest/gtest.h>

namespace fenrik {
namespace {

MessageRecord Message(int number, std::string_view id, std::string_view handle, int chars,
                      std::string_view title = "Hi") {
  MessageRecord record;
  record.Number = number;
  record.Id = id;
  record.Handle = handle;
  record.Title = title;
  record.CharCount = chars;
  record.TreeLevel = 3;
  record.PostedAt = *DateTime::FromParts(1997, 3, 1);
  return record;
}

TEST(MakeRankTest, AddsToAListThatIsNotEmpty) {
  // The list is not cleared: a participant already in it is found and
  // updated, a new one is appended after it.
  RankList ranks(1);
  ranks[0].Id = "BBB00002";
  ranks[0].Handle = "OLD";
  ranks[0].Chars = 5;
  ranks[0].Posts = 1;
  MessageRecord longest;
  longest.CharCount = 40;
  const MessageList messages = {Message(1, "AAA00001", "A", 40), Message(2, "BBB00002", "NEW", 41),
                                Message(3, "aaa00001", "lower", 7), Message(4, "AAA00001", "A2", 41)};
  const AggregationPeriod no_period;
  MakeRank(messages, InPeriod(no_period), ranks, longest);
  ASSERT_EQ(ranks.size(), 3u);
  EXPECT_EQ(ranks[0].Id, "BBB00002");
  EXPECT_EQ(ranks[0].Handle, "NEW");
  EXPECT_EQ(ranks[0].Chars, 46);
  EXPECT_EQ(ranks[0].Posts, 2);
  EXPECT_EQ(ranks[1].Id, "AAA00001");
  EXPECT_EQ(ranks[1].Handle, "A2");
  EXPECT_EQ(ranks[1].Chars, 81);
  EXPECT_EQ(ranks[1].Posts, 2);
  EXPECT_EQ(ranks[2].Id, "aaa00001");  // IDs differ in case
  // 40 does not beat the record's 40; the first 41 does, the second does not.
  EXPECT_EQ(longest.Number, 2);
  EXPECT_EQ(longest.TreeLevel, 0);
}

TEST(MakeRankTest, LeavesOutDeletedMessagesAndThoseOutsideThePeriod) {
  AggregationPeriod period;
  period.Mode = 2;
  period.NumFrom = "00001";
  period.NumTo = "00010";
  const MessageList messages = {
      Message(1, "********", "", 90),                       // deleted by the SYSOP
      Message(2, "AAA00001", "A", 90, "発言者削除"),          // deleted by its poster
      Message(3, "AAA00001", "A", 90, "発言者削"),            // only 8 bytes of the mark: counts
      Message(4, "*******", "", 10),                         // not the marker: counts
      Message(11, "CCC00003", "C", 99),                      // outside the period
  };
  RankList ranks;
  MessageRecord longest;
  MakeRank(messages, InPeriod(period), ranks, longest);
  ASSERT_EQ(ranks.size(), 2u);
  EXPECT_EQ(ranks[0].Id, "AAA00001");
  EXPECT_EQ(ranks[0].Posts, 1);
  EXPECT_EQ(ranks[1].Id, "*******");
  EXPECT_EQ(longest.Number, 3);
}

}  // namespace
}  // namespace fenrik
