// The board is composed off screen; the window only shows copies of the buffers.
#pragma once

#include <vector>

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
// The copy alone, for a drawing that is shown in parts and then told to the window at once.
void CopyToWindowSurface(BoardState& b, const Surface& src, const Rect& r);
// Makes the window surface the size of the client area (a new surface is black).
void FitWindowSurface(BoardState& b);

// Masked copy of the piece's cell onto dst at the piece's Rect.
void DrawPiece(const TPuzzle& p, Surface& dst, Surface& scratch, const Image24& image);
// The same, limited to clip (board coordinates).
void DrawPieceClipped(const TPuzzle& p, Surface& dst, const Rect& clip, Surface& scratch,
                      const Image24& image);
// The piece's silhouette, 2 pixels right and down, in black.
void DrawShadow(const TPuzzle& p, Surface& dst);

// DrawShadow of every piece (when shadows is set), then DrawPiece of every piece, in the order
// of pieces, limited to the rows top .. bottom - 1 of dst. The result is the same as those
// calls give; where every piece's masks and cell allow it, each pixel is worked out once
// instead of once per piece over it.
//
// With coverage, it also tells what the drawing did to each pixel of those rows, as bits: set
// (to a colour whatever it held), ored (a colour ORed into it) or neither (left as it was).
// Where it cannot tell, it returns false and coverage is left empty.
struct RowCoverage {
  int32_t Left = 0;   // the column of the first bit; columns outside the bits were left
  int32_t Words = 0;  // words per row; a column's bit is bit 63 - c % 64 of word c / 64
  std::vector<uint64_t> Set, Ored;  // row after row, from the first row drawn
};
bool DrawPiecesInRows(const std::vector<const TPuzzle*>& pieces, Surface& dst, int32_t top,
                      int32_t bottom, bool shadows, Surface& scratch, const Image24& image,
                      RowCoverage* coverage = nullptr);
// DrawPiece of every piece, in the order of pieces, in bands of rows as above.
void DrawPieces(const std::vector<const TPuzzle*>& pieces, Surface& dst, Surface& scratch,
                const Image24& image);
// DrawPieces into the scene, then CopyToWindow of shown from the scene; each band of rows is
// shown while it is still in the cache.
void DrawPiecesAndShow(BoardState& b, const std::vector<const TPuzzle*>& pieces, const Rect& shown);

}  // namespace tessora
