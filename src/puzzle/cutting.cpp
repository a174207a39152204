#include "puzzle/cutting.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "puzzle/quarter_turn.h"

namespace tessora {

namespace {

// Copies the part of the cellSize square of src at (sx, sy) that lies inside src to (dx, dy)
// of dst; the rest of the cell keeps what it held.
void CopyCell(const Image24& src, int32_t sx, int32_t sy, Image24& dst, int32_t dx, int32_t dy,
              int32_t cellSize) {
  int32_t left = std::max(sx, 0), top = std::max(sy, 0);
  int32_t right = std::min(sx + cellSize, src.Width()), bottom = std::min(sy + cellSize, src.Height());
  for (int32_t y = top; y < bottom; ++y) {
    const uint8_t* s = src.Row(y) + size_t(left) * 3;
    uint8_t* d = dst.Row(dy + y - sy) + size_t(dx + left - sx) * 3;
    std::copy(s, s + size_t(std::max(right - left, 0)) * 3, d);
  }
}

// Fade with the division by 3 as a multiplication that the compiler can run on many bytes at
// once: v / 3 == (v * 171) >> 9 for every byte value.
constexpr uint8_t FadeFast(uint8_t v) {
  return uint8_t(85 + ((uint32_t(v) * 171u) >> 9));
}
constexpr bool FadeFastHolds() {
  for (int v = 0; v < 256; ++v)
    if (FadeFast(uint8_t(v)) != Fade(uint8_t(v))) return false;
  return true;
}
static_assert(FadeFastHolds());

void FadeImage(Image24& image) {
  uint8_t* data = image.Data();
  const size_t bytes = image.Stride() * size_t(image.Height());
  for (size_t i = 0; i < bytes; ++i)
    data[i] = FadeFast(data[i]);
}

}  // namespace

std::optional<CutResult> CutPieces(Image24 picture, const CutSpec& spec, Random& rng,
                                   CutProgress& progress) {
  const GridLayout& g = spec.Grid;
  const std::vector<CellChoice>* chosen =
      spec.Chosen && spec.Chosen->size() == size_t(g.Cols) * size_t(g.Rows) ? spec.Chosen
                                                                           : nullptr;
  CutResult cut;
  cut.Pieces = std::make_unique<PieceList>();
  std::vector<bool> columnBottom(size_t(std::max(g.Cols, 0)), false);
  bool rowRight = false;
  int32_t made = 0;

  const int32_t C = spec.CellSize, T = spec.TabSize, P = C - T;
  // The picture at the size of the grid of cells, as a copy resized would be.
  cut.PieceImage = CropTopLeft(picture, g.Cols * C, g.Rows * C);

  for (int32_t i = 0; i < g.Rows; ++i) {
    for (int32_t j = 0; j < g.Cols; ++j) {
      progress.Step();
      const CellChoice* k = chosen ? &(*chosen)[size_t(i) * size_t(g.Cols) + size_t(j)] : nullptr;
      // A chosen piece takes its place once all are made.
      const int32_t x = k ? 0 : rng.Next() % spec.Spread.X;
      const int32_t y = k ? 0 : rng.Next() % spec.Spread.Y;
      CopyCell(picture, j * P - T, i * P - T, cut.PieceImage, j * C, i * C, C);

      EdgeProfiles edges;
      edges.Bottom = k ? k->BottomEdge : (rng.Next() & 1) != 0;
      edges.Right = k ? k->RightEdge : (rng.Next() & 1) != 0;
      edges.Top = i > 0 && !columnBottom[size_t(j)];
      edges.Left = j > 0 && !rowRight;
      rowRight = edges.Right;
      columnBottom[size_t(j)] = edges.Bottom;
      std::unique_ptr<TPuzzle> piece = MakePiece(j, i, g.Cols, g.Rows, C, T, Point{x, y}, edges);
      piece->Group = int16_t(++made);

      try {
        BuildShape(*piece, Rect{T, T, P, P}, cut.PieceImage, spec.SizeIndex, g.RightTrim,
                   g.BottomTrim, true);
      } catch (const std::exception&) {
        return std::nullopt;
      }

      if (k) {
        // Turns are exact: any turns that end at this quarter give the same cell and masks.
        if (k->Quarter == 3)
          QuarterTurn(*piece, kTurnClockwise, cut.PieceImage);
        else
          for (int q = 0; q < k->Quarter; ++q)
            QuarterTurn(*piece, kTurnCounterClockwise, cut.PieceImage);
      } else if (spec.RotationOn) {
        switch (rng.Next() % 3) {
          case 0: QuarterTurn(*piece, kTurnCounterClockwise, cut.PieceImage); break;
          case 1: QuarterTurn(*piece, kTurnClockwise, cut.PieceImage); break;
          default:
            QuarterTurn(*piece, kTurnCounterClockwise, cut.PieceImage);
            QuarterTurn(*piece, kTurnCounterClockwise, cut.PieceImage);
            break;
        }
      }
      cut.Pieces->push_front(std::move(piece));
    }
  }

  const int32_t gw = g.Cols * P - g.RightTrim, gh = g.Rows * P - g.BottomTrim;
  // The picture's own memory becomes the ghost, cut to the pieces' extent: no copy, and no
  // second picture-sized buffer.
  cut.Ghost = std::move(picture);
  cut.Ghost.SetSize(gw, gh);
  cut.Thumbnail = StretchNearest(cut.Ghost, gw / 2, gh / 2);
  FadeImage(cut.Ghost);
  return cut;
}

}  // namespace tessora
