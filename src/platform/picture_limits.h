// Bounds on decoded pictures. A picture file can come from anyone, so its header is checked
// against these before anything is allocated for its pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessora {

inline constexpr int64_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = 100'000'000;
// Largest picture file read into memory.
inline constexpr size_t kMaxPictureFileBytes = size_t(512) * 1024 * 1024;

// True when a picture of width x height may be decoded: both sides at least 1 and at most
// kMaxPictureSide, and no more than kMaxPicturePixels in all.
constexpr bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace tessora
