// The board is composed off screen; the window only shows copies of the buffers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "play/board.h"
#include "play/painter.h"

namespace tessora {

// Where the ghost picture lies on the board, centred (empty when there is none).
[[nodiscard]] Rect GhostRect(const Board& b);
// The same in logical pixels, where the pieces are arranged around it.
[[nodiscard]] Rect LogicalGhostRect(const Board& b);
// Makes the ghost from GhostSource when it is still to be made (the ghost shown from now on).
void MakeDueGhost(Board& b);

// Full redraw of the scene and back buffers; invalidates the window.
void ComposeScene(Board& b);
// BackColor := colour, BackBrush to match, and the board composed again.
void SetBackColor(Board& b, ColorRef colour);
// Makes the buffers again at the current client size and composes the board.
void RebuildBuffers(Board& b);
// Whether buffers were made, but not at the current client size and scale (as when the window was
// sized before the scale it is drawn at was known).
[[nodiscard]] bool BuffersStale(const Board& b);
// The main window's resize handler: rebuilds the buffers when the window is visible.
void FormResize(Board& b, bool windowVisible);
// The main window's paint handler: the window shows the scene (or the background colour while
// there is no scene).
void FormPaint(Board& b);

// Copies r of src to the window surface and tells the window to show it.
void CopyToWindow(Board& b, const Surface& src, const Rect& r);
// The copy alone, for a drawing that is shown in parts and then told to the window at once.
// area: where src may differ from the scene, when it is BackDC (empty: anywhere).
void CopyToWindowSurface(Board& b, const Surface& src, const Rect& r, const Rect& area = Rect{});
// Makes the window surface the size of the client area (a new surface is black).
void FitWindowSurface(Board& b);

// DrawPieces into the scene, then CopyToWindow of shown from the scene; each band of rows is
// shown while it is still in the cache.
void DrawPiecesAndShow(Board& b, const std::vector<const TPuzzle*>& pieces, const Rect& shown);

// Rows of a window width composed at a time where no window surface is kept: about 256 KB,
// which stays in the cache until it is sent.
[[nodiscard]] inline int32_t ShownBandRows(int32_t width) {
  return std::max<int32_t>(1, (int32_t(1) << 16) / std::max<int32_t>(width, 1));
}

// A rectangle of what the window shows: the pixels for To lie in Pixels from From on.
struct ShownPart {
  const Surface* Pixels;
  Point From;
  Rect To;
};

// Calls use with parts that together are r (clipped to the window) of what the window shows,
// top to bottom. That is the window surface when it is kept. Otherwise rows that show the scene
// as it is come straight from the scene, and rows with something laid over them are composed
// ShownBandRows at a time in band (made anew when it is too small), which each part
// overwrites: use each part before the next.
void ForEachShownPart(const Board& b, const Rect& r, Surface& band,
                      const std::function<void(const ShownPart&)>& use);

}  // namespace tessora
