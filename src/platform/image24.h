// A 24-bit picture: three bytes per pixel in the order blue, green, red. Row(y) counts rows from
// the top. Sizes are bounded by the caller (decoders refuse oversized headers before they get
// here); an Image24 never allocates for a negative size.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/large_buffer.h"

namespace tessora {

// The bytes of a picture, rows from the top.
using PixelBytes = std::vector<uint8_t, LargeBufferAllocator<uint8_t>>;

class Image24 {
 public:
  Image24() = default;
  Image24(int32_t width, int32_t height) { SetSize(width, height); }
  // A width x height picture whose pixels are not set: for a maker that writes every byte.
  static Image24 Unwritten(int32_t width, int32_t height);

  [[nodiscard]] int32_t Width() const { return width_; }
  [[nodiscard]] int32_t Height() const { return height_; }
  [[nodiscard]] bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  [[nodiscard]] size_t Stride() const { return size_t(width_) * 3; }

  // Row access is checked in debug and sanitizer builds; release builds trust the caller.
  uint8_t* Row(int32_t y) {
    assert(y >= 0 && y < height_);
    return data_.data() + size_t(y) * Stride();
  }
  [[nodiscard]] const uint8_t* Row(int32_t y) const {
    assert(y >= 0 && y < height_);
    return data_.data() + size_t(y) * Stride();
  }
  uint8_t* Data() { return data_.data(); }
  [[nodiscard]] const uint8_t* Data() const { return data_.data(); }

  // New size; the pixels of the old top-left part that still fit are kept, new pixels are black.
  void SetSize(int32_t width, int32_t height);
  // A smaller size (neither side larger than now), keeping the top-left part, every kept row
  // passed through op(to, from, bytes) on its way to its new place: to lies at or before from,
  // and the bytes between them are rows already done (so op may read and write in one pass,
  // front to back).
  template <typename RowOp>
  void ShrinkRows(int32_t width, int32_t height, RowOp op) {
    width = width < 0 ? 0 : width > width_ ? width_ : width;
    height = height < 0 ? 0 : height > height_ ? height_ : height;
    const size_t stride = size_t(width) * 3;
    for (int32_t y = 0; y < height; ++y)
      op(data_.data() + size_t(y) * stride, Row(y), stride);
    data_.resize(stride * size_t(height));
    width_ = width;
    height_ = height;
  }

  // Checked read for tests and tools: black outside the image.
  [[nodiscard]] Pixel PixelAt(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, Pixel p);

  friend bool operator==(const Image24&, const Image24&) = default;
  friend Image24 CropTopLeft(const Image24& src, int32_t width, int32_t height);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  PixelBytes data_;
};

// Nearest-neighbour stretch of the whole of src into a new image of the given size: each
// destination pixel is a copy of one source pixel, never a blend.
Image24 StretchNearest(const Image24& src, int32_t width, int32_t height);
// The same of the top-left srcWidth x srcHeight part of src (clipped to src).
Image24 StretchNearest(const Image24& src, int32_t srcWidth, int32_t srcHeight, int32_t width,
                       int32_t height);

// The whole of src resampled smoothly into a new image of the given size (both positive): each
// destination pixel the average of the source pixels it covers where it shrinks, and the linear
// blend of the two nearest source pixels where it grows, so that neither detail nor edges are
// lost to a pick of single pixels.
Image24 ResampleSmooth(const Image24& src, int32_t width, int32_t height);

// The top-left width x height pixels of src (clipped to src; the rest black).
Image24 CropTopLeft(const Image24& src, int32_t width, int32_t height);

// How a picture is brought to another size: each pixel copied from its nearest source pixel
// (StretchNearest), or blended (ResampleSmooth).
enum class Fit { Nearest, Smooth };

// The n pixels from column x of rows y .. y + rows - 1 of source brought to scaledWidth x
// scaledHeight by fit, of which the top-left seenWidth x seenHeight is seen (black past it and
// past the scaled picture), written to out, rows stride bytes apart: the bytes StretchNearest or
// ResampleSmooth of the whole source has there.
void ReadScaled(const Image24& source, int32_t scaledWidth, int32_t scaledHeight, Fit fit,
                int32_t seenWidth, int32_t seenHeight, int32_t x, int32_t y, int32_t n,
                int32_t rows, uint8_t* out, size_t stride);

// A picture at another size that is never made whole unless asked for: its source brought to
// scaled width x height as StretchNearest or ResampleSmooth brings the whole of it, and of that
// the top-left Width() x Height() seen (black past the scaled picture). Any part of it is read
// alone, with the very bytes the whole would have there, so a picture larger than its source
// can be cut into pieces with no more than a few of its rows in memory at a time.
class ScaledPicture {
 public:
  ScaledPicture() = default;
  // The source at its own size, seen whole.
  explicit ScaledPicture(Image24 source);
  ScaledPicture(Image24 source, int32_t scaledWidth, int32_t scaledHeight, Fit fit);

  [[nodiscard]] int32_t Width() const { return width_; }
  [[nodiscard]] int32_t Height() const { return height_; }
  // Sees the top-left width x height of the scaled picture (black past it), and is that size.
  void SetSeen(int32_t width, int32_t height);
  // Cut or grown to width x height, black where it grows.
  void Resize(int32_t width, int32_t height);
  [[nodiscard]] const Image24& Source() const { return source_; }
  // The source, leaving this empty.
  Image24 TakeSource();
  // Rows are read straight from the source: it is at the scaled size.
  [[nodiscard]] bool IsSource() const {
    return scaledWidth_ == source_.Width() && scaledHeight_ == source_.Height();
  }

  // The n pixels from column x of rows y .. y + rows - 1 (black outside the seen picture),
  // written to out, rows stride bytes apart.
  void Read(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* out, size_t stride) const {
    ReadScaled(source_, scaledWidth_, scaledHeight_, fit_, seenWidth_, seenHeight_, x, y, n, rows,
               out, stride);
  }
  [[nodiscard]] int32_t ScaledWidth() const { return scaledWidth_; }
  [[nodiscard]] int32_t ScaledHeight() const { return scaledHeight_; }
  // Row y from column x, where the source has it as it is seen (IsSource, inside the seen part),
  // else null.
  [[nodiscard]] const uint8_t* SourcePixels(int32_t x, int32_t y) const;
  // The whole seen picture, made a band of rows at a time (no second picture-sized buffer);
  // every band of bytes passes through op(bytes, count) once made.
  template <typename BytesOp>
  Image24 Make(BytesOp op) const {
    Image24 out = Image24::Unwritten(width_, height_);
    for (int32_t y = 0; y < height_; y += kMakeBand) {
      const int32_t rows = std::min(kMakeBand, height_ - y);
      if (rows <= 0 || width_ <= 0) break;
      Read(0, y, width_, rows, out.Row(y), out.Stride());
      op(out.Row(y), out.Stride() * size_t(rows));
    }
    return out;
  }
  [[nodiscard]] Image24 Make() const {
    return Make([](uint8_t*, size_t) {});
  }

 private:
  static constexpr int32_t kMakeBand = 64;
  Image24 source_;
  int32_t scaledWidth_ = 0, scaledHeight_ = 0;
  int32_t width_ = 0, height_ = 0;
  int32_t seenWidth_ = 0, seenHeight_ = 0;
  Fit fit_ = Fit::Nearest;
};

}  // namespace tessora
