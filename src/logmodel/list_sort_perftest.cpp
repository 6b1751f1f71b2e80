#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "logmodel/list_sort.h"

namespace fenrik {
namespace {

struct Item {
  int32_t key;
};

int Ascending(const Item* a, const Item* b) { return a->key < b->key ? -1 : a->key > b->key ? 1 : 0; }

// `state.range(0)` records with keys in 0..range(1)-1: many equal keys when
// the range is small (ranking by posts), nearly sorted when range(1) is 0
// (message numbers as a log holds them).
void BM_ListSort(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const int64_t spread = state.range(1);
  std::vector<Item> items(n);
  uint64_t x = 88172645463325252ull;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    items[i].key = spread == 0 ? static_cast<int32_t>(i + (x % 3 == 0 ? 2 : 0))
                               : static_cast<int32_t>(x % static_cast<uint64_t>(spread));
  }
  std::vector<Item*> order;
  for (auto _ : state) {
    state.PauseTiming();
    order.clear();
    for (Item& item : items) order.push_back(&item);
    state.ResumeTiming();
    ListSort(order, Ascending);
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ListSort)->Args({65000, 0})->Args({65000, 65000})->Args({65000, 50})->Args({1000000, 1000000});

}  // namespace
}  // namespace fenrik
