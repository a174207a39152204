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

// Where one cell of a grid lies along one side, in device pixels. Every cell is
// scale.Of(cellSize) pixels long, which is whole; the tab, and so the pitch between cells, may be
// half a device pixel more than whole (a tab of 14 at 1.25 is 17.5 pixels). Then the cells begin
// at the device pixel their logical start lies in, and a device pixel belongs to the part of the
// grid (body or band between two bodies) that its centre lies in; a centre on the line between a
// body and a band belongs to the body.
struct CellSpan {
  int32_t Start = 0;       // the cell's first device pixel, from the picture's top-left
  int32_t HalfOffset = 0;  // half device pixels from Start to the cell's logical start: 0 or 1
  int32_t BodyBegin = 0;   // the body's first device pixel in the cell
  int32_t BodyEnd = 0;     // and the one after its last
};
// Cell n of a grid whose cells and tabs are cellSize and tabSize logical pixels; at a scale at
// which the tab is whole, Start is scale.Of(n * pitch - tab) and the body runs from the tab to the
// pitch, as at a scale of 1.
[[nodiscard]] CellSpan CellSpanAt(int32_t n, int32_t cellSize, int32_t tabSize, PixelScale scale);
// Whether cells and tabs of these logical sizes can be drawn at scale: whole cells, tabs whole or
// half a pixel more.
[[nodiscard]] bool CellsFitScale(int32_t cellSize, int32_t tabSize, PixelScale scale);

// The edges of size class sizeIndex (1 .. 4, whose cells and tabs are cellSize and tabSize
// logical pixels) for a cell of scale.Of(cellSize) pixels whose logical start lies halfOffset
// half pixels (CellSpan::HalfOffset across and down) into its first device pixel. Each strip
// covers the device pixels of its band in that cell (a tab of T pixels when it is whole). Cells
// and tabs must fit the scale (CellsFitScale), or it throws std::runtime_error. The bevel is
// bevelWidth pixels deep. At a scale of 1 with a bevel of 1 they are the stored drawings.
EdgeSet MakeScaledEdges(int32_t sizeIndex, int32_t cellSize, int32_t tabSize, PixelScale scale,
                        int32_t bevelWidth, Point halfOffset = Point{});

}  // namespace tessora
