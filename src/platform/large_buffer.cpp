#include "platform/large_buffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tessora {

namespace {

#if defined(__linux__)
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;

size_t MappedBytes(size_t bytes) {
  return (bytes + kPage - 1) & ~(kPage - 1);
}
#endif

}  // namespace

void* AllocateLarge(size_t bytes) {
#if defined(__linux__)
  if (bytes >= kLargeBufferBytes) {
    const size_t length = MappedBytes(bytes);
    // Mapped with room to spare for the alignment, which is then given back.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const size_t after = start + length + kHugePage - (aligned + length);
    if (after > 0) munmap(reinterpret_cast<void*>(aligned + length), after);
    void* p = reinterpret_cast<void*>(aligned);
    // Only a wish: without huge pages the memory works the same, in ordinary pages.
    madvise(p, length, MADV_HUGEPAGE);
    return p;
  }
#endif
  return ::operator new(bytes);
}

void FreeLarge(void* p, size_t bytes) noexcept {
  if (!p) return;
#if defined(__linux__)
  if (bytes >= kLargeBufferBytes) {
    munmap(p, MappedBytes(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

}  // namespace tessora
