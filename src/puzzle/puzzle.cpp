#include "puzzle/puzzle.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "puzzle/edge_resources.h"
#include "platform/image24.h"

namespace tessora {

namespace {

enum : uint8_t { kLighten = 1, kDarken = 2, kShadeWhite = 15 };

// A cell-sized map of bevel codes (4-bit palette indices).
class ShadeMap {
 public:
  ShadeMap(int32_t w, int32_t h) : w_(w), h_(h), index_(size_t(w) * size_t(h), kShadeWhite) {}
  uint8_t& At(int32_t x, int32_t y) { return index_[size_t(y) * size_t(w_) + size_t(x)]; }
  void Fill(const Rect& r, uint8_t v) {
    Rect c = r.Intersected(Rect{0, 0, w_, h_});
    for (int32_t y = c.Top; y < c.Bottom; ++y)
      for (int32_t x = c.Left; x < c.Right; ++x) At(x, y) = v;
  }

 private:
  int32_t w_, h_;
  std::vector<uint8_t> index_;
};

// Makes black the pixels of a mask row from pixel first on whose bits are set in bits (the first
// pixel in bit 63); only bytes with such pixels are touched.
void ClearMaskBits(uint8_t* row, int32_t first, uint64_t bits) {
  uint8_t* p = row + (first >> 3);
  const int shift = first & 7;
  uint64_t head = bits >> shift;
  for (int k = 0; k < 8 && head != 0; ++k, head <<= 8)
    if (const uint8_t b = uint8_t(head >> 56)) p[k] = uint8_t(p[k] & ~b);
  if (shift != 0)
    if (const uint8_t b = uint8_t(bits << (64 - shift) >> 56)) p[8] = uint8_t(p[8] & ~b);
}

// Combines an edge strip and its bevel drawing at (ax, ay) over an area of w x h.
void CombineEdge(MonoBitmap& mask, ShadeMap* shade, int32_t ax, int32_t ay, int32_t w, int32_t h,
                 int maskId) {
  const EdgeStrip& edge = EdgeResource(maskId);
  const EdgeStrip* bevel = shade ? &EdgeResource(maskId + kBevelOffset) : nullptr;
  // The part of the strip that lands on the mask (the shade map has the mask's size).
  const int32_t x0 = std::max(0, -ax), y0 = std::max(0, -ay);
  const int32_t x1 = std::min({w, edge.Width, mask.Width() - ax});
  const int32_t y1 = std::min({h, edge.Height, mask.Height() - ay});
  // The bevel drawing may be smaller than the strip.
  const int32_t bx1 = bevel ? std::min(x1, bevel->Width) : x0;
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t my = ay + y;
    uint8_t* maskRow = mask.Row(my);
    const uint8_t* edgeRow = &edge.Index[size_t(y) * size_t(edge.Width)];
    // The strip's black pixels gathered into words first: no branch on every pixel.
    for (int32_t x = x0; x < x1; x += kMonoBitsMax) {
      const int32_t n = std::min(kMonoBitsMax, x1 - x);
      uint64_t black = 0;
      for (int32_t k = 0; k < n; ++k)
        black |= uint64_t(edgeRow[x + k] == 0) << (63 - k);
      ClearMaskBits(maskRow, ax + x, black);
    }
    if (bevel && y < bevel->Height && x0 < bx1) {
      const uint8_t* bevelRow = &bevel->Index[size_t(y) * size_t(bevel->Width)];
      uint8_t* shadeRow = &shade->At(0, my);
      for (int32_t x = x0; x < bx1; ++x)
        shadeRow[ax + x] = uint8_t(shadeRow[ax + x] & bevelRow[x]);
    }
  }
}

// Whether any of the eight codes at p, taken modulo 8, lightens or darkens.
inline bool HasBevelCode(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  v &= 0x0707070707070707ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto hasZeroByte = [](uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
  return hasZeroByte(v ^ kLighten * kOnes) || hasZeroByte(v ^ kDarken * kOnes);
}

inline uint8_t Lighten(uint8_t c) { return c <= 205 ? uint8_t(c + 50) : 255; }
inline uint8_t Darken(uint8_t c) { return c >= 50 ? uint8_t(c - 50) : 0; }

}  // namespace

PieceSizes SizeClassPieces(int32_t sizeIndex) {
  static constexpr PieceSizes kSizes[] = {{96, 16}, {80, 14}, {64, 10}, {48, 8}};
  if (sizeIndex < 1 || sizeIndex > 4) sizeIndex = 3;
  return kSizes[sizeIndex - 1];
}

std::unique_ptr<TPuzzle> MakePiece(int32_t col, int32_t row, int32_t cols, int32_t rows,
                                   int32_t cellSize, int32_t tabSize, Point at,
                                   const EdgeProfiles& edges) {
  auto piece = std::make_unique<TPuzzle>(at.X, at.Y, cellSize, cellSize);
  const int32_t pitch = cellSize - tabSize;
  piece->Col = int16_t(col);
  piece->Row = int16_t(row);
  piece->Home = Point{col * pitch - tabSize, row * pitch - tabSize};
  piece->TopEdge = edges.Top;
  piece->LeftEdge = edges.Left;
  piece->RightEdge = edges.Right;
  piece->BottomEdge = edges.Bottom;
  piece->AtTop = row == 0;
  piece->AtLeft = col == 0;
  piece->AtRight = col == cols - 1;
  piece->AtBottom = row == rows - 1;
  return piece;
}

void BuildShape(TPuzzle& piece, const Rect& bodyRect, Image24& pieceImage, int32_t sizeIndex,
                int32_t rightTrim, int32_t bottomTrim, bool shade) {
  const int32_t w = piece.Rect.Width(), h = piece.Rect.Height();
  const int base = EdgeMaskBase(sizeIndex);
  const int32_t T = bodyRect.Top, L = bodyRect.Left, R = bodyRect.Right, D = bodyRect.Bottom;

  MonoBitmap mask(w, h, true);
  mask.Fill(bodyRect, false);
  std::optional<ShadeMap> map;
  if (shade) map.emplace(w, h);
  ShadeMap* sm = map ? &*map : nullptr;

  if (!piece.AtTop) CombineEdge(mask, sm, 0, 0, w, T, base + (piece.TopEdge ? 3 : 6));
  if (!piece.AtBottom) CombineEdge(mask, sm, 0, D, w, h - D, base + (piece.BottomEdge ? 2 : 7));
  if (!piece.AtLeft) CombineEdge(mask, sm, 0, 0, L, h, base + (piece.LeftEdge ? 4 : 8));
  if (!piece.AtRight) CombineEdge(mask, sm, R, 0, w - R, h, base + (piece.RightEdge ? 1 : 5));

  // Border sides are cut straight, with a plain rim line.
  const int32_t lineEnd = h - bottomTrim - 2;  // last row of the left and right rims
  if (piece.AtTop) {
    mask.Fill(Rect{0, 0, w, T}, true);
    if (sm) {
      sm->Fill(Rect{0, 0, w, T}, kShadeWhite);
      sm->Fill(Rect{T, T, w, T + 1}, kLighten);
    }
  }
  if (piece.AtBottom) {
    mask.Fill(Rect{0, h - bottomTrim, w, h}, true);
    if (sm) {
      sm->Fill(Rect{0, h - bottomTrim, w, h}, kShadeWhite);
      sm->Fill(Rect{0, h - bottomTrim - 1, w, h - bottomTrim}, kDarken);
    }
  }
  if (piece.AtLeft) {
    mask.Fill(Rect{0, 0, L, h}, true);
    if (sm) {
      sm->Fill(Rect{0, 0, L, h}, kShadeWhite);
      sm->Fill(Rect{L, 0, L + 1, lineEnd + 1}, kLighten);
    }
  }
  if (piece.AtRight) {
    mask.Fill(Rect{w - rightTrim, 0, w, h}, true);
    if (sm) {
      sm->Fill(Rect{w - rightTrim, 0, w, h}, kShadeWhite);
      sm->Fill(Rect{w - rightTrim - 1, 0, w - rightTrim, lineEnd + 1}, kDarken);
    }
  }

  piece.Mask = std::move(mask);
  piece.InvMask.AssignInverse(piece.Mask);

  // Bake the bevel into the cell and whiten the cell off the piece.
  const int32_t x0 = piece.Col * w, y0 = piece.Row * h;
  // The part of the cell that lies inside the picture.
  const int32_t j0 = std::max(0, -x0), j1 = std::min(w, pieceImage.Width() - x0);
  const int32_t i0 = std::max(0, -y0), i1 = std::min(h, pieceImage.Height() - y0);
  for (int32_t i = i0; i < i1; ++i) {
    uint8_t* row = pieceImage.Row(y0 + i);
    if (sm) {
      const uint8_t* codes = &sm->At(0, i);
      // Most of a cell has no bevel: eight codes are passed over at once when none of them
      // lightens or darkens.
      for (int32_t j = j0; j < j1; j += 8) {
        if (j + 8 <= j1 && !HasBevelCode(codes + j)) continue;
        for (int32_t k = j; k < std::min(j + 8, j1); ++k) {
          const int code = codes[k] & 7;
          if (code != kLighten && code != kDarken) continue;
          uint8_t* px = row + size_t(x0 + k) * 3;
          for (int c = 0; c < 3; ++c)
            px[c] = code == kLighten ? Lighten(px[c]) : Darken(px[c]);
        }
      }
    }
    // Off the piece (white in the mask) the cell turns white, bevel or not.
    for (int32_t j = j0; j < j1; j += kMonoBitsMax) {
      const int32_t n = std::min(kMonoBitsMax, j1 - j);
      ForEachBitRun(piece.Mask.RowBits(i, j, n), [&](int start, int length) {
        // Runs are short: a pixel at a time, four bytes of which the next pixel overwrites the
        // last, beats a string instruction's start-up.
        constexpr uint32_t kWhite4 = ~uint32_t(0);
        uint8_t* px = row + size_t(x0 + j + start) * 3;
        for (int k = 0; k + 1 < length; ++k, px += 3)
          std::memcpy(px, &kWhite4, 4);
        std::memcpy(px, &kWhite4, 3);
      });
    }
  }
}

bool HitTest(const TPuzzle& piece, Point p) {
  if (!piece.Rect.Contains(p)) return false;
  return !piece.Mask.IsWhite(p.X - piece.Rect.Left, p.Y - piece.Rect.Top);
}

}  // namespace tessora
