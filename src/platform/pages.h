// Memory straight from the system for the large buffers (large_buffer.h), in whole pages.
#pragma once

#include <cstddef>

namespace tessora {

inline constexpr size_t kPageBytes = 4096;
inline constexpr size_t kHugePageBytes = size_t(2) << 20;

// bytes rounded up to whole pages.
inline size_t PagesLength(size_t bytes) {
  return (bytes + kPageBytes - 1) & ~(kPageBytes - 1);
}
// length bytes (a PagesLength) of fresh memory, aligned to 2 MB and, where the system offers
// it, backed by huge pages; nullptr when there is none.
void* MapPages(size_t length);
// Gives back what MapPages(length) gave.
void UnmapPages(void* p, size_t length) noexcept;

}  // namespace tessora
