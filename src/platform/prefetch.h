// Hints that ask the processor to bring memory into the cache ahead of use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessora {

// Asks for the bytes at p .. p + n - 1 to be brought into the cache; kForWriting when they are
// about to be written (their lines are then taken for writing, not only for reading). With n == 0
// it asks for the byte before p, which is harmless: a prefetch never faults. (A test for n == 0
// made the drawing of many pieces half as slow again.)
template <bool kForWriting = false>
inline void PrefetchBytes(const void* p, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(p);
  for (size_t k = 0; k < n; k += 64)
    __builtin_prefetch(bytes + k, kForWriting ? 1 : 0);
  __builtin_prefetch(bytes + n - 1, kForWriting ? 1 : 0);
}

// PrefetchBytes of rows rows of bytes bytes each, stride bytes apart: rows a picture row apart are
// too far for the processor to fetch ahead by itself.
template <bool kForWriting = false>
inline void PrefetchRows(const void* first, int32_t rows, size_t stride, size_t bytes) {
  const auto* row = static_cast<const uint8_t*>(first);
  for (int32_t y = 0; y < rows; ++y, row += stride)
    PrefetchBytes<kForWriting>(row, bytes);
}

}  // namespace tessora
