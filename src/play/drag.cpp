#include "play/drag.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "play/clock.h"
#include "play/lifted_group.h"
#include "play/painter.h"
#include "play/piece_store.h"
#include "play/render.h"
#include "play/rotate.h"
#include "puzzle/quarter_turn.h"

namespace tessora {

namespace {

// How far a dropped group may lie from its exact place and still snap, in pixels.
constexpr int32_t kLogicalSnapSlack = 5;

// Where in the picture the neighbour that a common turn carries above, below, right of and left
// of a piece comes from, as (column, row) offsets; indexed by Quarter. A counter-clockwise turn
// carries the right neighbour above, the lower one to the right, the left one below and the upper
// one to the left.
struct GridStep {
  int32_t dCol, dRow;
};
constexpr GridStep kNeighbourAt[4][4] = {
    // above, below, right of and left of the piece
    {{0, -1}, {0, 1}, {1, 0}, {-1, 0}},  // upright
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}},  // one turn counter-clockwise
    {{0, 1}, {0, -1}, {-1, 0}, {1, 0}},  // half a turn
    {{-1, 0}, {1, 0}, {0, -1}, {0, 1}},  // one turn clockwise
};

struct SnapMatch {
  TPuzzle* Moved;       // the piece of the held group that fits
  Point Target;         // the top-left that it must take
  int16_t MergedGroup;  // the group it fits to
};

// The first piece of another group, in the same orientation, that one piece of the held group
// lies beside within the slack, where the picture has it as that piece's neighbour.
std::optional<SnapMatch> FindSnap(const Board& b) {
  // Sizes in device pixels: the pieces lie there.
  const int32_t cell = b.DeviceCell();
  const int32_t slack = b.Dev(kLogicalSnapSlack);
  // The held group's pieces share one Group; the pieces of other groups are looked up once
  // instead of walking the whole list for every piece of a large group.
  std::vector<const TPuzzle*> candidates;
  const int16_t held = b.Held.DragGroup.empty() ? 0 : b.Held.DragGroup.front()->Group;
  const bool oneGroup = std::all_of(b.Held.DragGroup.begin(), b.Held.DragGroup.end(),
                                    [held](const TPuzzle* g) { return g->Group == held; });
  for (const auto& q : *b.Pieces)
    if (!oneGroup || q->Group != held) candidates.push_back(q.get());
  for (TPuzzle* g : b.Held.DragGroup) {
    const Rect& gr = g->Rect;
    for (const TPuzzle* qp : candidates) {
      const TPuzzle& q = *qp;
      if (q.Group == g->Group || q.Quarter != g->Quarter) continue;
      const Rect& qr = q.Rect;
      const Rect i = qr.Intersected(gr);
      if (i.IsEmpty()) continue;
      // Where q lies from g when both lie as in the picture: their cells' offset there, turned
      // as they are. Cells of neighbours overlap by a tab, which may differ by a device pixel from
      // one pair to the next where the tab is not whole pixels.
      const Point exact =
          TurnedOffset(Point{q.Home.X - g->Home.X, q.Home.Y - g->Home.Y}, g->Quarter);
      const int32_t tabV = cell - std::abs(exact.Y), tabH = cell - std::abs(exact.X);
      const bool fitV = i.Width() >= qr.Width() - slack && i.Height() >= tabV - slack &&
                        i.Height() <= tabV + slack;
      const bool fitH = i.Height() >= qr.Height() - slack && i.Width() >= tabH - slack &&
                        i.Width() <= tabH + slack;
      const GridStep* want = kNeighbourAt[g->Quarter % 4];
      auto isNeighbour = [&](int side) {
        return q.Col - g->Col == want[side].dCol && q.Row - g->Row == want[side].dRow;
      };
      if ((fitV && qr.Top < gr.Top && isNeighbour(0)) ||
          (fitV && qr.Top > gr.Top && isNeighbour(1)) ||
          (fitH && qr.Left > gr.Left && isNeighbour(2)) ||
          (fitH && qr.Left < gr.Left && isNeighbour(3)))
        return SnapMatch{g, Point{qr.Left - exact.X, qr.Top - exact.Y}, q.Group};
    }
  }
  return std::nullopt;
}

// DragGroup := every piece of the held group, highest first.
void CollectHeldGroup(Board& b) {
  b.Held.DragGroup.clear();
  for (const auto& q : *b.Pieces)
    if (q->Group == b.Held.GrabbedPiece->Group) b.Held.DragGroup.push_front(q.get());
}

// Moves the held group exactly beside the piece it fits and makes the other group part of it.
void SnapAndMerge(Board& b, const SnapMatch& m) {
  EraseFromScene(b, b.Held.DragGroup);
  RedrawUnderPieces(b, b.Held.DragGroup, 0);
  const int32_t dx = m.Target.X - m.Moved->Rect.Left, dy = m.Target.Y - m.Moved->Rect.Top;
  for (TPuzzle* g : b.Held.DragGroup)
    g->Rect = g->Rect.Translated(dx, dy);
  // The held group's id survives; the other group's pieces go to the top of the drawing order.
  const int16_t keep = b.Held.GrabbedPiece->Group;
  PieceList& pieces = *b.Pieces;
  WalkBackToFront(pieces, [&](PieceList::iterator it) {
    if ((*it)->Group != m.MergedGroup) return;
    (*it)->Group = keep;
    MoveToBack(pieces, it);
  });
}

