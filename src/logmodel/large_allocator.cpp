#include "logmodel/large_allocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace fenrik {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* AllocateLarge(size_t bytes) {
  // Whole huge pages from the allocator, which keeps freed blocks for the
  // next ones where the program lets it (so that the next file of a run
  // finds its pages present), advised to the system as huge pages.
  const size_t size = RoundUp(bytes);
  void* p = std::aligned_alloc(kHugePage, size);
  if (p == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

void FreeLarge(void* p, size_t) { std::free(p); }

}  // namespace fenrik
