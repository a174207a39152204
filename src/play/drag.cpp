#include "play/drag.h"

#include <algorithm>
#include <optional>

#include "build/quarter_turn.h"
#include "platform/system.h"
#include "play/clock.h"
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
  for (TPuzzle* g : b.DragGroup) {
    const Rect& gr = g->Rect;
    for (const auto& qp : *b.Pieces) {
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
  for (TPuzzle* g : b.DragGroup)
    RedrawOtherGroups(b, g->Group, g->Rect);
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

// The client area without its outer pixel ring and without the status bar.
Rect CursorArea(BoardState& b) {
  return Rect{1, 1, b.Ui->ClientWidth() - 2, b.Ui->ClientHeight() - b.Ui->StatusBarHeight() - 2};
}

void GrabAndLift(BoardState& b, int32_t x, int32_t y) {
  if (!PickPiece(b, Point{x, y})) return;
  PlayEffect(b, kPushSound);
  const Rect r{b.GroupRect.Left, b.GroupRect.Top, b.GroupRect.Right + 2, b.GroupRect.Bottom + 2};
  b.BackDC->CopyFrom(r.Left, r.Top, r.Width(), r.Height(), *b.SceneDC, r.Left, r.Top);
  for (TPuzzle* g : b.DragGroup)
    DrawShadow(*g, *b.BackDC);
  for (TPuzzle* g : b.DragGroup)
    DrawPiece(*g, *b.BackDC, *b.ScratchBitmap, *b.PieceImage);
  CopyToWindow(b, *b.BackDC, r);
  b.Ui->ConfineCursor(CursorArea(b));
}

}  // namespace

void PlayEffect(BoardState& b, const char* file) {
  if (b.SoundOn) b.Ui->PlaySoundFile(JoinPath(b.TempDir, file));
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
  const Rect u = UpdateRect(b, x, y);
  b.BackDC->CopyFrom(u.Left, u.Top, u.Width(), u.Height(), *b.SceneDC, u.Left, u.Top);
  // Every shadow before any piece, so that no shadow falls on the group itself.
  for (TPuzzle* g : b.DragGroup) {
    if (g != b.GrabbedPiece) g->Rect = g->Rect.Translated(dx, dy);
    DrawShadow(*g, *b.BackDC);
  }
  for (TPuzzle* g : b.DragGroup)
    DrawPiece(*g, *b.BackDC, *b.ScratchBitmap, *b.PieceImage);
  CopyToWindow(b, *b.BackDC, u);
  b.LastMouse = Point{x, y};
}

void FormMouseUp(BoardState& b, MouseButton /*button*/, KeyState /*shift*/, int32_t x, int32_t y) {
  b.Ui->ReleaseCursor();
  DropGroup(b, x, y);
  b.DragState = kDragSecondPass;
  DropGroup(b, x, y);
  b.DragGroup.clear();
  b.GrabbedPiece = nullptr;
  b.DragState = kDragIdle;
}

void DropGroup(BoardState& b, int32_t x, int32_t y) {
  if (!b.GrabbedPiece) return;
  Surface& scene = *b.SceneDC;

  // Settle the group into the scene; its shadows go.
  for (TPuzzle* g : b.DragGroup)
    RedrawOtherGroups(b, g->Group, g->Rect.Inflated(2));
  for (TPuzzle* g : b.DragGroup)
    DrawPiece(*g, scene, *b.ScratchBitmap, *b.PieceImage);
  CopyToWindow(b, scene, UpdateRect(b, x, y));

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
    for (const auto& q : *b.Pieces)
      if (q->Group == b.GrabbedPiece->Group) {
        DrawPiece(*q, scene, *b.ScratchBitmap, *b.PieceImage);
        b.DragGroup.push_front(q.get());
      }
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

}  // namespace tessora
