// pages.h on POSIX systems: anonymous mappings.
#include <sys/mman.h>

#include <cstdint>

#include "platform/pages.h"

namespace tessora {

void* MapPages(size_t length) {
  // Mapped with room to spare for the alignment, which is then given back.
  void* raw = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const size_t after = start + length + kHugePageBytes - (aligned + length);
  if (after > 0) munmap(reinterpret_cast<void*>(aligned + length), after);
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // Only a wish: without huge pages the memory works the same, in ordinary pages.
  madvise(p, length, MADV_HUGEPAGE);
#endif
  return p;
}

void UnmapPages(void* p, size_t length) noexcept {
  munmap(p, length);
}

}  // namespace tessora
