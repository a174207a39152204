#include "platform/mono_bitmap.h"

#include <algorithm>

namespace tessora {

MonoBitmap::MonoBitmap(int32_t width, int32_t height, bool white)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rowBytes_((width_ + 7) / 8),
      bits_(size_t(rowBytes_) * size_t(height_), white ? 0xFF : 0x00) {
  ClearPadding();
}

// Bits past the right edge are kept 0 so that whole-byte comparisons are meaningful.
void MonoBitmap::ClearPadding() {
  int32_t extra = rowBytes_ * 8 - width_;
  if (extra == 0) return;
  uint8_t keep = uint8_t(0xFFu << extra);
  for (int32_t y = 0; y < height_; ++y)
    Row(y)[rowBytes_ - 1] &= keep;
}

void MonoBitmap::Fill(const Rect& r, bool white) {
  Rect c = r.Intersected(Rect{0, 0, width_, height_});
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    uint8_t* row = Row(y);
    // A byte's worth of bits at a time.
    for (int32_t x = c.Left; x < c.Right;) {
      const int32_t skip = x & 7;
      const int32_t n = std::min(8 - skip, c.Right - x);
      const uint8_t bits = uint8_t(((1u << n) - 1) << (8 - skip - n));
      if (white)
        row[x >> 3] |= bits;
      else
        row[x >> 3] = uint8_t(row[x >> 3] & ~bits);
      x += n;
    }
  }
}

void MonoBitmap::AndFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const MonoBitmap& src,
                         int32_t sx, int32_t sy) {
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int32_t tx = dx + x, ty = dy + y, fx = sx + x, fy = sy + y;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      if (fx < 0 || fy < 0 || fx >= src.width_ || fy >= src.height_) continue;
      if (!src.IsWhite(fx, fy)) Set(tx, ty, false);
    }
}

void MonoBitmap::AssignInverse(const MonoBitmap& src) {
  width_ = src.width_;
  height_ = src.height_;
  rowBytes_ = src.rowBytes_;
  bits_.resize(src.bits_.size());
  // Through plain pointers: byte stores through the vector could change the vector itself, as
  // far as the compiler knows, which would keep it from inverting many bytes at once.
  uint8_t* to = bits_.data();
  const uint8_t* from = src.bits_.data();
  const size_t n = bits_.size();
  for (size_t i = 0; i < n; ++i)
    to[i] = uint8_t(~from[i]);
  ClearPadding();
}

std::string MonoBitmap::ToText() const {
  std::string s;
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x)
      s += IsWhite(x, y) ? '.' : '#';
    s += '\n';
  }
  return s;
}

bool operator==(const MonoBitmap& a, const MonoBitmap& b) {
  return a.width_ == b.width_ && a.height_ == b.height_ && a.bits_ == b.bits_;
}

}  // namespace tessora
