#pragma once
// The list sort that orders every report's records: an in-place, unstable
// quicksort with the middle element as pivot. Records with equal keys come out
// in the order this exact algorithm leaves them, and the reports' output
// depends on that order, so std::sort cannot stand in for it.
//
// `compare(a, b)` returns < 0 when a goes before b, > 0 when after, 0 when
// equal. T should be cheap to copy (a pointer or an index): the pivot is a copy
// of the element, not its position.
#include <cstddef>
#include <utility>
#include <vector>

namespace fenrik {

template <typename T, typename Allocator, typename Compare>
void ListSort(std::vector<T, Allocator>& items, Compare compare) {
  if (items.size() < 2) return;
  // The left parts are kept on a stack of our own instead of recursing, so a
  // badly split input cannot exhaust the call stack; the parts are disjoint,
  // so the order in which they are sorted does not change the result.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> pending;
  pending.emplace_back(0, static_cast<std::ptrdiff_t>(items.size()) - 1);
  while (!pending.empty()) {
    auto [l, r] = pending.back();
    pending.pop_back();
    std::ptrdiff_t i;
    do {
      i = l;
      std::ptrdiff_t j = r;
      const T pivot = items[static_cast<size_t>((l + r) / 2)];
      do {
        while (compare(items[static_cast<size_t>(i)], pivot) < 0) ++i;
        while (compare(items[static_cast<size_t>(j)], pivot) > 0) --j;
        if (i <= j) {
          std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (l < j) pending.emplace_back(l, j);
      l = i;
    } while (i < r);
  }
}

}  // namespace fenrik
