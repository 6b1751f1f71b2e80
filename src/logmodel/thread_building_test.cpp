#include "logmodel/thread_building.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "logmodel/list_sort.h"
#include "logmodel/message_order.h"
#include "testing/monotonic_seconds.h"

namespace fenrik {
namespace {

// The thread building done the plain way, step by step, as the reports are
// meant to behave: linear searches and insertion into a plain list.
namespace reference {

void RemoveDuplicateNumbers(std::vector<MessageRecord*>& list) {
  if (list.size() < 2) return;
  int32_t kept = list.back()->Number;
  for (size_t i = list.size() - 1; i-- > 0;) {
    if (list[i]->Number == kept)
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    else
      kept = list[i]->Number;
  }
}

void SplitThreadRoots(std::vector<MessageRecord*>& list, std::vector<MessageRecord*>& threads) {
  for (size_t p = list.size(); p-- > 0;) {
    MessageRecord* r = list[p];
    bool root = r->CommentTo == 0 || p == 0;
    if (!root) {
      bool found = false;
      for (size_t q = p; q-- > 0;) {
        if (list[q]->Number == r->CommentTo) {
          found = true;
          break;
        }
        if (r->Number - list[q]->Number > 998) break;
      }
      root = !found;
    }
    if (root) {
      threads.push_back(r);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
    }
  }
  SortByNumber(threads);
}

void PlaceComments(std::vector<MessageRecord*>& list, std::vector<MessageRecord*>& threads) {
  for (MessageRecord* r : list) {
    size_t a = 0;
    while (threads[a]->Number != r->CommentTo) ++a;
    size_t at = threads.size();
    for (size_t e = a + 1; e < threads.size(); ++e) {
      if (threads[e]->CommentTo != r->CommentTo && threads[e]->TreeLevel <= threads[a]->TreeLevel) {
        at = e;
        break;
      }
    }
    r->TreeLevel = static_cast<uint8_t>(threads[a]->TreeLevel + 1);
    threads.insert(threads.begin() + static_cast<std::ptrdiff_t>(at), r);
  }
  list.clear();
}

}  // namespace reference

struct Built {
  std::vector<std::pair<int32_t, int>> rows;  // number and level, in thread order
  std::vector<int> split_progress;
  std::vector<int> place_progress;
};

MessageList Records(const std::vector<std::pair<int32_t, int32_t>>& number_and_comment_to) {
  MessageList list;
  for (auto [number, comment_to] : number_and_comment_to) {
    MessageRecord record;
    record.Number = number;
    record.CommentTo = comment_to;
    list.push_back(record);
  }
  return list;
}

Built BuildFast(MessageList records) {
  Built built;
  std::vector<MessageRecord*> list = PointersOf(records);
  SortByNumber(list);
  RemoveDuplicateNumbers(list);
  ThreadList threads;
  SplitThreadRoots(list, threads, [&](int p) { built.split_progress.push_back(p); });
  PlaceComments(list, threads, [&](int p) { built.place_progress.push_back(p); });
  EXPECT_TRUE(list.empty());
  for (const MessageRecord* r : threads) built.rows.emplace_back(r->Number, r->TreeLevel);
  return built;
}

Built BuildReference(MessageList records) {
  Built built;
  std::vector<MessageRecord*> list = PointersOf(records);
  SortByNumber(list);
  reference::RemoveDuplicateNumbers(list);
  std::vector<MessageRecord*> threads;
  reference::SplitThreadRoots(list, threads);
  reference::PlaceComments(list, threads);
  for (const MessageRecord* r : threads) built.rows.emplace_back(r->Number, r->TreeLevel);
  return built;
}

using Rows = std::vector<std::pair<int32_t, int>>;

TEST(ThreadBuilding, PlacesCommentsAfterTheWholeSubThreadOfTheirParent) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> records;  // number, CommentTo
    Rows rows;
  } cases[] = {
      {"answers in number order, each followed by its own comments",
       {{10, 0}, {20, 10}, {25, 20}, {30, 10}},
       {{10, 0}, {20, 1}, {25, 2}, {30, 1}}},
      {"threads in the order of their first message",
       {{12, 0}, {11, 0}, {14, 11}, {13, 12}},
       {{11, 0}, {14, 1}, {12, 0}, {13, 1}}},
      {"a comment whose parent is missing starts its own thread",
       {{10, 0}, {20, 5}, {30, 20}},
       {{10, 0}, {20, 0}, {30, 1}}},
      {"a parent 1500 below with nothing between is found",
       {{100, 0}, {1600, 100}},
       {{100, 0}, {1600, 1}}},
      {"a message within 998 below the comment does not stop the search",
       {{100, 0}, {700, 0}, {1600, 100}},
       {{100, 0}, {1600, 1}, {700, 0}}},
      {"a message more than 998 below the comment stops the search",
       {{100, 0}, {500, 0}, {1600, 100}},
       {{100, 0}, {500, 0}, {1600, 0}}},
      {"a record captured twice is placed once",
       {{10, 0}, {20, 10}, {20, 10}, {30, 20}},
       {{10, 0}, {20, 1}, {30, 2}}},
      {"a thread start answering the same message does not stop the walk",
       // 1200 answers 100 but starts a thread (150 lies more than 998 below
       // it); the later answers to 100 are placed after it.
       {{100, 0}, {150, 100}, {1000, 100}, {1200, 100}},
       {{100, 0}, {1200, 0}, {150, 1}, {1000, 1}}},
      {"a comment at the first position starts a thread",
       {{10, 3}, {11, 10}},
       {{10, 0}, {11, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuildFast(Records(c.records)).rows, c.rows);
    EXPECT_EQ(BuildReference(Records(c.records)).rows, c.rows);
  }
}

TEST(ThreadBuilding, LevelsWrapInEightBitsAndAWrappedEntryStopsTheWalk) {
  // A chain 1 <- 2 <- ... <- 257: message k is at level k-1, so 257 is at
  // level 256, which wraps to 0.
  std::vector<std::pair<int32_t, int32_t>> records = {{1, 0}};
  for (int32_t k = 2; k <= 257; ++k) records.emplace_back(k, k - 1);
  // 258 answers 1: the walk after 1 passes levels 1..255 and stops at 257
  // (level 0, answering 256).
  records.emplace_back(258, 1);
  // 259 answers 256 (level 255), so it gets level 0; the walk after 256
  // stops at once at 258 (level 1 <= 255, answering 1).
  records.emplace_back(259, 256);
  Rows expected;
  for (int32_t k = 1; k <= 256; ++k) expected.emplace_back(k, k - 1);
  expected.emplace_back(259, 0);
  expected.emplace_back(258, 1);
  expected.emplace_back(257, 0);
  EXPECT_EQ(BuildFast(Records(records)).rows, expected);
  EXPECT_EQ(BuildReference(Records(records)).rows, expected);
}

TEST(ThreadBuilding, ReportsEachPercentageOnceAndNoneForASingleRecord) {
  Built one = BuildFast(Records({{10, 0}}));
  EXPECT_TRUE(one.split_progress.empty());
  EXPECT_TRUE(one.place_progress.empty());

  // Two comments to place: 0 then 100. Five records to split: 0 25 50 75 100.
  Built five = BuildFast(Records({{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}}));
  EXPECT_EQ(five.split_progress, (std::vector<int>{0, 25, 50, 75, 100}));
  EXPECT_EQ(five.place_progress, (std::vector<int>{0, 100}));

  // A single comment to place reports nothing.
  Built pair = BuildFast(Records({{1, 0}, {2, 1}}));
  EXPECT_EQ(pair.split_progress, (std::vector<int>{0, 100}));
  EXPECT_TRUE(pair.place_progress.empty());

  // Many records: every percentage once, in order.
  std::vector<std::pair<int32_t, int32_t>> many;
  for (int32_t k = 1; k <= 1000; ++k) many.emplace_back(k, k == 1 ? 0 : 1);
  Built big = BuildFast(Records(many));
  ASSERT_EQ(big.place_progress.size(), 101u);
  for (int p = 0; p <= 100; ++p) EXPECT_EQ(big.place_progress[static_cast<size_t>(p)], p);
}

TEST(ThreadBuilding, RemoveDuplicateNumbersKeepsTheLastOfEqualNumbers) {
  MessageList records = Records({{5, 0}, {7, 1}, {7, 2}, {7, 3}, {9, 0}, {9, 4}});
  std::vector<MessageRecord*> list = PointersOf(records);
  RemoveDuplicateNumbers(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], &records[0]);
  EXPECT_EQ(list[1], &records[3]);
  EXPECT_EQ(list[2], &records[5]);
}

// Random files: numbers with small and large gaps, duplicates, comments on
// near and far messages, on missing ones, and long chains that wrap the
// level; the fast building must give the plain walk's order and levels.
TEST(ThreadBuilding, MatchesThePlainWalkOnRandomFiles) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 400; ++round) {
    const int count = 1 + static_cast<int>(random() % (round < 300 ? 60 : 1500));
    const int chain_bias = static_cast<int>(random() % 100);
    std::vector<std::pair<int32_t, int32_t>> records;
    int32_t number = 1 + static_cast<int32_t>(random() % 50);
    for (int i = 0; i < count; ++i) {
      const int gap_kind = static_cast<int>(random() % 100);
      if (gap_kind < 10 && !records.empty()) {
        // captured twice
      } else if (gap_kind < 15) {
        number += 400 + static_cast<int32_t>(random() % 900);
      } else {
        number += 1 + static_cast<int32_t>(random() % 4);
      }
      int32_t comment_to = 0;
      const int kind = static_cast<int>(random() % 100);
      if (!records.empty() && kind < chain_bias) {
        comment_to = records.back().first;
      } else if (!records.empty() && kind < chain_bias + (100 - chain_bias) * 6 / 10) {
        const size_t back = std::min<size_t>(records.size(), 1 + random() % 30);
        comment_to = records[records.size() - back].first;
      } else if (!records.empty() && kind < chain_bias + (100 - chain_bias) * 8 / 10) {
        comment_to = records[random() % records.size()].first;
      } else if (kind % 3 == 0) {
        comment_to = number - 1 - static_cast<int32_t>(random() % 5);  // may be missing
      }
      if (comment_to == number) comment_to = 0;
      records.emplace_back(number, comment_to);
    }
    // Shuffle a little: the list sort must bring them back.
    for (int s = 0; s < count / 10; ++s)
      std::swap(records[random() % records.size()], records[random() % records.size()]);
    SCOPED_TRACE(round);
    ASSERT_EQ(BuildFast(Records(records)).rows, BuildReference(Records(records)).rows);
  }
}

