// The edge drawings from which piece outlines and bevels are made: for each size class and
// side, a knob-out and a knob-in strip (1-bit masks) with their bevel drawings (4-bit palette
// indices), carried as bitmap resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessora {

struct EdgeStrip {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Index;  // one palette index per pixel, rows from the top

  [[nodiscard]] uint8_t At(int32_t x, int32_t y) const {
    return Index[size_t(y) * size_t(Width) + size_t(x)];
  }
};

// The edge masks of size class s are the bitmap resources EdgeMaskBase(s) + 1 .. + 8; the bevel
// of each lies kBevelOffset above its mask.
constexpr int EdgeMaskBase(int32_t sizeIndex) {
  return 10 * sizeIndex + 140;
}
inline constexpr int kBevelOffset = 100;

// The decoded bitmap resource with this id (a mask or a bevel). Decoded once; throws
// std::runtime_error when it is missing or damaged.
const EdgeStrip& EdgeResource(int id);

}  // namespace tessora
