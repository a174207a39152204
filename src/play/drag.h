// The main window's mouse handling: grabbing, dragging and dropping groups of pieces, snapping
// them to their neighbours and detecting the solved puzzle.
#pragma once

#include <cstdint>

#include "platform/input.h"
#include "play/board.h"

namespace tessora {

// x, y are client coordinates, which are board coordinates.
void FormMouseDown(Board& b, MouseButton button, KeyState shift, int32_t x, int32_t y);
void FormMouseMove(Board& b, KeyState shift, int32_t x, int32_t y);
void FormMouseUp(Board& b, MouseButton button, KeyState shift, int32_t x, int32_t y);

// One drop pass at (x, y): settles the held group into the scene, snaps it to fitting neighbours
// and merges their groups into it, and detects the solved puzzle. Nothing when no group is held.
void DropGroup(Board& b, int32_t x, int32_t y);
// DropGroup right after a turn has drawn the held group into the scene where it lies and shown
// the scene in shown: the same pass, which need not draw the group again when no other piece
// was put back under it, nor show again what the window already shows.
void DropTurnedGroup(Board& b, int32_t x, int32_t y, const Rect& shown);

// Turns the held group a quarter turn (angle kTurnClockwise or kTurnCounterClockwise) about
// GrabbedPiece, which stays where it is. Then drops the group at (x, y), unless x or y is -1, and
// lets it go.
void RotateGroup(Board& b, int32_t angle, int32_t x, int32_t y);

// The rectangle that holds the held group both at LastMouse and at (x, y), shadows included.
[[nodiscard]] Rect UpdateRect(const Board& b, int32_t x, int32_t y);

}  // namespace tessora
