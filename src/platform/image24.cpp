#include "platform/image24.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tessora {

namespace {

// The pixels of a width x height picture (sizes not negative) holding the top-left part of src
// that fits, black elsewhere; every byte is written once.
PixelBytes TopLeftPixels(const Image24& src, int32_t width, int32_t height) {
  PixelBytes data;
  data.reserve(size_t(width) * 3 * size_t(height));
  const int32_t keepW = std::min(width, src.Width()), keepH = std::min(height, src.Height());
  for (int32_t y = 0; y < keepH; ++y) {
    data.insert(data.end(), src.Row(y), src.Row(y) + size_t(keepW) * 3);
    data.insert(data.end(), size_t(width - keepW) * 3, uint8_t(0));
  }
  data.insert(data.end(), size_t(width) * 3 * size_t(height - keepH), uint8_t(0));
  return data;
}

}  // namespace

void Image24::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  if (width <= width_ && height <= height_) {
    // Smaller: each kept row moves to its new place, never behind a row still to be read.
    const size_t stride = size_t(width) * 3;
    for (int32_t y = 0; y < height; ++y)
      std::memmove(data_.data() + size_t(y) * stride, Row(y), stride);
    data_.resize(stride * size_t(height));
  } else {
    data_ = TopLeftPixels(*this, width, height);
  }
  width_ = width;
  height_ = height;
}

Image24 Image24::Unwritten(int32_t width, int32_t height) {
  Image24 out;
  out.width_ = std::max(width, 0);
  out.height_ = std::max(height, 0);
  out.data_.resize(out.Stride() * size_t(out.height_));
  return out;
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
  // At the same size every pixel is its own source.
  if (width == src.Width() && height == src.Height() && !src.IsEmpty()) return src;
  return StretchNearest(src, src.Width(), src.Height(), width, height);
}

Image24 StretchNearest(const Image24& src, int32_t srcWidth, int32_t srcHeight, int32_t width,
                       int32_t height) {
  srcWidth = std::min(srcWidth, src.Width());
  srcHeight = std::min(srcHeight, src.Height());
  if (srcWidth <= 0 || srcHeight <= 0) return Image24(width, height);
  // Every pixel is written below.
  Image24 out = Image24::Unwritten(width, height);
  if (out.IsEmpty()) return out;
  std::vector<int32_t> srcX(size_t(out.Width()));
  for (int32_t x = 0; x < out.Width(); ++x)
    srcX[size_t(x)] = int32_t(int64_t(x) * srcWidth / out.Width());
  // Pixels are copied as four bytes, the fourth written over by the next pixel, up to the first
  // that is the last of its row or comes from the source's last column (no byte after it);
  // those take three.
  int32_t wide = out.Width() - 1;
  while (wide > 0 && srcX[size_t(wide - 1)] + 1 >= src.Width())
    --wide;
  for (int32_t y = 0; y < out.Height(); ++y) {
    const uint8_t* s = src.Row(int32_t(int64_t(y) * srcHeight / out.Height()));
    uint8_t* d = out.Row(y);
    int32_t x = 0;
    for (; x < wide; ++x)
      std::memcpy(d + size_t(x) * 3, s + size_t(srcX[size_t(x)]) * 3, 4);
    for (; x < out.Width(); ++x)
      std::memcpy(d + size_t(x) * 3, s + size_t(srcX[size_t(x)]) * 3, 3);
  }
  return out;
}

Image24 CropTopLeft(const Image24& src, int32_t width, int32_t height) {
  Image24 out;
  out.width_ = std::max(width, 0);
  out.height_ = std::max(height, 0);
  out.data_ = TopLeftPixels(src, out.width_, out.height_);
  return out;
}

namespace {

// The source pixels (first .. first + weights.size() - 1) that make one destination pixel, with
// their weights, which add up to 1.
struct Taps {
  int32_t First = 0;
  std::vector<float> Weights;
};

// The taps of every destination pixel of a line of from pixels resampled to to pixels.
std::vector<Taps> LineTaps(int32_t from, int32_t to) {
  std::vector<Taps> taps(static_cast<size_t>(to));
  const double step = double(from) / double(to);
  for (int32_t d = 0; d < to; ++d) {
    Taps& t = taps[size_t(d)];
    if (step > 1.0) {
      // Shrinking: the source pixels the destination pixel covers, by the part covered.
      const double a = d * step, b = (d + 1) * step;
      const int32_t first = int32_t(std::floor(a)), last = std::min(int32_t(std::ceil(b)), from);
      t.First = first;
      for (int32_t s = first; s < last; ++s) {
        const double cover = std::min(b, double(s + 1)) - std::max(a, double(s));
        t.Weights.push_back(float(cover / step));
      }
    } else {
      // Growing: the two source pixels whose centres lie around the destination pixel's centre.
      const double c = std::clamp((d + 0.5) * step - 0.5, 0.0, double(from - 1));
      const int32_t s = std::min(int32_t(c), from - 1);
      const double f = c - s;
      t.First = s;
      t.Weights.push_back(float(1.0 - f));
      if (s + 1 < from) t.Weights.push_back(float(f));
    }
  }
  return taps;
}

inline uint8_t ToByte(float v) {
  return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// src with its rows resampled to width pixels.
Image24 ResampleRows(const Image24& src, int32_t width) {
  Image24 out = Image24::Unwritten(width, src.Height());
  const std::vector<Taps> taps = LineTaps(src.Width(), width);
  for (int32_t y = 0; y < src.Height(); ++y) {
    const uint8_t* in = src.Row(y);
    uint8_t* o = out.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      const Taps& t = taps[size_t(x)];
      float c[3] = {0, 0, 0};
      for (size_t k = 0; k < t.Weights.size(); ++k) {
        const uint8_t* p = in + (size_t(t.First) + k) * 3;
        for (int i = 0; i < 3; ++i)
          c[i] += t.Weights[k] * p[i];
      }
      for (int i = 0; i < 3; ++i)
        o[size_t(x) * 3 + size_t(i)] = ToByte(c[i]);
    }
  }
  return out;
}

// src with its columns resampled to height pixels.
Image24 ResampleColumns(const Image24& src, int32_t height) {
  Image24 out = Image24::Unwritten(src.Width(), height);
  const std::vector<Taps> taps = LineTaps(src.Height(), height);
  std::vector<float> sum(src.Stride());
  for (int32_t y = 0; y < height; ++y) {
    const Taps& t = taps[size_t(y)];
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (size_t k = 0; k < t.Weights.size(); ++k) {
      const uint8_t* in = src.Row(t.First + int32_t(k));
      const float w = t.Weights[k];
      for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += w * in[i];
    }
    uint8_t* o = out.Row(y);
    for (size_t i = 0; i < sum.size(); ++i)
      o[i] = ToByte(sum[i]);
  }
  return out;
}

}  // namespace

Image24 ResampleSmooth(const Image24& src, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || src.IsEmpty())
    return Image24(std::max(width, 0), std::max(height, 0));
  // The pass that leaves the smaller picture between the two goes first.
  if (int64_t(width) * src.Height() <= int64_t(src.Width()) * height) {
    const Image24 rows = width == src.Width() ? src : ResampleRows(src, width);
    return height == src.Height() ? rows : ResampleColumns(rows, height);
  }
  const Image24 columns = height == src.Height() ? src : ResampleColumns(src, height);
  return width == src.Width() ? columns : ResampleRows(columns, width);
}

}  // namespace tessora