// Thread starts that answer a message still in the file (its answers lie
// more than 998 numbers on) are passed by the walk for later answers to that
// message; at level 1 and deeper the walk then stops at the start's first
// shallow comment. Gaps of a few hundred numbers make many such starts, and
// comments answer them, the message they answer, and each other.
TEST(ThreadBuilding, ThreadStartsAnsweringKnownMessagesMatchThePlainWalk) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int count = 2 + static_cast<int>(random() % (round < 200 ? 80 : 800));
    std::vector<std::pair<int32_t, int32_t>> records;
    int32_t number = 1;
    for (int i = 0; i < count; ++i) {
      number += random() % 4 == 0 ? 200 + static_cast<int32_t>(random() % 500) : 1;
      int32_t comment_to = 0;
      const int kind = static_cast<int>(random() % 100);
      if (!records.empty() && kind < 45) {
        comment_to = records[random() % records.size()].first;
      } else if (!records.empty() && kind < 80) {
        const size_t back = std::min<size_t>(records.size(), 1 + random() % 4);
        comment_to = records[records.size() - back].first;
      }
      records.emplace_back(number, comment_to);
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(BuildFast(Records(records)).rows, BuildReference(Records(records)).rows);
  }
}

// PlaceComments on lists made directly: thread starts that answer any
// message, comments placed after starts that already have comments of
// their own, so that a walk for a deep comment stops inside such a start.
TEST(ThreadBuilding, PlaceCommentsMatchesThePlainWalkOnAnyThreadStarts) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const int count = 2 + static_cast<int>(random() % (round < 200 ? 40 : 400));
    MessageList records(static_cast<size_t>(count));
    std::vector<size_t> roots, comments;
    for (int i = 0; i < count; ++i) {
      MessageRecord& r = records[static_cast<size_t>(i)];
      r.Number = i + 1;
      if (i == 0 || random() % 3 == 0) {
        roots.push_back(static_cast<size_t>(i));
        // Answers nothing, an earlier message or a later one.
        const int kind = static_cast<int>(random() % 3);
        r.CommentTo = kind == 0 ? 0 : 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(count));
      } else {
        comments.push_back(static_cast<size_t>(i));
        // Mostly one of the last few messages, so that threads get deep.
        const int32_t back = random() % 2 ? 1 + static_cast<int32_t>(random() % 3)
                                          : 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(i));
        r.CommentTo = std::max(1, r.Number - back);
      }
    }
    auto place = [&](bool fast) {
      MessageList copy = records;
      std::vector<MessageRecord*> list, threads;
      for (size_t k : roots) threads.push_back(&copy[k]);
      for (size_t k : comments) list.push_back(&copy[k]);
      if (fast)
        PlaceComments(list, threads, nullptr);
      else
        reference::PlaceComments(list, threads);
      Rows rows;
      for (const MessageRecord* r : threads) rows.emplace_back(r->Number, r->TreeLevel);
      return rows;
    };
    SCOPED_TRACE(round);
    ASSERT_EQ(place(true), place(false));
  }
}

