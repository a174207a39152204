// The ordered store of pieces, the drawing order, and picking the group under the mouse.
#pragma once

#include <iterator>
#include <vector>

#include "play/board.h"

namespace tessora {

// Walks list front to back (lowest piece first), handing f each element as an iterator. The next
// element is taken before f runs, so f may move the current element to either end: moved to the
// back it is met again later (unless it already was the last element), moved to the front it is
// not.
template <typename F>
void WalkFrontToBack(PieceList& list, F&& f) {
  for (auto it = list.begin(); it != list.end();) {
    auto current = it++;
    f(current);
  }
}

// Walks list back to front (highest piece first), with the same rule mirrored: an element moved
// to the front is met again later unless it already was the first, one moved to the back is not.
template <typename F>
void WalkBackToFront(PieceList& list, F&& f) {
  if (list.empty()) return;
  auto it = std::prev(list.end());
  for (;;) {
    const bool first = it == list.begin();
    auto next = first ? list.end() : std::prev(it);
    f(it);
    if (first) return;
    it = next;
  }
}

// The first element, from the front, whose piece equals piece (same Home); end() when none does.
[[nodiscard]] PieceList::iterator FindPiece(PieceList& list, const TPuzzle& piece);
// Detach the element and insert it again at the back (top) or the front (bottom).
void MoveToBack(PieceList& list, PieceList::iterator element);
void MoveToFront(PieceList& list, PieceList::iterator element);
// The same for the first element equal to piece; nothing happens when none matches.
void MoveToBack(PieceList& list, const TPuzzle& piece);
void MoveToFront(PieceList& list, const TPuzzle& piece);

// Paints r of the scene back to the background layer: the background brush and, when the ghost
// picture is on, its part of the ghost picture.
void EraseFromScene(Board& b, const Rect& r);
// EraseFromScene of every rectangle of rects, each pixel of their union erased once.
void EraseFromScene(Board& b, std::vector<Rect> rects);
// EraseFromScene of the cells of every piece of group.
void EraseFromScene(Board& b, const PieceRefList& group);
// Draws, in drawing order and clipped to clip, every piece into the scene whose Group differs
// from group.
void RedrawOtherGroups(Board& b, int16_t group, const Rect& clip);
// RedrawOtherGroups for each piece of pieces in turn, with its Group and its Rect grown by grow
// pixels on every side as the clip. When the pieces share one Group (a held group), the pieces
// of other groups are looked up once for all of them. Returns whether any piece of another
// group met a clip (otherwise nothing was drawn).
bool RedrawUnderPieces(Board& b, const PieceRefList& pieces, int32_t grow);

// Finds the topmost piece under p, gathers its group into DragGroup (highest piece first), lifts
// the group to the top of the drawing order and takes it out of the scene. The window is not
// drawn. Returns false, with only LastMouse changed, when no piece lies under p.
bool PickPiece(Board& b, Point p);

}  // namespace tessora
