#include "logmodel/large_allocator.h"

#include <sys/mman.h>

#include <cstdint>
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

void ReleaseLargePages(void* p, size_t bytes) {
  // Whole pages inside the block only: the allocator keeps its own records
  // just before it.
  const size_t page = 4096;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace fenrik
