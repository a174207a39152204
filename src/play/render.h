// The board is composed off screen; the window only shows copies of the buffers.
#pragma once

#include "app/board_state.h"

namespace tessora {

// Where the ghost picture lies on the board, centred (empty when there is none).
[[nodiscard]] Rect GhostRect(const BoardState& b);

// Full redraw of the scene and back buffers; invalidates the window.
void ComposeScene(BoardState& b);
// Makes the buffers again at the current client size and composes the board.
void RebuildBuffers(BoardState& b);
// The main window's resize handler: rebuilds the buffers when the window is visible.
void FormResize(BoardState& b, bool windowVisible);
// The main window's paint handler: the window surface shows the scene (or the background
// colour while there is no scene).
void FormPaint(BoardState& b);

// Copies r of src to the window surface and tells the window to show it.
void CopyToWindow(BoardState& b, const Surface& src, const Rect& r);

// Masked copy of the piece's cell onto dst at the piece's Rect.
void DrawPiece(const TPuzzle& p, Surface& dst, Surface& scratch, const Image24& image);
// The same, limited to clip (board coordinates).
void DrawPieceClipped(const TPuzzle& p, Surface& dst, const Rect& clip, Surface& scratch,
                      const Image24& image);
// The piece's silhouette, 2 pixels right and down, in black.
void DrawShadow(const TPuzzle& p, Surface& dst);

}  // namespace tessora
