// A monochrome bitmap: one bit per pixel, most significant bit leftmost, 0 = black, 1 = white.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace tessora {

class MonoBitmap {
 public:
  MonoBitmap() = default;
  MonoBitmap(int32_t width, int32_t height, bool white = true);

  [[nodiscard]] int32_t Width() const { return width_; }
  [[nodiscard]] int32_t Height() const { return height_; }
  [[nodiscard]] int32_t RowBytes() const { return rowBytes_; }
  [[nodiscard]] bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

  // Row access is checked in debug and sanitizer builds; release builds trust the caller.
  uint8_t* Row(int32_t y) {
    assert(y >= 0 && y < height_);
    return bits_.data() + size_t(y) * size_t(rowBytes_);
  }
  [[nodiscard]] const uint8_t* Row(int32_t y) const {
    assert(y >= 0 && y < height_);
    return bits_.data() + size_t(y) * size_t(rowBytes_);
  }

  // true = white (1). Reads outside the bitmap report white, as a failed read does.
  [[nodiscard]] bool IsWhite(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1;
  }
  void Set(int32_t x, int32_t y, bool white) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t bit = uint8_t(0x80u >> (x & 7));
    if (white)
      Row(y)[x >> 3] |= bit;
    else
      Row(y)[x >> 3] = uint8_t(Row(y)[x >> 3] & ~bit);
  }

  // MonoBits (below) of row y, read as one word where the bitmap's storage allows.
  [[nodiscard]] uint64_t RowBits(int32_t y, int32_t first, int32_t n) const;

  // Fills r (clipped) with white or black.
  void Fill(const Rect& r, bool white);
  // Each pixel of the w x h area at (dx, dy) := pixel AND src pixel at the same offset from
  // (sx, sy); pixels outside either bitmap are left alone.
  void AndFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const MonoBitmap& src, int32_t sx,
               int32_t sy);
  // This := NOT src, pixel by pixel (same size as src afterwards).
  void AssignInverse(const MonoBitmap& src);

  // Rows of '#' (black) and '.' (white), for readable test failures.
  [[nodiscard]] std::string ToText() const;

  friend bool operator==(const MonoBitmap& a, const MonoBitmap& b);

 private:
  void ClearPadding();
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t rowBytes_ = 0;
  std::vector<uint8_t> bits_;
};

// The most pixels MonoBits reads at once.
inline constexpr int32_t kMonoBitsMax = 56;

// n pixels (1 to kMonoBitsMax) of a bitmap row from pixel first on, which must lie inside the
// bitmap: the leftmost in bit 63, the others below it, zeros after the last. Raster operations
// work on these words instead of testing every pixel.
inline uint64_t MonoBits(const uint8_t* row, int32_t first, int32_t n) {
  const int32_t from = first >> 3, to = (first + n - 1) >> 3;
  uint64_t v = 0;
  for (int32_t i = from; i <= to; ++i)
    v = v << 8 | row[i];
  v <<= 64 - 8 * (to - from + 1);
  v <<= first & 7;
  return v & ~(~uint64_t(0) >> n);
}

inline uint64_t MonoBitmap::RowBits(int32_t y, int32_t first, int32_t n) const {
  const size_t at = size_t(y) * size_t(rowBytes_) + size_t(first >> 3);
  if constexpr (std::endian::native == std::endian::little) {
    // The eight bytes from the first one, when they lie in the storage; bytes of the next row
    // fall outside the n bits kept.
    if (at + 8 <= bits_.size()) {
      uint64_t v;
      std::memcpy(&v, bits_.data() + at, 8);
      v = __builtin_bswap64(v) << (first & 7);
      return v & ~(~uint64_t(0) >> n);
    }
  }
  return MonoBits(Row(y), first, n);
}

// Calls f(start, length) for every run of 1 bits in bits, from bit 63 down; start counts from
// bit 63.
template <typename F>
void ForEachBitRun(uint64_t bits, F&& f) {
  while (bits != 0) {
    const int start = __builtin_clzll(bits);
    const uint64_t rest = ~(bits << start);
    const int length = rest == 0 ? 64 - start : __builtin_clzll(rest);
    f(start, length);
    const int end = start + length;
    bits = end >= 64 ? 0 : bits & (~uint64_t(0) >> end);
  }
}

}  // namespace tessora
