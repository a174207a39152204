// Turning one piece a quarter turn where it lies.
#pragma once

#include <cstdint>

#include "puzzle/puzzle.h"
#include "platform/image24.h"

namespace tessora {

inline constexpr int32_t kTurnCounterClockwise = 90;
inline constexpr int32_t kTurnClockwise = 270;

// Turns the piece's cell of pieceImage, its masks and its Quarter count by a quarter turn
// (angle 90: counter-clockwise on screen, 270: clockwise). Rect and every other field stay.
void QuarterTurn(TPuzzle& piece, int32_t angle, Image24& pieceImage);
// The mask part of QuarterTurn: Mask turned, InvMask its inverse again.
void RotateMask(TPuzzle& piece, int32_t angle);

}  // namespace tessora
