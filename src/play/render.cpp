#include "play/render.h"

namespace tessora {

Rect GhostRect(const BoardState& b) {
  if (!b.GhostImage) return Rect{};
  int32_t w = b.GhostImage->Width(), h = b.GhostImage->Height();
  int32_t left = (b.BoardWidth - w) / 2, top = (b.BoardHeight - h) / 2;
  return Rect{left, top, left + w, top + h};
}

void ComposeScene(BoardState& b) {
  if (b.SceneDC && b.BackDC) {
    Rect board{0, 0, b.BoardWidth, b.BoardHeight};
    b.SceneDC->Fill(board, b.BackBrush);
    if (b.GhostImage && b.GhostOn) {
      Rect g = GhostRect(b);
      b.SceneDC->CopyFrom(g.Left, g.Top, g.Width(), g.Height(), *b.GhostImage, 0, 0);
    }
    b.BackDC->CopyFrom(0, 0, b.BoardWidth, b.BoardHeight, *b.SceneDC, 0, 0);
    if (b.Pieces && b.PieceImage && b.ScratchBitmap)
      for (const auto& p : *b.Pieces)
        DrawPiece(*p, *b.SceneDC, *b.ScratchBitmap, *b.PieceImage);
  }
  b.Ui->InvalidateWindow();
}

void RebuildBuffers(BoardState& b) {
  b.BackDC.reset();
  b.SceneDC.reset();
  int32_t cw = b.Ui->ClientWidth(), ch = b.Ui->ClientHeight();
  b.BoardWidth = cw + 1;
  b.BoardHeight = ch - b.Ui->StatusBarHeight();
  b.BackDC = std::make_unique<Surface>(cw + 1, ch);
  b.SceneDC = std::make_unique<Surface>(cw + 1, ch);
  ComposeScene(b);
}

void FormResize(BoardState& b, bool windowVisible) {
  if (windowVisible) RebuildBuffers(b);
}

namespace {
void FitWindowSurface(BoardState& b) {
  int32_t cw = b.Ui->ClientWidth(), ch = b.Ui->ClientHeight();
  if (b.Window.Width() != cw || b.Window.Height() != ch) b.Window = Surface(cw, ch);
}
}  // namespace

void FormPaint(BoardState& b) {
  FitWindowSurface(b);
  if (b.SceneDC)
    b.Window.CopyFrom(0, 0, b.BoardWidth, b.BoardHeight, *b.SceneDC, 0, 0);
  else
    b.Window.Fill(b.Window.Bounds(), PixelFromColor(b.BackColor));
}

void CopyToWindow(BoardState& b, const Surface& src, const Rect& r) {
  FitWindowSurface(b);
  b.Window.CopyFrom(r.Left, r.Top, r.Width(), r.Height(), src, r.Left, r.Top);
  b.Ui->WindowUpdated(r.Intersected(b.Window.Bounds()));
}

void DrawPiece(const TPuzzle& p, Surface& dst, Surface& scratch, const Image24& image) {
  int32_t w = p.Rect.Width(), h = p.Rect.Height();
  dst.AndFrom(p.Rect.Left, p.Rect.Top, w, h, p.Mask, 0, 0);
  scratch.CopyFrom(0, 0, w, h, p.InvMask, 0, 0);
  scratch.AndFrom(0, 0, w, h, image, p.Col * w, p.Row * h);
  dst.OrFrom(p.Rect.Left, p.Rect.Top, w, h, scratch, 0, 0);
}

void DrawPieceClipped(const TPuzzle& p, Surface& dst, const Rect& clip, Surface& scratch,
                      const Image24& image) {
  Rect i = clip.Intersected(p.Rect);
  if (i.IsEmpty()) return;
  int32_t w = p.Rect.Width(), h = p.Rect.Height();
  int32_t ox = i.Left - p.Rect.Left, oy = i.Top - p.Rect.Top;
  dst.AndFrom(i.Left, i.Top, i.Width(), i.Height(), p.Mask, ox, oy);
  scratch.CopyFrom(0, 0, w, h, p.InvMask, 0, 0);
  scratch.AndFrom(0, 0, w, h, image, p.Col * w, p.Row * h);
  dst.OrFrom(i.Left, i.Top, i.Width(), i.Height(), scratch, ox, oy);
}

void DrawShadow(const TPuzzle& p, Surface& dst) {
  dst.AndFrom(p.Rect.Left + 2, p.Rect.Top + 2, p.Rect.Width(), p.Rect.Height(), p.Mask, 0, 0);
}

}  // namespace tessora
