#include "play/rotate.h"

#include <algorithm>
#include <vector>

#include "play/render.h"
#include "puzzle/quarter_turn.h"

namespace tessora {

Rect TurnHeldGroup(Board& b, int32_t angle) {
  PlayEffect(b, SoundEffect::Turned);
  b.Held.DragState = DragPhase::Rotated;

  // The grabbed piece's cell is the centre of the turn; (a, b) is its top-left.
  const Rect p = b.Held.GrabbedPiece->Rect;
  Rect u = p;
  for (TPuzzle* g : b.Held.DragGroup) {
    // Offset (dx, dy) from p becomes (-dy, dx) clockwise and (dy, -dx) counter-clockwise.
    const int32_t dx = g->Rect.Left - p.Left, dy = g->Rect.Top - p.Top;
    const int32_t nx = angle == kTurnClockwise ? -dy : dy;
    const int32_t ny = angle == kTurnClockwise ? dx : -dx;
    g->Rect = Rect{p.Left + nx, p.Top + ny, p.Right + nx, p.Bottom + ny};
    u = u.United(g->Rect);
  }
  // A turn changes only its own piece's cell (every piece has a cell of its own) and masks, so
  // the pieces may be turned in any order: in the order of their cells in the piece image, the
  // order in which the image lies in memory, whose cells share cache lines with their left and
  // right neighbours.
  std::vector<TPuzzle*> order(b.Held.DragGroup.begin(), b.Held.DragGroup.end());
  std::stable_sort(order.begin(), order.end(), [](const TPuzzle* a, const TPuzzle* c) {
    return a->Row != c->Row ? a->Row < c->Row : a->Col < c->Col;
  });
  for (TPuzzle* g : order)
    QuarterTurn(*g, angle, *b.PieceImage);
  // Drawn after all the turns, in the same order: every piece is drawn as right after its turn.
  DrawPiecesAndShow(b, {b.Held.DragGroup.begin(), b.Held.DragGroup.end()}, u);
  return u;
}

}  // namespace tessora
