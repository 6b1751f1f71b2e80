/*
 * Checks that ListSort puts equal keys in exactly the order its quicksort gives: a hand-worked
 * case, a recursive form of the same partitioning on random inputs, and empty and single vectors.
 */
#include "logmodel/list_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace fenrik {
namespace {

// The textbook recursive form of the same quicksort, to compare against.
template <typename T, typename Compare>
void RecursiveSort(std::vector<T>& a, long l, long r, Compare compare) {
  long i;
  do {
    i = l;
    long j = r;
    T p = a[(l + r) / 2];
    do {
      while (compare(a[i], p) < 0) ++i;
      while (compare(a[j], p) > 0) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) RecursiveSort(a, l, j, compare);
    l = i;
  } while (i < r);
}

using Item = std::pair<int, int>;  // key, original position
int ByKey(const Item& a, const Item& b) { return a.first - b.first; }

TEST(ListSortTest, EqualKeysComeOutInTheQuicksortsOrder) {
  // A small case worked by hand: keys 2 1 2 1 with the pivot at position 1.
  std::vector<Item> items = {{2, 0}, {1, 1}, {2, 2}, {1, 3}};
  ListSort(items, ByKey);
  // Traced: pivot key 1 swaps positions 0 and 3, then the pass over positions 2..3 swaps the two
  // 2s back, so only the 1s end reversed.
  std::vector<Item> expected = {{1, 3}, {1, 1}, {2, 0}, {2, 2}};
  EXPECT_EQ(items, expected);
}

TEST(ListSortTest, SameOrderAsTheRecursiveFormOnRandomInput) {
  // A fixed seed gives each run the same 200 inputs.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<Item> items;
    int n = static_cast<int>(random() % 300) + 1;
    // At most 20 distinct keys, so ties are common and their order is what is compared.
    int keys = static_cast<int>(random() % 20) + 1;
    for (int i = 0; i < n; ++i) items.emplace_back(static_cast<int>(random() % keys), i);
    std::vector<Item> reference = items;
    RecursiveSort(reference, 0, static_cast<long>(reference.size()) - 1, ByKey);
    ListSort(items, ByKey);
    ASSERT_EQ(items, reference) << "round " << round;
    ASSERT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [](const Item& a, const Item& b) { return a.first < b.first; }));
  }
}

// Both sizes take ListSort's early return for fewer than two items.
TEST(ListSortTest, EmptyAndSingle) {
  std::vector<Item> none;
  ListSort(none, ByKey);
  std::vector<Item> one = {{5, 0}};
  ListSort(one, ByKey);
  EXPECT_EQ(one.size(), 1u);
}

}  // namespace
}  // namespace fenrik