TEST(ThreadBuilding, OneMessageAnsweredTwentyThousandTimesIsQuick) {
  // 65,000 messages: 2..20001 all answer message 1 (those more than 998
  // above it start threads of their own that still answer 1), then chains
  // of comments, each looked up by its parent's number.
  std::vector<std::pair<int32_t, int32_t>> records = {{1, 0}};
  for (int32_t k = 2; k <= 20001; ++k) records.emplace_back(k, 1);
  for (int32_t k = 20002; k <= 65000; ++k) records.emplace_back(k, k % 50 == 0 ? 0 : k - 1);
  const double start = testing_support::MonotonicSeconds();
  Built built = BuildFast(Records(records));
  const double seconds = testing_support::MonotonicSeconds() - start;
  ASSERT_EQ(built.rows.size(), 65000u);
  // 1, then the thread starts 1001..20001 that answer it (they do not stop
  // the walk), then its answers 2..1000 (1000 still finds 1: the match is
  // tested before the distance).
  EXPECT_EQ(built.rows[0], (std::pair<int32_t, int>(1, 0)));
  EXPECT_EQ(built.rows[1], (std::pair<int32_t, int>(1001, 0)));
  EXPECT_EQ(built.rows[19001], (std::pair<int32_t, int>(20001, 0)));
  EXPECT_EQ(built.rows[19002], (std::pair<int32_t, int>(2, 1)));
  EXPECT_EQ(built.rows[20000], (std::pair<int32_t, int>(1000, 1)));
  EXPECT_LT(seconds, 5.0);
}

}  // namespace
}  // namespace fenrik
