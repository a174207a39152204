// One piece of the puzzle: where it lies on the board, where it belongs in the picture, its
// side profiles, its group and turn, and the two masks that give its outline.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "platform/mono_bitmap.h"

namespace tessora {

class Image24;

struct TPuzzle {
  TPuzzle(int32_t left, int32_t top, int32_t width, int32_t height)
      : Rect{left, top, left + width, top + height} {}

  tessora::Rect Rect;  // the piece's square cell on the board
  Point Home;          // top-left of the cell in the solved picture
  // Side profiles: true = knob out, false = knob in (socket).
  bool TopEdge = false;
  bool LeftEdge = false;
  bool RightEdge = false;
  bool BottomEdge = false;
  // The side lies on the picture's border.
  bool AtTop = false;
  bool AtLeft = false;
  bool AtRight = false;
  bool AtBottom = false;
  int16_t Col = 0;
  int16_t Row = 0;
  int16_t Group = 0;
  uint8_t Quarter = 0;  // counter-clockwise quarter turns away from upright
  MonoBitmap Mask;      // black (0) on the piece; empty until the shape is built
  MonoBitmap InvMask;   // the exact inverse of Mask

  // Home is unique within a puzzle, so it identifies a piece.
  friend bool operator==(const TPuzzle& a, const TPuzzle& b) { return a.Home == b.Home; }
};

// Gives the piece its outline (Mask, InvMask) from the edge resources of the size class and,
// when shade is set, bakes the bevel into its cell of pieceImage and whitens the cell off the
// piece. bodyRect is in cell coordinates. Throws std::bad_alloc or std::runtime_error when the
// work images can not be made.
void BuildShape(TPuzzle& piece, const Rect& bodyRect, Image24& pieceImage, int32_t sizeIndex,
                int32_t rightTrim, int32_t bottomTrim, bool shade);

// Whether board point p lies on the piece.
[[nodiscard]] bool HitTest(const TPuzzle& piece, Point p);

}  // namespace tessora
