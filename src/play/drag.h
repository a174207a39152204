// The main window's mouse handling: grabbing, dragging and dropping groups of pieces, snapping
// them to their neighbours and detecting the solved puzzle.
#pragma once

#include <cstdint>

#include "play/board.h"

namespace tessora {

enum class MouseButton { Left, Right, Middle };

// The modifier keys held with a mouse event.
struct KeyState {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;

  [[nodiscard]] bool Any() const { return Shift || Alt || Ctrl; }
};

// The sound effect files, written into TempDir at start-up.
inline constexpr char kPushSound[] = "push.wav";
inline constexpr char kDropSound[] = "drop.wav";
inline constexpr char kPopSound[] = "pop.wav";

// Plays TempDir/file when the sound effects are on.
void PlayEffect(Board& b, const char* file);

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

// Where the cursor is held while a group is dragged: the client area without its outer pixel
// ring and without the status bar.
[[nodiscard]] Rect DragCursorArea(const Board& b);

// The rectangle that holds the held group both at LastMouse and at (x, y), shadows included.
[[nodiscard]] Rect UpdateRect(const Board& b, int32_t x, int32_t y);

}  // namespace tessora
