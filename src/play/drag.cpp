#include "play/drag.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/kept_game.h"
#include "build/quarter_turn.h"
#include "platform/system.h"
#include "play/clock.h"
#include "play/lifted_group.h"
#include "play/piece_store.h"
#include "play/render.h"
#include "play/rotate.h"

namespace tessora {

namespace {

// How far a dropped group may lie from its exact place and still snap, in pixels.
constexpr int32_t kSnapSlack = 5;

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
std::optional<SnapMatch> FindSnap(const BoardState& b) {
  const int32_t tab = b.TabSize, cell = b.CellSize;
  // The held group's pieces share one Group; the pieces of other groups are looked up once
  // instead of walking the whole list for every piece of a large group.
  std::vector<const TPuzzle*> candidates;
  const int16_t held = b.DragGroup.empty() ? 0 : b.DragGroup.front()->Group;
  const bool oneGroup = std::all_of(b.DragGroup.begin(), b.DragGroup.end(),
                                    [held](const TPuzzle* g) { return g->Group == held; });
  for (const auto& q : *b.Pieces)
    if (!oneGroup || q->Group != held) candidates.push_back(q.get());
  for (TPuzzle* g : b.DragGroup) {
    const Rect& gr = g->Rect;
    for (const TPuzzle* qp : candidates) {
      const TPuzzle& q = *qp;
      if (q.Group == g->Group || q.Quarter != g->Quarter) continue;
      const Rect& qr = q.Rect;
      const Rect i = qr.Intersected(gr);
      if (i.IsEmpty()) continue;
      const bool fitV = i.Width() >= qr.Width() - kSnapSlack && i.Height() >= tab - kSnapSlack &&
                        i.Height() <= tab + kSnapSlack;
      const bool fitH = i.Height() >= qr.Height() - kSnapSlack && i.Width() >= tab - kSnapSlack &&
                        i.Width() <= tab + kSnapSlack;
      const GridStep* want = kNeighbourAt[g->Quarter % 4];
      auto isNeighbour = [&](int side) {
        return q.Col - g->Col == want[side].dCol && q.Row - g->Row == want[side].dRow;
      };
      std::optional<Point> target;
      if (fitV && qr.Top < gr.Top && isNeighbour(0))
        target = Point{qr.Left, qr.Bottom - tab};
      else if (fitV && qr.Top > gr.Top && isNeighbour(1))
        target = Point{qr.Left, qr.Top + tab - cell};
      else if (fitH && qr.Left > gr.Left && isNeighbour(2))
        target = Point{qr.Left + tab - cell, qr.Top};
      else if (fitH && qr.Left < gr.Left && isNeighbour(3))
        target = Point{qr.Right - tab, qr.Top};
      if (target) return SnapMatch{g, *target, q.Group};
    }
  }
  return std::nullopt;
}

// DragGroup := every piece of the held group, highest first.
void CollectHeldGroup(BoardState& b) {
  b.DragGroup.clear();
  for (const auto& q : *b.Pieces)
    if (q->Group == b.GrabbedPiece->Group) b.DragGroup.push_front(q.get());
}

// Moves the held group exactly beside the piece it fits and makes the other group part of it.
void SnapAndMerge(BoardState& b, const SnapMatch& m) {
  for (TPuzzle* g : b.DragGroup)
    EraseFromScene(b, g->Rect);
  RedrawUnderPieces(b, b.DragGroup, 0);
  const int32_t dx = m.Target.X - m.Moved->Rect.Left, dy = m.Target.Y - m.Moved->Rect.Top;
  for (TPuzzle* g : b.DragGroup)
    g->Rect = g->Rect.Translated(dx, dy);
  // The held group's id survives; the other group's pieces go to the top of the drawing order.
  const int16_t keep = b.GrabbedPiece->Group;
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

// Rows per band of ShowLifted: three surfaces' worth of a band of a full-HD board stay in the
// cache.
constexpr int32_t kBandRows = 32;

// Shows the held group lifted over the scene in r: r of SceneDC copied into BackDC, every shadow
// of the group and then every piece drawn into BackDC, and r copied to the window. The group
// is drawn once into a layer when it is lifted; the steps after that lay the layer over the
// scene straight into the window, which gives the same pixels. Where no layer can be made, the
// work runs in bands of rows, each band drawn on and shown while it is still in the cache:
// every pixel meets the same steps in the same order as when each step covers the whole of its
// area, because no step reads a pixel of another row.
void ShowLifted(BoardState& b, const Rect& r) {
  if (!b.Lifted || !b.Lifted->Matches(b)) b.Lifted = LiftedGroup::Make(b);
  if (b.Lifted && b.Lifted->Usable()) {
    FitWindowSurface(b);
    b.Lifted->Show(*b.SceneDC, b.Window, r,
                   Point{b.GrabbedPiece->Rect.Left, b.GrabbedPiece->Rect.Top});
    b.Ui->WindowUpdated(r.Intersected(b.Window.Bounds()));
    return;
  }
  if (!b.BackDC) b.BackDC = std::make_unique<Surface>(b.SceneDC->Width(), b.SceneDC->Height());
  Surface& back = *b.BackDC;
  const std::vector<const TPuzzle*> group(b.DragGroup.begin(), b.DragGroup.end());
  int32_t top = r.Top, bottom = r.Bottom;
  for (const TPuzzle* g : group) {
    top = std::min(top, g->Rect.Top);
    bottom = std::max(bottom, g->Rect.Bottom + 2);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, back.Height());
  for (int32_t y0 = top; y0 < bottom; y0 += kBandRows) {
    const int32_t y1 = std::min(y0 + kBandRows, bottom);
    const Rect shown = r.Intersected(Rect{r.Left, y0, r.Right, y1});
    if (!shown.IsEmpty())
      back.CopyFrom(shown.Left, shown.Top, shown.Width(), shown.Height(), *b.SceneDC, shown.Left,
                    shown.Top);
    // All shadows before any piece, so that no shadow falls on the group itself.
    DrawPiecesInRows(group, back, y0, y1, true, *b.ScratchBitmap, *b.PieceImage);
    if (!shown.IsEmpty()) CopyToWindowSurface(b, back, shown);
  }
  FitWindowSurface(b);
  b.Ui->WindowUpdated(r.Intersected(b.Window.Bounds()));
}

void GrabAndLift(BoardState& b, int32_t x, int32_t y) {
  if (!PickPiece(b, Point{x, y})) return;
  PlayEffect(b, kPushSound);
  b.Lifted = LiftedGroup::Make(b);
  ShowLifted(
      b, Rect{b.GroupRect.Left, b.GroupRect.Top, b.GroupRect.Right + 2, b.GroupRect.Bottom + 2});
  b.Ui->ConfineCursor(DragCursorArea(b));
}

}  // namespace

void PlayEffect(BoardState& b, const char* file) {
  if (b.SoundOn) b.Ui->PlaySoundFile(JoinPath(b.TempDir, file));
}

Rect DragCursorArea(const BoardState& b) {
  return Rect{1, 1, b.Ui->ClientWidth() - 2, b.Ui->ClientHeight() - b.Ui->StatusBarHeight() - 2};
}

Rect UpdateRect(const BoardState& b, int32_t x, int32_t y) {
  const int32_t gw = b.GroupRect.Width(), gh = b.GroupRect.Height();
  return Rect{std::min(b.LastMouse.X, x) - gw - 2, std::min(b.LastMouse.Y, y) - gh - 2,
              std::max(b.LastMouse.X, x) + gw + 2, std::max(b.LastMouse.Y, y) + gh + 2};
}

void FormMouseDown(BoardState& b, MouseButton button, KeyState shift, int32_t x, int32_t y) {
  switch (button) {
    case MouseButton::Left:
      if (!b.Picture || b.GrabbedPiece) return;
      if (shift.Any()) {
        if (b.RotationOn && PickPiece(b, Point{x, y})) RotateGroup(b, kTurnCounterClockwise, x, y);
        return;
      }
      // A solved puzzle can still be dragged about as a whole.
      GrabAndLift(b, x, y);
      return;
    case MouseButton::Right:
      if (b.GrabbedPiece || b.Finished) return;
      if (b.RotationOn && PickPiece(b, Point{x, y})) RotateGroup(b, kTurnClockwise, x, y);
      return;
    case MouseButton::Middle:
      return;
  }
}

void FormMouseMove(BoardState& b, KeyState /*shift*/, int32_t x, int32_t y) {
  if (!b.GrabbedPiece) return;
  const int32_t dx = x - b.LastMouse.X, dy = y - b.LastMouse.Y;
  b.GrabbedPiece->Rect = b.GrabbedPiece->Rect.Translated(dx, dy);
  for (TPuzzle* g : b.DragGroup)
    if (g != b.GrabbedPiece) g->Rect = g->Rect.Translated(dx, dy);
  ShowLifted(b, UpdateRect(b, x, y));
  b.LastMouse = Point{x, y};
}

void FormMouseUp(BoardState& b, MouseButton /*button*/, KeyState /*shift*/, int32_t x, int32_t y) {
  const bool dropping = b.GrabbedPiece != nullptr;
  b.Ui->ReleaseCursor();
  b.Lifted.reset();
  DropGroup(b, x, y);
  b.DragState = kDragSecondPass;
  DropGroup(b, x, y);
  b.DragGroup.clear();
  b.GrabbedPiece = nullptr;
  b.DragState = kDragIdle;
  // Even a drop in place has lifted the group to the top of the drawing order.
  if (dropping) GameChanged(b);
}

namespace {

// CopyToWindow of r from the scene where the window does not already show the scene as it is:
// known is a rectangle that it shows unchanged.
void ShowSceneAround(BoardState& b, const Rect& r, const Rect& known) {
  const Rect inner = r.Intersected(known);
  if (inner.IsEmpty()) return CopyToWindow(b, *b.SceneDC, r);
  // The parts of r above, below, left and right of inner.
  const Rect parts[] = {
      Rect{r.Left, r.Top, r.Right, inner.Top},
      Rect{r.Left, inner.Bottom, r.Right, r.Bottom},
      Rect{r.Left, inner.Top, inner.Left, inner.Bottom},
      Rect{inner.Right, inner.Top, r.Right, inner.Bottom},
  };
  for (const Rect& part : parts)
    if (!part.IsEmpty()) CopyToWindowSurface(b, *b.SceneDC, part);
  FitWindowSurface(b);
  b.Ui->WindowUpdated(r.Intersected(b.Window.Bounds()));
}

// turnShown: where a turn has just drawn the group into the scene and shown the scene in the
// window; empty for a drop after a drag, when neither has happened.
void DropPass(BoardState& b, int32_t x, int32_t y, const Rect& turnShown) {
  if (!b.GrabbedPiece) return;
  Surface& scene = *b.SceneDC;

  // Settle the group into the scene; its shadows go. Drawing the group over its own drawing
  // changes no pixel, so a group just drawn is drawn again only over what was put back under it.
  const bool under = RedrawUnderPieces(b, b.DragGroup, 2);
  // A scene that did not change since it was shown is shown again only where it was not.
  if (turnShown.IsEmpty() || under) {
    DrawPieces({b.DragGroup.begin(), b.DragGroup.end()}, scene, *b.ScratchBitmap, *b.PieceImage);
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
    PlayEffect(b, kPopSound);
    b.DragGroup.clear();
    std::vector<const TPuzzle*> merged;
    for (const auto& q : *b.Pieces)
      if (q->Group == b.GrabbedPiece->Group) {
        merged.push_back(q.get());
        b.DragGroup.push_front(q.get());
      }
    DrawPieces(merged, scene, *b.ScratchBitmap, *b.PieceImage);
    b.Ui->InvalidateWindow();
  } else if (b.DragState == kDragIdle) {
    PlayEffect(b, kDropSound);
  }
  if (solved) {
    b.Finished = true;
    if (b.SoundOn) b.Ui->PlaySolvedSound();
    ShowSolvedMessage(b);
  }
}

}  // namespace

void DropGroup(BoardState& b, int32_t x, int32_t y) {
  DropPass(b, x, y, Rect{});
}

void DropTurnedGroup(BoardState& b, int32_t x, int32_t y, const Rect& shown) {
  DropPass(b, x, y, shown);
}

}  // namespace tessora
