#pragma once
// An allocator for the large arrays of a run (the message list and the like):
// from 2 MB on, memory comes in whole huge pages advised to the system as
// such, so that filling the array takes one page fault per 2 MB instead of
// one per 4 kB; smaller arrays come from operator new. The memory is not
// cleared: it may be what an array freed earlier left.
#include <cstddef>
#include <new>

namespace fenrik {

// Memory for `bytes` bytes, in huge pages where possible, not cleared;
// nullptr when there is none.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* p, size_t bytes);
// Gives the pages of `bytes` bytes at `p` back to the system, leaving the
// block allocated (its contents then read as zeros). For a large block about
// to be freed while other memory grows: freed, it would stay resident for
// blocks that come later.
void ReleaseLargePages(void* p, size_t bytes);

// From this size on, allocations go to AllocateLarge.
inline constexpr size_t kLargeFrom = size_t{2} << 20;

template <typename T>
class LargeAllocator {
 public:
  using value_type = T;

  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}  // NOLINT: rebinding

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    if (bytes < kLargeFrom) return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    void* p = AllocateLarge(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (bytes < kLargeFrom)
      ::operator delete(p, std::align_val_t{alignof(T)});
    else
      FreeLarge(p, bytes);
  }

  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace fenrik
