#include "puzzle/puzzle.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/image24.h"
#include "puzzle/edge_resources.h"
#include "puzzle/scaled_edges.h"

namespace tessora {

namespace {

enum : uint8_t { kLighten = 1, kDarken = 2, kShadeWhite = 15 };
static_assert(int(PieceShape::kLightenRun) == int(kLighten) &&
              int(PieceShape::kDarkenRun) == int(kDarken));

// A cell-sized map of bevel codes (4-bit palette indices).
class ShadeMap {
 public:
  ShadeMap(int32_t w, int32_t h) : w_(w), h_(h), index_(size_t(w) * size_t(h), kShadeWhite) {}
  uint8_t& At(int32_t x, int32_t y) { return index_[size_t(y) * size_t(w_) + size_t(x)]; }
  void Fill(const Rect& r, uint8_t v) {
    Rect c = r.Intersected(Rect{0, 0, w_, h_});
    for (int32_t y = c.Top; y < c.Bottom; ++y)
      for (int32_t x = c.Left; x < c.Right; ++x)
        At(x, y) = v;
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
                 const EdgeStrip& edge, const EdgeStrip* bevel) {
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

inline uint8_t Lighten(uint8_t c) {
  return c <= 205 ? uint8_t(c + 50) : 255;
}
inline uint8_t Darken(uint8_t c) {
  return c >= 50 ? uint8_t(c - 50) : 0;
}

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

PixelScale DrawingScale(PixelScale screen, int32_t sizeIndex) {
  const PieceSizes sizes = SizeClassPieces(sizeIndex);
  int32_t q = std::clamp(screen.Quarters, 4, 12);
  while (q > 4 && !CellsFitScale(sizes.CellSize, sizes.TabSize, PixelScale{q}))
    --q;
  return PixelScale{q};
}

int32_t BevelDepth(PixelScale scale) {
  return std::max(1, (scale.Quarters + 2) / 4);
}

PieceShape MakePieceShape(const TPuzzle& piece, const Rect& bodyRect, int32_t sizeIndex,
                          int32_t rightTrim, int32_t bottomTrim, bool shade, const EdgeSet* edges,
                          int32_t rim) {
  const int32_t w = piece.Rect.Width(), h = piece.Rect.Height();
  const int base = EdgeMaskBase(sizeIndex);
  rim = std::max(rim, 1);
  const int32_t T = bodyRect.Top, L = bodyRect.Left, R = bodyRect.Right, D = bodyRect.Bottom;

  MonoBitmap mask(w, h, true);
  mask.Fill(bodyRect, false);
  std::optional<ShadeMap> map;
  if (shade) map.emplace(w, h);
  ShadeMap* sm = map ? &*map : nullptr;

  // Edge k of this size class: a drawing of edges, or the stored one.
  const auto combine = [&](int32_t ax, int32_t ay, int32_t aw, int32_t ah, int k) {
    if (edges)
      return CombineEdge(mask, sm, ax, ay, aw, ah, edges->Mask(k), sm ? &edges->Bevel(k) : nullptr);
    CombineEdge(mask, sm, ax, ay, aw, ah, EdgeResource(base + k),
                sm ? &EdgeResource(base + k + kBevelOffset) : nullptr);
  };
  if (!piece.AtTop) combine(0, 0, w, T, piece.TopEdge ? 3 : 6);
  if (!piece.AtBottom) combine(0, D, w, h - D, piece.BottomEdge ? 2 : 7);
  if (!piece.AtLeft) combine(0, 0, L, h, piece.LeftEdge ? 4 : 8);
  if (!piece.AtRight) combine(R, 0, w - R, h, piece.RightEdge ? 1 : 5);

  // Border sides are cut straight, with a plain rim line rim pixels deep.
  const int32_t lineEnd = h - bottomTrim - rim - 1;  // last row of the left and right rims
  if (piece.AtTop) {
    mask.Fill(Rect{0, 0, w, T}, true);
    if (sm) {
      sm->Fill(Rect{0, 0, w, T}, kShadeWhite);
      sm->Fill(Rect{L, T, w, T + rim}, kLighten);
    }
  }
  if (piece.AtBottom) {
    mask.Fill(Rect{0, h - bottomTrim, w, h}, true);
    if (sm) {
      sm->Fill(Rect{0, h - bottomTrim, w, h}, kShadeWhite);
      sm->Fill(Rect{0, h - bottomTrim - rim, w, h - bottomTrim}, kDarken);
    }
  }
  if (piece.AtLeft) {
    mask.Fill(Rect{0, 0, L, h}, true);
    if (sm) {
      sm->Fill(Rect{0, 0, L, h}, kShadeWhite);
      sm->Fill(Rect{L, 0, L + rim, lineEnd + 1}, kLighten);
    }
  }
  if (piece.AtRight) {
    mask.Fill(Rect{w - rightTrim, 0, w, h}, true);
    if (sm) {
      sm->Fill(Rect{w - rightTrim, 0, w, h}, kShadeWhite);
      sm->Fill(Rect{w - rightTrim - rim, 0, w - rightTrim, lineEnd + 1}, kDarken);
    }
  }

  // What becomes of each pixel of the cell: off the piece it turns white, bevel or not; on it
  // the bevel lightens or darkens it, or it stays.
  PieceShape shape;
  shape.RowStart.reserve(size_t(std::max(h, 0)) + 1);
  for (int32_t i = 0; i < h; ++i) {
    shape.RowStart.push_back(uint32_t(shape.Runs.size()));
    int32_t j = 0;
    while (j < w) {
      auto opAt = [&](int32_t x) -> uint8_t {
        if (mask.IsWhite(x, i)) return PieceShape::kWhiteRun;
        if (!sm) return 0;
        const int code = sm->At(x, i) & 7;
        return code == kLighten || code == kDarken ? uint8_t(code) : 0;
      };
      const uint8_t op = opAt(j);
      int32_t end = j + 1;
      while (end < w && opAt(end) == op)
        ++end;
      if (op != 0)
        shape.Runs.push_back(PieceShape::Run{int16_t(j), int16_t(end - j), PieceShape::Op(op)});
      j = end;
    }
  }
  shape.RowStart.push_back(uint32_t(shape.Runs.size()));
  shape.Mask = std::move(mask);
  shape.InvMask.AssignInverse(shape.Mask);
  return shape;
}

namespace {

// Applies row i's runs of shape, within the cell's columns [j0, j1), to the picture row row
// whose column x0 is the cell's column 0 (x0 + j0 is not negative).
void BakeRow(const PieceShape& shape, int32_t i, uint8_t* row, int32_t x0, int32_t j0, int32_t j1) {
  for (uint32_t r = shape.RowStart[size_t(i)]; r < shape.RowStart[size_t(i) + 1]; ++r) {
    const PieceShape::Run& run = shape.Runs[r];
    const int32_t start = std::max<int32_t>(run.Start, j0);
    const int32_t end = std::min<int32_t>(run.Start + run.Length, j1);
    if (start >= end) continue;
    uint8_t* px = row + size_t(x0 + start) * 3;
    const int32_t length = end - start;
    switch (run.What) {
      case PieceShape::kWhiteRun: {
        // Short runs (most of them) a pixel at a time, four bytes of which the next pixel
        // overwrites the last, which beats a string instruction's start-up; the long ones off
        // the knobs and the border sides as one fill.
        if (length >= 16) {
          std::memset(px, 0xFF, size_t(length) * 3);
          break;
        }
        constexpr uint32_t kWhite4 = ~uint32_t(0);
        for (int32_t k = 0; k + 1 < length; ++k, px += 3)
          std::memcpy(px, &kWhite4, 4);
        std::memcpy(px, &kWhite4, 3);
        break;
      }
      case PieceShape::kLightenRun:
        for (int32_t k = 0; k < length * 3; ++k)
          px[k] = Lighten(px[k]);
        break;
      case PieceShape::kDarkenRun:
        for (int32_t k = 0; k < length * 3; ++k)
          px[k] = Darken(px[k]);
        break;
    }
  }
}

}  // namespace

void BakeShape(const PieceShape& shape, uint8_t* cell, size_t stride) {
  const int32_t w = shape.Mask.Width(), h = shape.Mask.Height();
  for (int32_t i = 0; i < h; ++i)
    BakeRow(shape, i, cell + size_t(i) * stride, 0, 0, w);
}

void BuildShape(TPuzzle& piece, const Rect& bodyRect, Image24& pieceImage, int32_t sizeIndex,
                int32_t rightTrim, int32_t bottomTrim, bool shade) {
  PieceShape shape = MakePieceShape(piece, bodyRect, sizeIndex, rightTrim, bottomTrim, shade);
  const int32_t w = piece.Rect.Width(), h = piece.Rect.Height();
  // Bake the bevel into the cell and whiten the cell off the piece, where it lies inside the
  // picture.
  const int32_t x0 = piece.Col * w, y0 = piece.Row * h;
  const int32_t j0 = std::max(0, -x0), j1 = std::min(w, pieceImage.Width() - x0);
  const int32_t i0 = std::max(0, -y0), i1 = std::min(h, pieceImage.Height() - y0);
  if (j0 < j1)
    for (int32_t i = i0; i < i1; ++i)
      BakeRow(shape, i, pieceImage.Row(y0 + i), x0, j0, j1);
  piece.Mask = std::move(shape.Mask);
  piece.InvMask = std::move(shape.InvMask);
}

bool HitTest(const TPuzzle& piece, Point p) {
  if (!piece.Rect.Contains(p)) return false;
  return !piece.Mask.IsWhite(p.X - piece.Rect.Left, p.Y - piece.Rect.Top);
}

}  // namespace tessora
