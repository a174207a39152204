// The board is composed off screen; the window only shows copies of the buffers.
#pragma once

#include <vector>

#include "play/board.h"
#include "play/painter.h"

namespace tessora {

// Where the ghost picture lies on the board, centred (empty when there is none).
[[nodiscard]] Rect GhostRect(const Board& b);

// Full redraw of the scene and back buffers; invalidates the window.
void ComposeScene(Board& b);
// Makes the buffers again at the current client size and composes the board.
void RebuildBuffers(Board& b);
// The main window's resize handler: rebuilds the buffers when the window is visible.
void FormResize(Board& b, bool windowVisible);
// The main window's paint handler: the window surface shows the scene (or the background
// colour while there is no scene).
void FormPaint(Board& b);

// Copies r of src to the window surface and tells the window to show it.
void CopyToWindow(Board& b, const Surface& src, const Rect& r);
// The copy alone, for a drawing that is shown in parts and then told to the window at once.
void CopyToWindowSurface(Board& b, const Surface& src, const Rect& r);
// Makes the window surface the size of the client area (a new surface is black).
void FitWindowSurface(Board& b);

// DrawPieces into the scene, then CopyToWindow of shown from the scene; each band of rows is
// shown while it is still in the cache.
void DrawPiecesAndShow(Board& b, const std::vector<const TPuzzle*>& pieces, const Rect& shown);

}  // namespace tessora
