#include "platform/image24.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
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
struct Tap {
  int32_t First = 0;
  int32_t Count = 0;
  size_t Offset = 0;  // of the first weight in the line's weights
};
// The taps of a line's destination pixels, their weights in one array.
struct LineWeights {
  std::vector<Tap> Taps;
  std::vector<float> Weights;
  [[nodiscard]] size_t size() const { return Taps.size(); }
  [[nodiscard]] bool empty() const { return Taps.empty(); }
};

// The taps of destination pixels first .. last - 1 of a line of from pixels resampled to to
// pixels (each pixel's taps depend on its place alone).
LineWeights LineTaps(int32_t from, int32_t to, int32_t first, int32_t last) {
  LineWeights line;
  line.Taps.resize(static_cast<size_t>(std::max(last - first, 0)));
  const double step = double(from) / double(to);
  line.Weights.reserve(line.Taps.size() * size_t(std::ceil(std::max(step, 1.0)) + 1));
  for (int32_t d = first; d < last; ++d) {
    Tap& t = line.Taps[size_t(d - first)];
    t.Offset = line.Weights.size();
    if (step > 1.0) {
      // Shrinking: the source pixels the destination pixel covers, by the part covered.
      const double a = d * step, b = (d + 1) * step;
      const int32_t lo = int32_t(std::floor(a)), hi = std::min(int32_t(std::ceil(b)), from);
      t.First = lo;
      for (int32_t s = lo; s < hi; ++s) {
        const double cover = std::min(b, double(s + 1)) - std::max(a, double(s));
        line.Weights.push_back(float(cover / step));
      }
    } else {
      // Growing: the two source pixels whose centres lie around the destination pixel's centre.
      const double c = std::clamp((d + 0.5) * step - 0.5, 0.0, double(from - 1));
      const int32_t s = std::min(int32_t(c), from - 1);
      const double f = c - s;
      t.First = s;
      line.Weights.push_back(float(1.0 - f));
      if (s + 1 < from) line.Weights.push_back(float(f));
    }
    t.Count = int32_t(line.Weights.size() - t.Offset);
  }
  return line;
}

LineWeights LineTaps(int32_t from, int32_t to) {
  return LineTaps(from, to, 0, to);
}

