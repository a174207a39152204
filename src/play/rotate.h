// Turning the held group a quarter turn in play.
#pragma once

#include <cstdint>

#include "play/board.h"

namespace tessora {

// Turns every piece of DragGroup a quarter turn (angle kTurnClockwise or kTurnCounterClockwise)
// and moves the pieces about GrabbedPiece, which stays where it is, so that the group keeps its
// form; draws the turned group into the scene and shows it. Returns the rectangle shown. The
// group stays held (the drop that follows is drag.h's RotateGroup). A group must be held.
Rect TurnHeldGroup(Board& b, int32_t angle);

}  // namespace tessora
