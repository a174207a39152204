// Colours. The game keeps colours as 0x00BBGGRR (red in the low byte); surfaces hold native
// 32-bit pixels 0xFFRRGGBB, so conversion happens once, here.
#pragma once

#include <cstdint>

namespace tessora {

using ColorRef = uint32_t;  // 0x00BBGGRR
using Pixel = uint32_t;     // 0xFFRRGGBB

inline constexpr Pixel kBlack = 0xFF000000u;
inline constexpr Pixel kWhite = 0xFFFFFFFFu;

constexpr Pixel PixelFromColor(ColorRef c) {
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
constexpr ColorRef ColorFromPixel(Pixel p) {
  uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r | (g << 8) | (b << 16);
}
constexpr Pixel PixelFromBgr(uint8_t b, uint8_t g, uint8_t r) {
  return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

}  // namespace tessora
