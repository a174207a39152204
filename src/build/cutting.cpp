#include "build/cutting.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "app/kept_game.h"
#include "build/picture_load.h"
#include "build/quarter_turn.h"
#include "platform/strings.h"
#include "play/arrange.h"
#include "play/render.h"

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

bool CutPicture(BoardState& b, const KeptGame* kept) {
  if (kept && (kept->Cols != b.Cols || kept->Rows != b.Rows ||
               kept->Pieces.size() != size_t(b.Cols) * size_t(b.Rows)))
    kept = nullptr;
  // The kept pieces by cell, row after row.
  std::vector<const KeptPiece*> keptAt;
  if (kept) {
    keptAt.resize(kept->Pieces.size());
    for (const KeptPiece& k : kept->Pieces)
      keptAt[size_t(k.Row) * size_t(b.Cols) + size_t(k.Col)] = &k;
  }
  b.Pieces = std::make_unique<PieceList>();
  std::vector<bool> columnBottom(size_t(std::max(b.Cols, 0)), false);
  bool rowRight = false;
  int32_t made = 0;

  RebuildBuffers(b);
  b.Kept.DealtWidth = kept ? kept->DealtWidth : b.BoardWidth;
  b.Kept.DealtHeight = kept ? kept->DealtHeight : b.BoardHeight;

  const int32_t cw = b.Ui->ClientWidth(), ch = b.Ui->ClientHeight();
  const int32_t spreadWidth = std::max(b.PictureWidth + 200, cw) - b.CellSize - 10;
  const int32_t spreadHeight = std::max(b.PictureHeight + 200, ch) - b.CellSize - 10;

  b.Ui->ProgressSetMax(b.Cols * b.Rows - 1);
  b.Ui->ProgressSetPosition(0);
  b.Ui->ProgressEnableButton(false);
  b.Ui->ProgressShow();
  b.Ui->ProcessMessages();

  const int32_t C = b.CellSize, T = b.TabSize, P = b.Pitch();
  // The picture at the size of the grid of cells, as a copy resized would be.
  b.PieceImage = std::make_unique<Image24>(CropTopLeft(*b.Picture, b.Cols * C, b.Rows * C));

  for (int32_t i = 0; i < b.Rows; ++i) {
    for (int32_t j = 0; j < b.Cols; ++j) {
      b.Ui->ProgressSetPosition(b.Ui->ProgressPosition() + 1);
      const KeptPiece* k = kept ? keptAt[size_t(i) * size_t(b.Cols) + size_t(j)] : nullptr;
      // A kept piece takes its place once all are made.
      const int32_t x = k ? 0 : b.Rng.Next() % spreadWidth;
      const int32_t y = k ? 0 : b.Rng.Next() % spreadHeight;
      // From the picture, which the ghost still equals (it is faded at the end).
      CopyCell(*b.Picture, j * P - T, i * P - T, *b.PieceImage, j * C, i * C, C);

      auto piece = std::make_unique<TPuzzle>(x, y, C, C);
      piece->Col = int16_t(j);
      piece->Row = int16_t(i);
      piece->Group = int16_t(++made);
      piece->Home = Point{j * P - T, i * P - T};
      const bool bottom = k ? k->BottomEdge : (b.Rng.Next() & 1) != 0;
      const bool right = k ? k->RightEdge : (b.Rng.Next() & 1) != 0;
      piece->TopEdge = i > 0 && !columnBottom[size_t(j)];
      piece->LeftEdge = j > 0 && !rowRight;
      piece->RightEdge = right;
      piece->BottomEdge = bottom;
      piece->AtTop = i == 0;
      piece->AtLeft = j == 0;
      piece->AtRight = j == b.Cols - 1;
      piece->AtBottom = i == b.Rows - 1;
      rowRight = right;
      columnBottom[size_t(j)] = bottom;

      try {
        BuildShape(*piece, Rect{T, T, P, P}, *b.PieceImage, b.SizeIndex, b.RightTrim,
                   b.BottomTrim, true);
      } catch (const std::exception&) {
        b.Ui->ShowMessage(LoadString(str::kCutNoMemory), MsgIcon::Error, MsgButtons::Ok);
        piece.reset();
        ReleaseImages(b);
        ClearPieces(b);
        ComposeScene(b);
        return false;
      }

      if (k) {
        // Turns are exact: any turns that end at this quarter give the same cell and masks.
        if (k->Quarter == 3)
          QuarterTurn(*piece, kTurnClockwise, *b.PieceImage);
        else
          for (int q = 0; q < k->Quarter; ++q)
            QuarterTurn(*piece, kTurnCounterClockwise, *b.PieceImage);
      } else if (b.RotationOn) {
        switch (b.Rng.Next() % 3) {
          case 0: QuarterTurn(*piece, kTurnCounterClockwise, *b.PieceImage); break;
          case 1: QuarterTurn(*piece, kTurnClockwise, *b.PieceImage); break;
          default:
            QuarterTurn(*piece, kTurnCounterClockwise, *b.PieceImage);
            QuarterTurn(*piece, kTurnCounterClockwise, *b.PieceImage);
            break;
        }
      }
      b.Pieces->push_front(std::move(piece));
    }
  }

  const int32_t gw = b.Cols * P - b.RightTrim, gh = b.Rows * P - b.BottomTrim;
  // The picture's own memory becomes the ghost, cut to the pieces' extent: no copy, and no
  // second picture-sized buffer. The picture is made anew just below.
  *b.GhostImage = std::move(*b.Picture);
  b.GhostImage->SetSize(gw, gh);
  *b.Picture = StretchNearest(*b.GhostImage, gw / 2, gh / 2);
  FadeImage(*b.GhostImage);

  b.Ui->ProgressSetPosition(b.Ui->ProgressMax());
  if (kept) {
    PlaceKeptPieces(b, *kept);
    ComposeScene(b);
    b.Ui->ProgressEnableButton(true);
    return true;
  }
  switch (b.ArrangeMode) {
    case 1: ArrangeGrid(b); break;
    case 2: ArrangeRandom(b); break;
    case 3: ArrangeAtEdge(b); break;
    default: break;
  }
  // Every arrangement ends by composing the board from this very state; composing it again
  // would give the same pixels, so only the window is told again.
  if (b.ArrangeMode >= 1 && b.ArrangeMode <= 3)
    b.Ui->InvalidateWindow();
  else
    ComposeScene(b);
  b.Ui->ProgressEnableButton(true);
  return true;
}

}  // namespace tessora