inline uint8_t ToByte(float v) {
  return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// src with its rows resampled to width pixels.
Image24 ResampleRows(const Image24& src, int32_t width) {
  Image24 out = Image24::Unwritten(width, src.Height());
  const LineWeights taps = LineTaps(src.Width(), width);
  for (int32_t y = 0; y < src.Height(); ++y) {
    const uint8_t* in = src.Row(y);
    uint8_t* o = out.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      const Tap& t = taps.Taps[size_t(x)];
      const float* weights = &taps.Weights[t.Offset];
      float c[3] = {0, 0, 0};
      for (size_t k = 0; k < size_t(t.Count); ++k) {
        const uint8_t* p = in + (size_t(t.First) + k) * 3;
        for (int i = 0; i < 3; ++i)
          c[i] += weights[k] * p[i];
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
  const LineWeights taps = LineTaps(src.Height(), height);
  std::vector<float> sum(src.Stride());
  for (int32_t y = 0; y < height; ++y) {
    const Tap& t = taps.Taps[size_t(y)];
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (size_t k = 0; k < size_t(t.Count); ++k) {
      const uint8_t* in = src.Row(t.First + int32_t(k));
      const float w = taps.Weights[t.Offset + k];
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

namespace {

// One row across: the pixels of taps (one a destination pixel) from in, whose first pixel is
// source column base. The same sums in the same order as ResampleRows.
void AcrossRow(const uint8_t* in, int32_t base, const LineWeights& taps, uint8_t* o) {
  for (size_t x = 0; x < taps.size(); ++x) {
    const Tap& t = taps.Taps[x];
    const float* weights = &taps.Weights[t.Offset];
    float c[3] = {0, 0, 0};
    for (size_t k = 0; k < size_t(t.Count); ++k) {
      const uint8_t* p = in + (size_t(t.First - base) + k) * 3;
      for (int i = 0; i < 3; ++i)
        c[i] += weights[k] * p[i];
    }
    for (int i = 0; i < 3; ++i)
      o[x * 3 + size_t(i)] = ToByte(c[i]);
  }
}

// One destination row down: bytes of the rows rowAt(s) the taps name, summed as
// ResampleColumns sums them.
template <typename RowAt>
void DownRow(RowAt rowAt, const Tap& t, const float* weights, size_t bytes, float* sum,
             uint8_t* o) {
  std::fill(sum, sum + bytes, 0.0f);
  for (size_t k = 0; k < size_t(t.Count); ++k) {
    const uint8_t* in = rowAt(t.First + int32_t(k));
    const float w = weights[k];
    for (size_t i = 0; i < bytes; ++i)
      sum[i] += w * in[i];
  }
  for (size_t i = 0; i < bytes; ++i)
    o[i] = ToByte(sum[i]);
}

// The source pixels [first, last) the taps read, or [a, b) when there are no taps (no pass).
std::pair<int32_t, int32_t> TapSpan(const LineWeights& taps, int32_t a, int32_t b) {
  if (taps.empty()) return {a, b};
  int32_t lo = taps.Taps.front().First, hi = lo;
  for (const Tap& t : taps.Taps) {
    lo = std::min(lo, t.First);
    hi = std::max(hi, t.First + t.Count);
  }
  return {lo, hi};
}

// The n x rows area at (x0, y0) of ResampleSmooth(src, width, height) (inside it; src not
// empty), written to out, rows stride bytes apart: the passes of ResampleSmooth, in its order,
// over the source pixels this area reads and no others.
void ResampleArea(const Image24& src, int32_t width, int32_t height, int32_t x0, int32_t y0,
                  int32_t n, int32_t rows, uint8_t* out, size_t stride) {
  const int32_t W = src.Width(), H = src.Height();
  const bool across = width != W, down = height != H;
  const LineWeights h = across ? LineTaps(W, width, x0, x0 + n) : LineWeights{};
  const LineWeights v = down ? LineTaps(H, height, y0, y0 + rows) : LineWeights{};
  const auto [c0, c1] = TapSpan(h, x0, x0 + n);
  const auto [r0, r1] = TapSpan(v, y0, y0 + rows);
  const size_t outBytes = size_t(n) * 3;
  std::vector<float> sum;
  if (int64_t(width) * H <= int64_t(W) * height) {
    // Rows first: every source row the area reads, across; then down.
    std::vector<uint8_t> mid(size_t(r1 - r0) * outBytes);
    for (int32_t s = r0; s < r1; ++s) {
      uint8_t* d = mid.data() + size_t(s - r0) * outBytes;
      if (across)
        AcrossRow(src.Row(s), 0, h, d);
      else
        std::memcpy(d, src.Row(s) + size_t(x0) * 3, outBytes);
    }
    const auto midRow = [&](int32_t s) { return mid.data() + size_t(s - r0) * outBytes; };
    sum.resize(outBytes);
    for (int32_t r = 0; r < rows; ++r) {
      uint8_t* o = out + size_t(r) * stride;
      if (down)
        DownRow(midRow, v.Taps[size_t(r)], &v.Weights[v.Taps[size_t(r)].Offset], outBytes,
                sum.data(), o);
      else
        std::memcpy(o, midRow(y0 + r), outBytes);
    }
    return;
  }
  // Columns first: each destination row down over the source columns it reads; then across.
  const size_t midBytes = size_t(c1 - c0) * 3;
  std::vector<uint8_t> mid(midBytes);
  sum.resize(midBytes);
  const auto srcRow = [&](int32_t s) { return src.Row(s) + size_t(c0) * 3; };
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* m = down ? mid.data() : srcRow(y0 + r);
    if (down)
      DownRow(srcRow, v.Taps[size_t(r)], &v.Weights[v.Taps[size_t(r)].Offset], midBytes, sum.data(),
              mid.data());
    uint8_t* o = out + size_t(r) * stride;
    if (across)
      AcrossRow(m, c0, h, o);
    else
      std::memcpy(o, m, outBytes);
  }
}

}  // namespace

ScaledPicture::ScaledPicture(Image24 source)
    : ScaledPicture(std::move(source), 0, 0, Fit::Nearest) {
  scaledWidth_ = width_ = seenWidth_ = source_.Width();
  scaledHeight_ = height_ = seenHeight_ = source_.Height();
}

ScaledPicture::ScaledPicture(Image24 source, int32_t scaledWidth, int32_t scaledHeight, Fit fit)
    : source_(std::move(source)),
      scaledWidth_(std::max(scaledWidth, 0)),
      scaledHeight_(std::max(scaledHeight, 0)),
      width_(scaledWidth_),
      height_(scaledHeight_),
      seenWidth_(scaledWidth_),
      seenHeight_(scaledHeight_),
      fit_(fit) {}

void ScaledPicture::SetSeen(int32_t width, int32_t height) {
  seenWidth_ = width_ = std::max(width, 0);
  seenHeight_ = height_ = std::max(height, 0);
}

void ScaledPicture::Resize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  seenWidth_ = std::min(seenWidth_, width_);
  seenHeight_ = std::min(seenHeight_, height_);
}

Image24 ScaledPicture::TakeSource() {
  Image24 source = std::move(source_);
  source_ = Image24();
  return source;
}

const uint8_t* ScaledPicture::SourcePixels(int32_t x, int32_t y) const {
  if (!IsSource() || x < 0 || y < 0 || x >= std::min(seenWidth_, scaledWidth_) ||
      y >= std::min(seenHeight_, scaledHeight_))
    return nullptr;
  return source_.Row(y) + size_t(x) * 3;
}

void ReadScaled(const Image24& source, int32_t scaledWidth, int32_t scaledHeight, Fit fit,
                int32_t seenWidth, int32_t seenHeight, int32_t x, int32_t y, int32_t n,
                int32_t rows, uint8_t* out, size_t stride) {
  if (n <= 0 || rows <= 0) return;
  // The part that shows the scaled picture; black around it.
  const int32_t w = source.IsEmpty() ? 0 : std::clamp(seenWidth, 0, scaledWidth);
  const int32_t h = source.IsEmpty() ? 0 : std::clamp(seenHeight, 0, scaledHeight);
  const int32_t xa = std::clamp(x, 0, w), xb = std::clamp(x + n, xa, w);
  const int32_t ya = std::clamp(y, 0, h), yb = std::clamp(y + rows, ya, h);
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* o = out + size_t(r) * stride;
    if (y + r < ya || y + r >= yb || xa == xb) {
      std::memset(o, 0, size_t(n) * 3);
      continue;
    }
    std::memset(o, 0, size_t(xa - x) * 3);
    std::memset(o + size_t(xb - x) * 3, 0, size_t(x + n - xb) * 3);
  }
  if (xa == xb || ya == yb) return;
  uint8_t* inside = out + size_t(ya - y) * stride + size_t(xa - x) * 3;
  const size_t bytes = size_t(xb - xa) * 3;
  if (scaledWidth == source.Width() && scaledHeight == source.Height()) {
    for (int32_t r = ya; r < yb; ++r)
      std::memcpy(inside + size_t(r - ya) * stride, source.Row(r) + size_t(xa) * 3, bytes);
  } else if (fit == Fit::Nearest) {
    // As StretchNearest picks them, and copies them: four bytes at a time, the fourth written
    // over by the next pixel, up to the area's last pixel or one from the source's last column;
    // a row from the same source row as the row before is that row again.
    std::vector<int32_t> srcX(size_t(xb - xa));
    for (int32_t c = xa; c < xb; ++c)
      srcX[size_t(c - xa)] = int32_t(int64_t(c) * source.Width() / scaledWidth);
    size_t wide = srcX.size() - 1;
    while (wide > 0 && srcX[wide - 1] + 1 >= source.Width())
      --wide;
    int32_t last = -1;
    for (int32_t r = ya; r < yb; ++r) {
      const int32_t sy = int32_t(int64_t(r) * source.Height() / scaledHeight);
      uint8_t* d = inside + size_t(r - ya) * stride;
      if (sy == last) {
        std::memcpy(d, d - stride, bytes);
        continue;
      }
      last = sy;
      const uint8_t* s = source.Row(sy);
      size_t c = 0;
      for (; c < wide; ++c)
        std::memcpy(d + c * 3, s + size_t(srcX[c]) * 3, 4);
      for (; c < srcX.size(); ++c)
        std::memcpy(d + c * 3, s + size_t(srcX[c]) * 3, 3);
    }
  } else {
    ResampleArea(source, scaledWidth, scaledHeight, xa, ya, xb - xa, yb - ya, inside, stride);
  }
}

}  // namespace tessora
