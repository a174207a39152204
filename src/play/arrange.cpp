#include "play/arrange.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "play/render.h"

namespace tessora {

bool IsLoose(const Board& b, const TPuzzle& piece) {
  for (const auto& other : *b.Pieces)
    if (other.get() != &piece && other->Group == piece.Group) return false;
  return true;
}

int32_t Rnd(Board& b, int32_t n) {
  if (n == 0) return 0;
  return b.Rng.Next() % n;  // C++ remainder takes the sign of the dividend, which is >= 0
}

namespace {

// Puts the piece's cell at logical (x, y).
void PlaceAt(const Board& b, TPuzzle& p, int32_t x, int32_t y) {
  const int32_t size = b.DeviceCell();
  p.Rect = Rect{b.Dev(x), b.Dev(y), b.Dev(x) + size, b.Dev(y) + size};
}

// Walks Pieces front to back, taking the next element first, and hands each loose piece to
// place, which may move it.
template <typename F>
void ForEachLoose(Board& b, F place) {
  PieceList& list = *b.Pieces;
  // Placing pieces changes no Group, so the pieces per group are counted once instead of
  // searching the list again for every piece.
  std::vector<int32_t> perGroup(size_t(1) << 16, 0);
  for (const auto& p : list)
    ++perGroup[uint16_t(p->Group)];
  for (auto it = list.begin(); it != list.end();) {
    auto current = it++;
    if (perGroup[uint16_t((*current)->Group)] == 1) place(current);
  }
}

}  // namespace

void ArrangeRandom(Board& b) {
  if (!b.Pieces) return ComposeScene(b);
  const int32_t w = b.BoardWidth - b.CellSize - 10, h = b.BoardHeight - b.CellSize - 10;
  PieceList& list = *b.Pieces;
  ForEachLoose(b, [&](PieceList::iterator current) {
    int32_t x = Rnd(b, w);
    int32_t y = Rnd(b, h);
    list.splice(list.begin(), list, current);
    PlaceAt(b, **current, x, y);
  });
  ComposeScene(b);
}

void ArrangeGrid(Board& b) {
  if (!b.Pieces) return ComposeScene(b);
  PieceList& list = *b.Pieces;
  for (int pass = 0; pass < 10; ++pass) {
    for (auto it = list.begin(); it != list.end();) {
      auto current = it++;
      if ((b.Rng.Next() & 1) == 0) list.splice(list.end(), list, current);
    }
  }
  int32_t k = 10;
  Rect c{10, 10, b.CellSize + 10, b.CellSize + 10};
  const int32_t step = b.CellSize + 5;
  ForEachLoose(b, [&](PieceList::iterator current) {
    list.splice(list.begin(), list, current);
    PlaceAt(b, **current, c.Left, c.Top);
    c.Left += step;
    c.Right += step;
    if (c.Right > b.BoardWidth) {
      c.Top += step;
      c.Bottom += step;
      if (c.Bottom > b.BoardHeight) {
        k += 10;
        c.Top = k;
        c.Bottom = k + b.CellSize;
      }
      c.Left = k;
      c.Right = k + b.CellSize;
    }
  });
  ComposeScene(b);
}

void ArrangeAtEdge(Board& b) {
  if (!b.Pieces) return ComposeScene(b);
  const Rect ghost = LogicalGhostRect(b);
  const int32_t topRoom = ghost.Top - b.CellSize, leftRoom = ghost.Left - b.CellSize;
  PieceList& list = *b.Pieces;
  ForEachLoose(b, [&](PieceList::iterator current) {
    int32_t x = 0, y = 0;
    switch (b.Rng.Next() % 4) {
      case 0:
        x = Rnd(b, b.BoardWidth - b.CellSize);
        y = Rnd(b, topRoom);
        break;
      case 1:
        x = Rnd(b, leftRoom);
        y = Rnd(b, b.BoardHeight - b.CellSize);
        break;
      case 2:
        x = Rnd(b, b.BoardWidth - b.CellSize);
        y = ghost.Bottom + (topRoom >= b.CellSize ? Rnd(b, topRoom) : 0);
        break;
      default:
        x = ghost.Right + (leftRoom >= b.CellSize ? Rnd(b, leftRoom) : 0);
        y = Rnd(b, b.BoardHeight - b.CellSize);
        break;
    }
    list.splice(list.begin(), list, current);
    PlaceAt(b, **current, x, y);
  });
  ComposeScene(b);
}

}  // namespace tessora
