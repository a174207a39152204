// A pixel surface of native 32-bit pixels (0xFFRRGGBB) with the raster operations the board
// needs. Every operation clips to both surfaces and leaves pixels outside its area untouched.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/image24.h"
#include "platform/large_buffer.h"
#include "platform/mono_bitmap.h"

namespace tessora {

class Surface {
 public:
  Surface() = default;
  Surface(int32_t width, int32_t height, Pixel fill = kBlack);

  [[nodiscard]] int32_t Width() const { return width_; }
  [[nodiscard]] int32_t Height() const { return height_; }
  [[nodiscard]] Rect Bounds() const { return Rect{0, 0, width_, height_}; }
  // Row access is checked in debug and sanitizer builds; release builds trust the caller.
  Pixel* Row(int32_t y) {
    assert(y >= 0 && y < height_);
    return pixels_.data() + size_t(y) * size_t(width_);
  }
  [[nodiscard]] const Pixel* Row(int32_t y) const {
    assert(y >= 0 && y < height_);
    return pixels_.data() + size_t(y) * size_t(width_);
  }
  [[nodiscard]] const Pixel* Data() const { return pixels_.data(); }
  // Checked read: 0 outside the surface.
  [[nodiscard]] Pixel PixelAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return Row(y)[x];
  }
  void SetPixel(int32_t x, int32_t y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = p;
  }

  // Solid fill (also whiteness and blackness).
  void Fill(const Rect& r, Pixel p);

  // Copy of the w x h area of src at (sx, sy) to (dx, dy).
  void CopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src, int32_t sx,
                int32_t sy);
  // The same from a 24-bit picture.
  void CopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Image24& src, int32_t sx,
                int32_t sy);
  // dst := dst AND src.
  void AndFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Image24& src, int32_t sx,
               int32_t sy);
  // dst := dst OR src.
  void OrFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src, int32_t sx,
              int32_t sy);

  // Monochrome sources map 0 to black and 1 to white.
  // dst := mono as colours.
  void CopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const MonoBitmap& src, int32_t sx,
                int32_t sy);
  // dst := dst AND mono (black where the mono is 0).
  void AndFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const MonoBitmap& src, int32_t sx,
               int32_t sy);
  // dst := NOT src.
  void NotCopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src, int32_t sx,
                   int32_t sy);

  // Nearest-neighbour stretch of the whole of src onto the whole of dst rectangle r.
  void StretchFrom(const Rect& r, const Image24& src);

  friend bool operator==(const Surface&, const Surface&) = default;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Pixel, LargeBufferAllocator<Pixel>> pixels_;
};

}  // namespace tessora
