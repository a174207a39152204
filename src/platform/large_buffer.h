// Memory for the large pixel buffers: board surfaces and pictures. A buffer of a few megabytes
// and more comes straight from the system, aligned to 2 MB and, where the system offers it,
// backed by huge pages. Every first write to a page of fresh memory traps into the system; a
// full-screen buffer on a 4K screen has 8,100 ordinary pages, and on a virtual machine their
// traps cost about ten times as much as writing the buffer (110 ms against 9 ms with huge pages).
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

namespace tessora {

// At least this many bytes are worth a mapping of their own.
inline constexpr size_t kLargeBufferBytes = size_t(4) << 20;

// bytes of uninitialised memory; throws std::bad_alloc when there is none.
void* AllocateLarge(size_t bytes);
// Frees what AllocateLarge(bytes) gave, with the same bytes.
void FreeLarge(void* p, size_t bytes) noexcept;

// While one lives, large buffers let go on this thread go back to the system at once instead of
// being kept for a later request: for a buffer of a size no later one is likely to have (a
// decoded picture once the picture drawn from it is made), which would otherwise stay in memory
// for the whole game.
class ReturnFreedBuffers {
 public:
  ReturnFreedBuffers();
  ~ReturnFreedBuffers();
  ReturnFreedBuffers(const ReturnFreedBuffers&) = delete;
  ReturnFreedBuffers& operator=(const ReturnFreedBuffers&) = delete;
};

template <typename T>
struct LargeBufferAllocator {
  using value_type = T;
  LargeBufferAllocator() = default;
  template <typename U>
  LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}  // NOLINT: rebinding

  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  // Elements made without a value are left as the memory holds them: a buffer grown without a
  // value is written by its maker before it is read, and writing it twice costs a pass over
  // megabytes. Elements made from a value get it.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const LargeBufferAllocator&, const LargeBufferAllocator&) { return true; }
};

}  // namespace tessora
