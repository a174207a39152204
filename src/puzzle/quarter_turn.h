// Turning one piece a quarter turn where it lies.
#pragma once

#include <cstdint>

#include "platform/image24.h"
#include "puzzle/puzzle.h"

namespace tessora {

inline constexpr int32_t kTurnCounterClockwise = 90;
inline constexpr int32_t kTurnClockwise = 270;

// An offset on the board turned quarters quarter turns counter-clockwise on screen (y grows
// downwards: what lies right comes to lie above).
[[nodiscard]] constexpr Point TurnedOffset(Point d, int32_t quarters) {
  for (int32_t q = 0; q < (quarters & 3); ++q)
    d = Point{d.Y, -d.X};
  return d;
}

// Turns the piece's cell of pieceImage, its masks and its Quarter count by a quarter turn
// (angle 90: counter-clockwise on screen, 270: clockwise). Rect and every other field stay.
void QuarterTurn(TPuzzle& piece, int32_t angle, Image24& pieceImage);
// The mask part of QuarterTurn: Mask turned, InvMask its inverse again.
void RotateMask(TPuzzle& piece, int32_t angle);

// The pixels of an s x s cell turned quarters (1 .. 3) quarter turns counter-clockwise, row by
// row to dst (rows dstStride bytes apart). from holds the cell's rows tightly, s * 3 bytes each,
// and one readable byte after the last pixel; it must not overlap dst.
void TurnCellPixels(const uint8_t* from, int32_t s, int32_t quarters, uint8_t* dst,
                    size_t dstStride);

}  // namespace tessora
