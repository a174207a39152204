#include "play/render.h"

#include <algorithm>
#include <new>

#include "play/lifted_group.h"
#include "play/painter.h"
#include "puzzle/cutting.h"

namespace tessora {

Rect GhostRect(const Board& b) {
  if (!b.GhostImage) return Rect{};
  // A ghost still to be made takes the place it will have.
  const bool due = b.GhostImage->IsEmpty() && b.GhostSource;
  return Rect{0, 0, b.Dev(b.BoardWidth), b.Dev(b.BoardHeight)}.Centred(
      due ? b.GhostSource->Width() : b.GhostImage->Width(),
      due ? b.GhostSource->Height() : b.GhostImage->Height());
}

void MakeDueGhost(Board& b) {
  if (!b.GhostSource || !b.GhostImage) return;
  try {
    *b.GhostImage = MakeGhost(*b.GhostSource);
  } catch (const std::bad_alloc&) {
    return;  // no ghost shown; the next composition tries again
  }
  b.GhostSource.reset();
}

Rect LogicalGhostRect(const Board& b) {
  if (!b.GhostImage || b.Scale.IsOne()) return GhostRect(b);
  // The ghost is cut to the pieces' extent.
  return Rect{0, 0, b.BoardWidth, b.BoardHeight}.Centred(b.Cols * b.Pitch() - b.RightTrim,
                                                         b.Rows * b.Pitch() - b.BottomTrim);
}

void ComposeScene(Board& b) {
  if (b.Surfaces.CanCompose()) {
    Rect board{0, 0, b.Dev(b.BoardWidth), b.Dev(b.BoardHeight)};
    b.Surfaces.SceneDC->Fill(board, b.Surfaces.BackBrush);
    if (b.GhostImage && b.Options.GhostOn) MakeDueGhost(b);
    if (b.GhostImage && b.Options.GhostOn && !b.GhostImage->IsEmpty()) {
      Rect g = GhostRect(b);
      b.Surfaces.SceneDC->CopyFrom(g.Left, g.Top, g.Width(), g.Height(), *b.GhostImage, 0, 0);
    }
    if (b.Surfaces.BackDC)
      b.Surfaces.BackDC->CopyFrom(0, 0, board.Width(), board.Height(), *b.Surfaces.SceneDC, 0, 0);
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
  InvalidateWindow(b);
}

void SetBackColor(Board& b, ColorRef colour) {
  b.Options.BackColor = colour;
  b.Surfaces.BackBrush = PixelFromColor(colour);
  ComposeScene(b);
}

namespace {
// The buffers' size for a board of the given size: its width and the client's height, in device
// pixels.
Point BufferSize(const Board& b, Point board) {
  return Point{b.Dev(board.X), b.Dev(b.Ui->ClientHeight())};
}
}  // namespace

void RebuildBuffers(Board& b) {
  const Point board = BoardSizeOf(*b.Ui);
  b.BoardWidth = board.X;
  b.BoardHeight = board.Y;
  const Point size = BufferSize(b, board);
  b.Surfaces.Make(size.X, size.Y, b.Dev(b.BoardHeight));
  ComposeScene(b);
}

bool BuffersStale(const Board& b) {
  const Surface* scene = b.Surfaces.SceneDC.get();
  if (!scene) return false;
  const Point size = BufferSize(b, BoardSizeOf(*b.Ui));
  return scene->Width() != size.X || scene->Height() != size.Y;
}

void FormResize(Board& b, bool windowVisible) {
  if (windowVisible) RebuildBuffers(b);
  // A drag goes on in the new client area.
  if (b.Held.Lifted) b.Ui->ConfineCursor(DragCursorArea(b));
}

void FitWindowSurface(Board& b) {
  const Rect client = b.DeviceClient();
  b.Surfaces.FitWindow(client.Right, client.Bottom);
}

void FormPaint(Board& b) {
  FitWindowSurface(b);
  if (!b.Surfaces.KeepWindow) {
    // The window shows the scene (or the background colour) everywhere now.
    b.Surfaces.Over.clear();
    return;
  }
  if (b.Surfaces.SceneDC)
    b.Surfaces.Window.CopyFrom(0, 0, b.Dev(b.BoardWidth), b.Dev(b.BoardHeight), *b.Surfaces.SceneDC,
                               0, 0);
  else
    b.Surfaces.Window.Fill(b.Surfaces.Window.Bounds(), PixelFromColor(b.Options.BackColor));
}

void CopyToWindow(Board& b, const Surface& src, const Rect& r) {
  CopyToWindowSurface(b, src, r);
  b.Ui->WindowUpdated(r.Intersected(b.Surfaces.WindowBounds()));
}

void CopyToWindowSurface(Board& b, const Surface& src, const Rect& r, const Rect& area) {
  const Rect client = b.DeviceClient();
  b.Surfaces.CopyToWindow(src, r, client.Right, client.Bottom, area);
}

void DrawPiecesAndShow(Board& b, const std::vector<const TPuzzle*>& pieces, const Rect& shown) {
  Surface& scene = *b.Surfaces.SceneDC;
  FitWindowSurface(b);
  PieceRows rows(pieces, 0, *b.Surfaces.ScratchBitmap, *b.PieceImage);
  ForEachBand(pieces, scene, shown, [&](int32_t top, int32_t bottom) {
    rows.Draw(scene, top, bottom);
    const Rect band = shown.Intersected(Rect{shown.Left, top, shown.Right, bottom});
    if (!band.IsEmpty()) CopyToWindowSurface(b, scene, band);
  });
  b.Ui->WindowUpdated(shown.Intersected(b.Surfaces.WindowBounds()));
}

void ForEachShownPart(const Board& b, const Rect& r, Surface& band,
                      const std::function<void(const ShownPart&)>& use) {
  const BoardSurfaces& s = b.Surfaces;
  const Rect shown = r.Intersected(s.WindowBounds());
  if (shown.IsEmpty()) return;
  if (s.KeepWindow) return use(ShownPart{&s.Window, shown.TopLeft(), shown});
  const Surface* scene = s.SceneDC.get();
  const int32_t rows = ShownBandRows(shown.Width());
  if (band.Width() < shown.Width() || band.Height() < rows) band = Surface(shown.Width(), rows);
  // Whether rows top .. bottom of shown show anything but the scene as it is.
  auto composed = [&](int32_t top, int32_t bottom) {
    const Rect rowsShown{shown.Left, top, shown.Right, bottom};
    if (!scene || rowsShown.Intersected(scene->Bounds()) != rowsShown) return true;
    for (const ShownOver& over : s.Over)
      for (const Rect& part : over.Parts)
        if (!part.Intersected(rowsShown).IsEmpty()) return true;
    return false;
  };
  // Rows that show the scene as it is go straight from it, as many together as there are.
  int32_t plainTop = shown.Top;
  auto usePlain = [&](int32_t bottom) {
    if (plainTop < bottom)
      use(ShownPart{scene, Point{shown.Left, plainTop},
                    Rect{shown.Left, plainTop, shown.Right, bottom}});
  };
  for (int32_t top = shown.Top; top < shown.Bottom; top += rows) {
    const int32_t bottom = std::min(top + rows, shown.Bottom);
    if (!composed(top, bottom)) continue;
    usePlain(top);
    plainTop = bottom;
    const Rect rowsShown{shown.Left, top, shown.Right, bottom};
    const Point at{shown.Left, top};  // the window point of band's top-left
    if (!scene) {
      band.Fill(Rect{0, 0, shown.Width(), bottom - top}, PixelFromColor(b.Options.BackColor));
    } else {
      // Outside the scene the window shows black, as a window surface new at that size.
      band.Fill(Rect{0, 0, shown.Width(), bottom - top}, kBlack);
      const Rect fromScene = rowsShown.Intersected(scene->Bounds());
      if (!fromScene.IsEmpty())
        band.CopyFrom(fromScene.Left - at.X, fromScene.Top - at.Y, fromScene.Width(),
                      fromScene.Height(), *scene, fromScene.Left, fromScene.Top);
      for (const ShownOver& over : s.Over)
        for (const Rect& part : over.Parts) {
          const Rect p = part.Intersected(rowsShown);
          if (p.IsEmpty()) continue;
          if (over.Layer)
            over.Layer->Show(*scene, band, p, over.Grabbed, at);
          else if (s.BackDC)
            band.CopyFrom(p.Left - at.X, p.Top - at.Y, p.Width(), p.Height(), *s.BackDC, p.Left,
                          p.Top);
        }
    }
    use(ShownPart{&band, Point{0, 0}, rowsShown});
  }
  usePlain(shown.Bottom);
}

}  // namespace tessora
