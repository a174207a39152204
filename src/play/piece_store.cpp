#include "play/piece_store.h"

#include <algorithm>
#include <vector>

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

void EraseFromScene(Board& b, const Rect& r) {
  b.Surfaces.SceneDC->Fill(r, b.Surfaces.BackBrush);
  if (!b.Options.GhostOn || !b.GhostImage) return;
  MakeDueGhost(b);
  if (b.GhostImage->IsEmpty()) return;
  const Rect ghost = GhostRect(b);
  const Rect i = r.Intersected(ghost);
  if (i.IsEmpty()) return;
  b.Surfaces.SceneDC->CopyFrom(i.Left, i.Top, i.Width(), i.Height(), *b.GhostImage,
                               i.Left - ghost.Left, i.Top - ghost.Top);
}

void EraseFromScene(Board& b, std::vector<Rect> rects) {
  // Erasing sets every pixel it touches to what its place alone decides (the brush, or the
  // ghost's pixel there), so erasing the union once gives what erasing the rectangles one by
  // one gives. The union is erased slab by slab: between two consecutive top or bottom edges the
  // rectangles that span the slab are the same, and their spans along the row are merged.
  const Rect bounds = b.Surfaces.SceneDC->Bounds();
  std::erase_if(rects, [&](Rect& r) {
    r = r.Intersected(bounds);
    return r.IsEmpty();
  });
  if (rects.empty()) return;
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& c) { return a.Top < c.Top; });
  std::vector<int32_t> edges;
  edges.reserve(rects.size() * 2);
  for (const Rect& r : rects) {
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<const Rect*> active;
  std::vector<std::pair<int32_t, int32_t>> spans;
  size_t nextRect = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int32_t top = edges[e], bottom = edges[e + 1];
    while (nextRect < rects.size() && rects[nextRect].Top <= top)
      active.push_back(&rects[nextRect++]);
    std::erase_if(active, [top](const Rect* r) { return r->Bottom <= top; });
    spans.clear();
    for (const Rect* r : active)
      spans.emplace_back(r->Left, r->Right);
    std::sort(spans.begin(), spans.end());
    for (size_t i = 0; i < spans.size();) {
      int32_t left = spans[i].first, right = spans[i].second;
      for (++i; i < spans.size() && spans[i].first <= right; ++i)
        right = std::max(right, spans[i].second);
      EraseFromScene(b, Rect{left, top, right, bottom});
    }
  }
}

void EraseFromScene(Board& b, const PieceRefList& group) {
  std::vector<Rect> cells;
  cells.reserve(group.size());
  for (const TPuzzle* g : group)
    cells.push_back(g->Rect);
  EraseFromScene(b, std::move(cells));
}

void RedrawOtherGroups(Board& b, int16_t group, const Rect& clip) {
  for (const auto& q : *b.Pieces)
    if (q->Group != group)
      DrawPieceClipped(*q, *b.Surfaces.SceneDC, clip, *b.Surfaces.ScratchBitmap, *b.PieceImage);
}

bool RedrawUnderPieces(Board& b, const PieceRefList& pieces, int32_t grow) {
  if (pieces.empty()) return false;
  const int16_t group = pieces.front()->Group;
  const bool oneGroup = std::all_of(pieces.begin(), pieces.end(),
                                    [group](const TPuzzle* g) { return g->Group == group; });
  // A large group would otherwise walk the whole list once per piece.
  std::vector<const TPuzzle*> others;
  for (const auto& q : *b.Pieces)
    if (!oneGroup || q->Group != group) others.push_back(q.get());
  bool met = false;
  for (const TPuzzle* g : pieces) {
    const Rect clip = g->Rect.Inflated(grow);
    for (const TPuzzle* q : others) {
      if (q->Group == g->Group) continue;
      met = met || !clip.Intersected(q->Rect).IsEmpty();
      DrawPieceClipped(*q, *b.Surfaces.SceneDC, clip, *b.Surfaces.ScratchBitmap, *b.PieceImage);
    }
  }
  return met;
}

bool PickPiece(Board& b, Point p) {
  b.Held.LastMouse = p;
  b.Held.GrabbedPiece = nullptr;
  // No puzzle, or a puzzle whose building failed half-way: there is nothing to pick.
  if (!b.Pieces || !b.Surfaces.SceneDC || !b.Surfaces.ScratchBitmap || !b.PieceImage) return false;
  PieceList& pieces = *b.Pieces;

  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    if (HitTest(**it, p)) {
      b.Held.GrabbedPiece = it->get();
      break;
    }
  if (!b.Held.GrabbedPiece) return false;

  const int16_t group = b.Held.GrabbedPiece->Group;
  // The list elements of the group are kept, so that lifting them needs no search of the list
  // (Home is unique, so the search would find exactly these elements). A DragGroup that still
  // holds pieces is lifted by searching, as it always was.
  const bool held = !b.Held.DragGroup.empty();
  std::vector<PieceList::iterator> lifted;
  b.Held.GroupRect = Rect{p.X, p.Y, p.X, p.Y};
  for (auto it = pieces.begin(); it != pieces.end(); ++it)
    if ((*it)->Group == group) {
      b.Held.DragGroup.push_front(it->get());
      lifted.push_back(it);
      b.Held.GroupRect = b.Held.GroupRect.United((*it)->Rect);
    }

  // Take the group out of the scene; erasing touches no piece, and moving pieces no pixel.
  EraseFromScene(b, b.Held.DragGroup);
  // Highest piece first, so the group keeps its pieces at the top in reverse order.
  if (held) {
    for (TPuzzle* g : b.Held.DragGroup)
      MoveToBack(pieces, *g);
  } else {
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it)
      MoveToBack(pieces, *it);
  }
  // Put back what lay under the lifted pieces.
  RedrawUnderPieces(b, b.Held.DragGroup, 0);
  return true;
}

}  // namespace tessora