bool AllInOneGroup(const PieceList& pieces) {
  return std::all_of(pieces.begin(), pieces.end(),
                     [&](const auto& q) { return q->Group == pieces.front()->Group; });
}

// Shows the held group lifted over the scene in r: r of SceneDC copied into BackDC, every shadow
// of the group and then every piece drawn into BackDC, and r copied to the window. The group
// is drawn once into a layer when it is lifted; the steps after that lay the layer over the
// scene straight into the window, which gives the same pixels. Where no layer can be made, the
// work runs in bands of rows, each band drawn on and shown while it is still in the cache:
// every pixel meets the same steps in the same order as when each step covers the whole of its
// area, because no step reads a pixel of another row.
void ShowLifted(Board& b, const Rect& r) {
  const LiftedGroup* layer = b.Held.Layer(b);
  if (layer && layer->Usable()) {
    FitWindowSurface(b);
    const Point grabbed = b.Held.GrabbedPiece->Rect.TopLeft();
    if (b.Surfaces.KeepWindow)
      layer->Show(*b.Surfaces.SceneDC, b.Surfaces.Window, r, grabbed);
    else
      b.Surfaces.ShowLayer(b.Held.Lifted, grabbed, r.Intersected(b.Surfaces.SceneDC->Bounds()),
                           layer->Extent(grabbed));
    b.Ui->WindowUpdated(r.Intersected(b.Surfaces.WindowBounds()));
    return;
  }
  Surface& back = b.Surfaces.Back();
  const std::vector<const TPuzzle*> group(b.Held.DragGroup.begin(), b.Held.DragGroup.end());
  int32_t top = r.Top, bottom = r.Bottom;
  // Where the group and its shadows are drawn on the background layer.
  Rect drawn = group.empty() ? Rect{} : group.front()->Rect;
  for (const TPuzzle* g : group) {
    top = std::min(top, g->Rect.Top);
    bottom = std::max(bottom, g->Rect.Bottom + ShadowOffset(b));
    drawn = drawn.United(Rect{g->Rect.Left, g->Rect.Top, g->Rect.Right + ShadowOffset(b),
                              g->Rect.Bottom + ShadowOffset(b)});
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, back.Height());
  PieceRows rows(group, ShadowOffset(b), *b.Surfaces.ScratchBitmap, *b.PieceImage);
  for (int32_t y0 = top; y0 < bottom; y0 += kBandRows) {
    const int32_t y1 = std::min(y0 + kBandRows, bottom);
    const Rect shown = r.Intersected(Rect{r.Left, y0, r.Right, y1});
    if (!shown.IsEmpty())
      back.CopyFrom(shown.Left, shown.Top, shown.Width(), shown.Height(), *b.Surfaces.SceneDC,
                    shown.Left, shown.Top);
    // All shadows before any piece, so that no shadow falls on the group itself.
    rows.Draw(back, y0, y1);
    if (!shown.IsEmpty()) CopyToWindowSurface(b, back, shown, drawn);
  }
  FitWindowSurface(b);
  b.Ui->WindowUpdated(r.Intersected(b.Surfaces.WindowBounds()));
}

void GrabAndLift(Board& b, int32_t x, int32_t y) {
  if (!PickPiece(b, Point{x, y})) return;
  PlayEffect(b, SoundEffect::PickedUp);
  ShowLifted(
      b, Rect{b.Held.GroupRect.Left, b.Held.GroupRect.Top, b.Held.GroupRect.Right + ShadowOffset(b),
              b.Held.GroupRect.Bottom + ShadowOffset(b)});
  b.Ui->ConfineCursor(DragCursorArea(b));
}

}  // namespace

Rect UpdateRect(const Board& b, int32_t x, int32_t y) {
  const int32_t gw = b.Held.GroupRect.Width(), gh = b.Held.GroupRect.Height();
  const Point last = b.Held.LastMouse;
  return Rect{
      std::min(last.X, x) - gw - ShadowOffset(b), std::min(last.Y, y) - gh - ShadowOffset(b),
      std::max(last.X, x) + gw + ShadowOffset(b), std::max(last.Y, y) + gh + ShadowOffset(b)};
}

void FormMouseDown(Board& b, MouseButton button, KeyState shift, int32_t x, int32_t y) {
  switch (button) {
    case MouseButton::Left:
      if (!b.Picture || b.Held.GrabbedPiece) return;
      if (shift.Any()) {
        if (b.Options.RotationOn && PickPiece(b, Point{x, y}))
          RotateGroup(b, kTurnCounterClockwise, x, y);
        return;
      }
      // A solved puzzle can still be dragged about as a whole.
      GrabAndLift(b, x, y);
      return;
    case MouseButton::Right:
      if (b.Held.GrabbedPiece || b.Finished) return;
      if (b.Options.RotationOn && PickPiece(b, Point{x, y})) RotateGroup(b, kTurnClockwise, x, y);
      return;
    case MouseButton::Middle:
      return;
  }
}

