#include "build/quarter_turn.h"

#include <cstring>
#include <vector>

namespace tessora {

namespace {

// The source pixel of turned pixel (x, y) in an s x s square.
inline void SourceOf(int32_t angle, int32_t s, int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
  if (angle == kTurnClockwise) {
    sx = y;
    sy = s - 1 - x;
  } else {
    sx = s - 1 - y;
    sy = x;
  }
}

}  // namespace

void RotateMask(TPuzzle& piece, int32_t angle) {
  const int32_t s = piece.Mask.Width();
  MonoBitmap turned(s, s, true);
  for (int32_t y = 0; y < s; ++y)
    for (int32_t x = 0; x < s; ++x) {
      int32_t sx, sy;
      SourceOf(angle, s, x, y, sx, sy);
      turned.Set(x, y, piece.Mask.IsWhite(sx, sy));
    }
  piece.Mask = std::move(turned);
  piece.InvMask.AssignInverse(piece.Mask);
}

void QuarterTurn(TPuzzle& piece, int32_t angle, Image24& pieceImage) {
  const int32_t s = piece.Rect.Height();
  const int32_t x0 = piece.Col * s, y0 = piece.Row * s;
  // Read from a copy of the cell so that no pixel is overwritten before it is read.
  std::vector<uint8_t> cell(size_t(s) * size_t(s) * 3);
  for (int32_t y = 0; y < s; ++y)
    std::memcpy(&cell[size_t(y) * size_t(s) * 3], pieceImage.Row(y0 + y) + size_t(x0) * 3,
                size_t(s) * 3);
  for (int32_t y = 0; y < s; ++y) {
    uint8_t* row = pieceImage.Row(y0 + y) + size_t(x0) * 3;
    for (int32_t x = 0; x < s; ++x) {
      int32_t sx, sy;
      SourceOf(angle, s, x, y, sx, sy);
      std::memcpy(row + size_t(x) * 3, &cell[(size_t(sy) * size_t(s) + size_t(sx)) * 3], 3);
    }
  }
  RotateMask(piece, angle);
  if (angle == kTurnCounterClockwise)
    piece.Quarter = piece.Quarter == 3 ? 0 : uint8_t(piece.Quarter + 1);
  else
    piece.Quarter = piece.Quarter == 0 ? 3 : uint8_t(piece.Quarter - 1);
}

}  // namespace tessora
