#include "reports/rank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "testing/test_random.h"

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

// The longest-message record before any message is counted, as the reports
// start it.
MessageRecord InitialLongest() {
  MessageRecord longest;
  longest.Id = kDeletedMarker;
  return longest;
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

// Reports that read several files at once total each file apart and merge
// the tallies in file order: the ranking list (its order of first
// appearance, last handles, wrapping sums) and the longest message must be
// those of one pass over all messages, wherever the files split them.
TEST(RankTallyTest, MergedTalliesEqualOnePassOverAllMessages) {
  testing_support::TestRandom next(0x853C49E6748FEA9Bull);
  const char* ids[] = {"AAA00001", "BBB00002", "CCC00003", "********", "AAA0000", "DDD00004"};
  for (int round = 0; round < 200; ++round) {
    MessageList messages;
    const int count = static_cast<int>(next() % 60);
    for (int i = 0; i < count; ++i) {
      const int chars = next() % 5 == 0 ? 2000000000 : static_cast<int>(next() % 50);
      messages.push_back(Message(i + 1, ids[next() % 6], next() % 2 ? "h1" : "h2", chars,
                                 next() % 9 == 0 ? "発言者削除" : "Hi"));
    }
    const AggregationPeriod no_period;
    RankList one_pass;
    MessageRecord one_longest = InitialLongest();
    MakeRank(messages, InPeriod(no_period), one_pass, one_longest);

    RankList merged;
    MessageRecord merged_longest = InitialLongest();
    RankTally total(merged, merged_longest);
    size_t begin = 0;
    while (begin < messages.size()) {
      const size_t length = static_cast<size_t>(next() % 12);
      if (length == 0) {  // a message counted straight into the total
        total.Add(messages[begin++]);
        continue;
      }
      const size_t end = std::min(messages.size(), begin + length);
      RankList part;
      MessageRecord part_longest = InitialLongest();
      {
        RankTally tally(part, part_longest);
        for (size_t i = begin; i < end; ++i) tally.Add(messages[i]);
      }
      total.Merge(part, part_longest);
      begin = end;
    }
    ASSERT_EQ(merged.size(), one_pass.size()) << "round " << round;
    for (size_t i = 0; i < merged.size(); ++i) {
      EXPECT_EQ(merged[i].Id, one_pass[i].Id);
      EXPECT_EQ(merged[i].Handle, one_pass[i].Handle);
      EXPECT_EQ(merged[i].Chars, one_pass[i].Chars);
      EXPECT_EQ(merged[i].Posts, one_pass[i].Posts);
    }
    EXPECT_EQ(merged_longest.Number, one_longest.Number) << "round " << round;
  }
}

// Thousands of participants: the index grows many times while records are
// found and added, and a tally continued from a long list finds every ID in
// it. IDs of every length from 1 to 10 bytes, many sharing their first
// bytes, each keep their own record.
TEST(RankTallyTest, ManyParticipantsKeepTheirOwnRecords) {
  std::vector<std::string> ids;
  for (int i = 0; i < 3000; ++i) {
    std::string id = "ABC" + std::to_string(10000000 + i);  // 11 bytes: cut to 1..10
    ids.push_back(id.substr(id.size() - 1 - i % 10));
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  testing_support::TestRandom next(0x2545F4914F6CDD1Dull);
  MessageList messages;
  for (int i = 0; i < 20000; ++i)
    messages.push_back(Message(i + 1, ids[next() % ids.size()], "h", static_cast<int>(next() % 100)));

  // The expected totals, by a plain search of the list.
  RankList expected;
  for (const MessageRecord& message : messages) {
    auto found = std::find_if(expected.begin(), expected.end(),
                              [&](const RankRecord& rank) { return rank.Id == message.Id; });
    if (found == expected.end()) {
      expected.push_back(RankRecord{});
      found = expected.end() - 1;
      found->Id = message.Id;
    }
    found->Chars += message.CharCount;
    ++found->Posts;
  }

  RankList ranks;
  MessageRecord longest = InitialLongest();
  {
    RankTally first_half(ranks, longest);
    for (size_t i = 0; i < messages.size() / 2; ++i) first_half.Add(messages[i]);
  }
  {
    RankTally second_half(ranks, longest);  // continues the list as it stands
    for (size_t i = messages.size() / 2; i < messages.size(); ++i) second_half.Add(messages[i]);
  }
  ASSERT_EQ(ranks.size(), expected.size());
  for (size_t i = 0; i < ranks.size(); ++i) {
    EXPECT_EQ(ranks[i].Id, expected[i].Id) << i;
    EXPECT_EQ(ranks[i].Chars, expected[i].Chars) << i;
    EXPECT_EQ(ranks[i].Posts, expected[i].Posts) << i;
  }
}

}  // namespace
}  // namespace fenrik
