// Memory straight from the system for the large buffers (large_buffer.h), in whole pages.
#pragma once

#include <cstddef>

namespace tessora {

// bytes rounded up to whole pages.
size_t PagesLength(size_t bytes);
// length bytes (a PagesLength) of fresh memory, aligned to 2 MB and, where the system offers
// it, backed by huge pages; nullptr when there is none.
void* MapPages(size_t length);
// Gives back what MapPages(length) gave.
void UnmapPages(void* p, size_t length) noexcept;

}  // namespace tessora
