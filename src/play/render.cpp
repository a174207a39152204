#include "play/render.h"

#include <algorithm>

#include "play/drag.h"
#include "play/painter.h"

namespace tessora {

Rect GhostRect(const Board& b) {
  if (!b.GhostImage) return Rect{};
  return Rect{0, 0, b.BoardWidth, b.BoardHeight}.Centred(b.GhostImage->Width(),
                                                        b.GhostImage->Height());
}

void ComposeScene(Board& b) {
  if (b.Surfaces.CanCompose()) {
    Rect board{0, 0, b.BoardWidth, b.BoardHeight};
    b.Surfaces.SceneDC->Fill(board, b.Surfaces.BackBrush);
    if (b.GhostImage && b.Options.GhostOn) {
      Rect g = GhostRect(b);
      b.Surfaces.SceneDC->CopyFrom(g.Left, g.Top, g.Width(), g.Height(), *b.GhostImage, 0, 0);
    }
    if (b.Surfaces.BackDC) b.Surfaces.BackDC->CopyFrom(0, 0, b.BoardWidth, b.BoardHeight, *b.Surfaces.SceneDC, 0, 0);
    if (b.Pieces && b.PieceImage && b.Surfaces.ScratchBitmap) {
      // A group lifted by a drag is not part of the scene: every drag step draws it over the
      // scene, and a board composed anew in the middle of a drag (the window resized from the
      // keyboard) must not keep a copy of it where it was.
      const TPuzzle* lifted = b.Held.Lifted ? b.Held.GrabbedPiece : nullptr;
      std::vector<const TPuzzle*> all;
      for (const auto& p : *b.Pieces)
        if (!lifted || p->Group != lifted->Group) all.push_back(p.get());
      DrawPieces(all, *b.Surfaces.SceneDC, *b.Surfaces.ScratchBitmap, *b.PieceImage);
    }
  }
  b.Ui->InvalidateWindow();
}

void RebuildBuffers(Board& b) {
  const int32_t cw = b.Ui->ClientWidth(), ch = b.Ui->ClientHeight();
  b.BoardWidth = cw + 1;
  b.BoardHeight = ch - b.Ui->StatusBarHeight();
  b.Surfaces.Make(cw + 1, ch, b.BoardHeight);
  ComposeScene(b);
}

void FormResize(Board& b, bool windowVisible) {
  if (windowVisible) RebuildBuffers(b);
  // A drag goes on in the new client area.
  if (b.Held.Lifted) b.Ui->ConfineCursor(DragCursorArea(b));
}

void FitWindowSurface(Board& b) {
  b.Surfaces.FitWindow(b.Ui->ClientWidth(), b.Ui->ClientHeight());
}

void FormPaint(Board& b) {
  FitWindowSurface(b);
  if (b.Surfaces.SceneDC)
    b.Surfaces.Window.CopyFrom(0, 0, b.BoardWidth, b.BoardHeight, *b.Surfaces.SceneDC, 0, 0);
  else
    b.Surfaces.Window.Fill(b.Surfaces.Window.Bounds(), PixelFromColor(b.Options.BackColor));
}

void CopyToWindow(Board& b, const Surface& src, const Rect& r) {
  CopyToWindowSurface(b, src, r);
  b.Ui->WindowUpdated(r.Intersected(b.Surfaces.Window.Bounds()));
}

void CopyToWindowSurface(Board& b, const Surface& src, const Rect& r) {
  b.Surfaces.CopyToWindow(src, r, b.Ui->ClientWidth(), b.Ui->ClientHeight());
}

void DrawPiecesAndShow(Board& b, const std::vector<const TPuzzle*>& pieces,
                       const Rect& shown) {
  Surface& scene = *b.Surfaces.SceneDC;
  FitWindowSurface(b);
  ForEachBand(pieces, scene, shown, [&](int32_t top, int32_t bottom) {
    DrawPiecesInRows(pieces, scene, top, bottom, false, *b.Surfaces.ScratchBitmap, *b.PieceImage);
    const Rect band = shown.Intersected(Rect{shown.Left, top, shown.Right, bottom});
    if (!band.IsEmpty()) CopyToWindowSurface(b, scene, band);
  });
  b.Ui->WindowUpdated(shown.Intersected(b.Surfaces.Window.Bounds()));
}

}  // namespace tessora
