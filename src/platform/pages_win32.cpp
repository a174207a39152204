// pages.h on Windows: VirtualAlloc. Large pages there need a privilege that users do not hold,
// so these are ordinary pages; the system hands out memory in 64 KB steps.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>

#include "platform/pages.h"

namespace tessora {

void* MapPages(size_t length) {
  // A 2 MB aligned start: reserve room to spare, then take the aligned part of it (the race
  // with another thread taking that address in between is met by trying again).
  for (int attempt = 0; attempt < 8; ++attempt) {
    void* raw = VirtualAlloc(nullptr, length + kHugePageBytes, MEM_RESERVE, PAGE_NOACCESS);
    if (!raw) return nullptr;
    const uintptr_t aligned =
        (reinterpret_cast<uintptr_t>(raw) + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1);
    VirtualFree(raw, 0, MEM_RELEASE);
    if (void* p = VirtualAlloc(reinterpret_cast<void*>(aligned), length, MEM_RESERVE | MEM_COMMIT,
                               PAGE_READWRITE))
      return p;
  }
  // Unaligned memory works the same, a little slower.
  return VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapPages(void* p, size_t /*length*/) noexcept {
  VirtualFree(p, 0, MEM_RELEASE);
}

}  // namespace tessora