void FormMouseMove(Board& b, KeyState /*shift*/, int32_t x, int32_t y) {
  if (!b.Held.GrabbedPiece) return;
  const int32_t dx = x - b.Held.LastMouse.X, dy = y - b.Held.LastMouse.Y;
  b.Held.GrabbedPiece->Rect = b.Held.GrabbedPiece->Rect.Translated(dx, dy);
  for (TPuzzle* g : b.Held.DragGroup)
    if (g != b.Held.GrabbedPiece) g->Rect = g->Rect.Translated(dx, dy);
  ShowLifted(b, UpdateRect(b, x, y));
  b.Held.LastMouse = Point{x, y};
}

void FormMouseUp(Board& b, MouseButton /*button*/, KeyState /*shift*/, int32_t x, int32_t y) {
  const bool dropping = b.Held.GrabbedPiece != nullptr;
  b.Ui->ReleaseCursor();
  b.Held.Lifted.reset();
  DropGroup(b, x, y);
  b.Held.DragState = DragPhase::SecondPass;
  DropGroup(b, x, y);
  b.Held.LetGo();
  b.Held.DragState = DragPhase::Idle;
  // Even a drop in place has lifted the group to the top of the drawing order.
  if (dropping) b.BoardChanged();
}

namespace {

// CopyToWindow of r from the scene where the window does not already show the scene as it is:
// known is a rectangle that it shows unchanged.
void ShowSceneAround(Board& b, const Rect& r, const Rect& known) {
  const Rect inner = r.Intersected(known);
  if (inner.IsEmpty()) return CopyToWindow(b, *b.Surfaces.SceneDC, r);
  for (const Rect& part : r.Less(inner))
    if (!part.IsEmpty()) CopyToWindowSurface(b, *b.Surfaces.SceneDC, part);
  FitWindowSurface(b);
  b.Ui->WindowUpdated(r.Intersected(b.Surfaces.WindowBounds()));
}

// turnShown: where a turn has just drawn the group into the scene and shown the scene in the
// window; empty for a drop after a drag, when neither has happened.
void DropPass(Board& b, int32_t x, int32_t y, const Rect& turnShown) {
  if (!b.Held.GrabbedPiece) return;
  Surface& scene = *b.Surfaces.SceneDC;

  // Settle the group into the scene; its shadows go. Drawing the group over its own drawing
  // changes no pixel, so a group just drawn is drawn again only over what was put back under it.
  const bool under = RedrawUnderPieces(b, b.Held.DragGroup, ShadowOffset(b));
  // A scene that did not change since it was shown is shown again only where it was not.
  if (turnShown.IsEmpty() || under) {
    DrawPieces({b.Held.DragGroup.begin(), b.Held.DragGroup.end()}, scene, *b.Surfaces.ScratchBitmap,
               *b.PieceImage);
    CopyToWindow(b, scene, UpdateRect(b, x, y));
  } else {
    ShowSceneAround(b, UpdateRect(b, x, y), turnShown);
  }

  // Search again after every snap with the merged group held, so that a piece dropped into a
  // corner joins both of its neighbours at once.
  bool snappedAny = false;
  while (const std::optional<SnapMatch> match = FindSnap(b)) {
    snappedAny = true;
    SnapAndMerge(b, *match);
    CollectHeldGroup(b);
  }

  const bool solved = !b.Finished && AllInOneGroup(*b.Pieces);
  if (snappedAny) {
    PlayEffect(b, SoundEffect::Snapped);
    b.Held.DragGroup.clear();
    std::vector<const TPuzzle*> merged;
    for (const auto& q : *b.Pieces)
      if (q->Group == b.Held.GrabbedPiece->Group) {
        merged.push_back(q.get());
        b.Held.DragGroup.push_front(q.get());
      }
    DrawPieces(merged, scene, *b.Surfaces.ScratchBitmap, *b.PieceImage);
    InvalidateWindow(b);
  } else if (b.Held.DragState == DragPhase::Idle) {
    PlayEffect(b, SoundEffect::Dropped);
  }
  if (solved) {
    b.Finished = true;
    if (b.Options.SoundOn) b.Sound->Solved();
    ShowSolvedMessage(b);
  }
}

}  // namespace

void DropGroup(Board& b, int32_t x, int32_t y) {
  DropPass(b, x, y, Rect{});
}

void DropTurnedGroup(Board& b, int32_t x, int32_t y, const Rect& shown) {
  DropPass(b, x, y, shown);
}

void RotateGroup(Board& b, int32_t angle, int32_t x, int32_t y) {
  if (!b.Held.GrabbedPiece) return;
  const Rect shown = TurnHeldGroup(b, angle);
  if (x != -1 && y != -1) DropTurnedGroup(b, x, y, shown);
  b.Held.LetGo();
  b.BoardChanged();
}

}  // namespace tessora
