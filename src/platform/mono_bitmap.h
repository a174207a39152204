// A monochrome bitmap: one bit per pixel, most significant bit leftmost, 0 = black, 1 = white.
#pragma once

#include <cstdint>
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

  uint8_t* Row(int32_t y) { return bits_.data() + size_t(y) * size_t(rowBytes_); }
  [[nodiscard]] const uint8_t* Row(int32_t y) const {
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

}  // namespace tessora
