#include "platform/image24.h"

#include <algorithm>
#include <cstring>

namespace tessora {

void Image24::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  std::vector<uint8_t> data(size_t(width) * 3 * size_t(height), 0);
  int32_t keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int32_t y = 0; y < keepH; ++y)
    std::memcpy(data.data() + size_t(y) * size_t(width) * 3, Row(y), size_t(keepW) * 3);
  data_ = std::move(data);
  width_ = width;
  height_ = height;
}

Pixel Image24::PixelAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  const uint8_t* p = Row(y) + size_t(x) * 3;
  return PixelFromBgr(p[0], p[1], p[2]);
}

void Image24::SetPixel(int32_t x, int32_t y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* d = Row(y) + size_t(x) * 3;
  d[0] = uint8_t(p);
  d[1] = uint8_t(p >> 8);
  d[2] = uint8_t(p >> 16);
}

Image24 StretchNearest(const Image24& src, int32_t width, int32_t height) {
  Image24 out(width, height);
  if (out.IsEmpty() || src.IsEmpty()) return out;
  std::vector<int32_t> srcX(size_t(out.Width()));
  for (int32_t x = 0; x < out.Width(); ++x)
    srcX[size_t(x)] = int32_t(int64_t(x) * src.Width() / out.Width());
  for (int32_t y = 0; y < out.Height(); ++y) {
    const uint8_t* s = src.Row(int32_t(int64_t(y) * src.Height() / out.Height()));
    uint8_t* d = out.Row(y);
    for (int32_t x = 0; x < out.Width(); ++x)
      std::memcpy(d + size_t(x) * 3, s + size_t(srcX[size_t(x)]) * 3, 3);
  }
  return out;
}

Image24 CropTopLeft(const Image24& src, int32_t width, int32_t height) {
  Image24 out(width, height);
  int32_t w = std::min(out.Width(), src.Width()), h = std::min(out.Height(), src.Height());
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(out.Row(y), src.Row(y), size_t(w) * 3);
  return out;
}

}  // namespace tessora
