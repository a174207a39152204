#include "play/piece_store.h"

#include "play/render.h"

namespace tessora {

PieceList::iterator FindPiece(PieceList& list, const TPuzzle& piece) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (**it == piece) return it;
  return list.end();
}

void MoveToBack(PieceList& list, PieceList::iterator element) {
  list.splice(list.end(), list, element);
}

void MoveToFront(PieceList& list, PieceList::iterator element) {
  list.splice(list.begin(), list, element);
}

void MoveToBack(PieceList& list, const TPuzzle& piece) {
  auto it = FindPiece(list, piece);
  if (it != list.end()) MoveToBack(list, it);
}

void MoveToFront(PieceList& list, const TPuzzle& piece) {
  auto it = FindPiece(list, piece);
  if (it != list.end()) MoveToFront(list, it);
}

void EraseFromScene(BoardState& b, const Rect& r) {
  b.SceneDC->Fill(r, b.BackBrush);
  if (!b.GhostOn || !b.GhostImage) return;
  const Rect ghost = GhostRect(b);
  const Rect i = r.Intersected(ghost);
  if (i.IsEmpty()) return;
  b.SceneDC->CopyFrom(i.Left, i.Top, i.Width(), i.Height(), *b.GhostImage, i.Left - ghost.Left,
                      i.Top - ghost.Top);
}

void RedrawOtherGroups(BoardState& b, int16_t group, const Rect& clip) {
  for (const auto& q : *b.Pieces)
    if (q->Group != group) DrawPieceClipped(*q, *b.SceneDC, clip, *b.ScratchBitmap, *b.PieceImage);
}

bool PickPiece(BoardState& b, Point p) {
  b.LastMouse = p;
  b.GrabbedPiece = nullptr;
  // No puzzle, or a puzzle whose building failed half-way: there is nothing to pick.
  if (!b.Pieces || !b.SceneDC || !b.ScratchBitmap || !b.PieceImage) return false;
  PieceList& pieces = *b.Pieces;

  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    if (HitTest(**it, p)) {
      b.GrabbedPiece = it->get();
      break;
    }
  if (!b.GrabbedPiece) return false;

  const int16_t group = b.GrabbedPiece->Group;
  b.GroupRect = Rect{p.X, p.Y, p.X, p.Y};
  for (const auto& q : pieces)
    if (q->Group == group) {
      b.DragGroup.push_front(q.get());
      b.GroupRect = b.GroupRect.United(q->Rect);
    }

  // Highest piece first, so the group keeps its pieces at the top in reverse order.
  for (TPuzzle* g : b.DragGroup) {
    EraseFromScene(b, g->Rect);
    MoveToBack(pieces, *g);
  }
  // Put back what lay under the lifted pieces.
  for (TPuzzle* g : b.DragGroup)
    RedrawOtherGroups(b, g->Group, g->Rect);
  return true;
}

}  // namespace tessora
