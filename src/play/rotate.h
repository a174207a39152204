// Turning the held group a quarter turn in play.
#pragma once

#include <cstdint>

#include "play/board.h"

namespace tessora {

// Turns every piece of DragGroup a quarter turn (angle kTurnClockwise or kTurnCounterClockwise)
// and moves the pieces about GrabbedPiece, which stays where it is, so that the group keeps its
// form. Then drops the group at (x, y), unless x or y is -1, and lets it go.
void RotateGroup(Board& b, int32_t angle, int32_t x, int32_t y);

}  // namespace tessora
