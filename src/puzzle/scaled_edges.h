// Edge drawings for pieces drawn at more device pixels than the stored drawings have: made from
// the very curves the stored drawings were made from (tools/gen_edges.py), sampled at the
// device pixels' centres, so that mates still cover their band exactly once and a piece covers
// what it covers at a scale of 1 within a pixel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/geometry.h"
#include "puzzle/edge_resources.h"

namespace tessora {

// The eight edge masks and their bevel drawings of one size class at one scale, indexed as the
// stored ones are (k = 1 .. 8 for EdgeMaskBase(s) + k).
struct EdgeSet {
  std::array<EdgeStrip, 8> Masks;
  std::array<EdgeStrip, 8> Bevels;

  [[nodiscard]] const EdgeStrip& Mask(int k) const { return Masks[size_t(k - 1)]; }
  [[nodiscard]] const EdgeStrip& Bevel(int k) const { return Bevels[size_t(k - 1)]; }
};

// The edges of size class sizeIndex (1 .. 4, whose cells and tabs are cellSize and tabSize
// logical pixels) with cells and tabs of scale.Of(cellSize) and scale.Of(tabSize) pixels; both
// must be whole, or it throws std::runtime_error. The bevel is bevelWidth pixels deep. At a
// scale of 1 with a bevel of 1 they are the stored drawings.
EdgeSet MakeScaledEdges(int32_t sizeIndex, int32_t cellSize, int32_t tabSize, PixelScale scale,
                        int32_t bevelWidth);

}  // namespace tessora
