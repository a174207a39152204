/*
 * Builds a piece's outline and bevel from edge strips, bakes them into the piece image, and tests
 * points against the result. BuildShape starts from a white mask with a black body, and
 * CombineEdge adds each inner side's knob or socket strip, ANDing its bevel codes into a ShadeMap.
 * BuildShape then cuts border sides straight and stores Mask and its inverse before shading and
 * whitening the piece's cell. HitTest reads the finished Mask, so BuildShape must have run first.
 */
#include "build/puzzle.h"

#include <algorithm>
#include <vector>

#include "build/edge_resources.h"
#include "platform/image24.h"

namespace tessora {

namespace {

// Bevel codes are bit patterns: kShadeWhite has all four bits set, so ANDing a bevel into it can
// only clear bits.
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

// Combines an edge strip and its bevel drawing at (ax, ay) over an area of w x h.
void CombineEdge(MonoBitmap& mask, ShadeMap* shade, int32_t ax, int32_t ay, int32_t w, int32_t h,
                 int maskId) {
  const EdgeStrip& edge = EdgeResource(maskId);
  const EdgeStrip* bevel = shade ? &EdgeResource(maskId + 100) : nullptr;
  w = std::min(w, edge.Width);
  h = std::min(h, edge.Height);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int32_t mx = ax + x, my = ay + y;
      if (mx < 0 || my < 0 || mx >= mask.Width() || my >= mask.Height()) continue;
      // A strip can only add pixels to the piece: a zero marks the piece, and any other value
      // leaves the mask as it was.
      if (edge.At(x, y) == 0) mask.Set(mx, my, false);
      if (bevel && x < bevel->Width && y < bevel->Height)
        shade->At(mx, my) = uint8_t(shade->At(mx, my) & bevel->At(x, y));
    }
}

// Both saturate: 230 lightens to 255 and 30 darkens to 0.
inline uint8_t Lighten(uint8_t c) { return c <= 205 ? uint8_t(c + 50) : 255; }
inline uint8_t Darken(uint8_t c) { return c >= 50 ? uint8_t(c - 50) : 0; }

}  // namespace

void BuildShape(TPuzzle& piece, const Rect& bodyRect, Image24& pieceImage, int32_t sizeIndex,
                int32_t rightTrim, int32_t bottomTrim, bool shade) {
  const int32_t w = piece.Rect.Width(), h = piece.Rect.Height();
  // Strip ids step by 10 per size class and bevels sit 100 above their strips: sizeIndex 2 gives
  // base 160, so a knob-out top side uses strip 163 and bevel 263.
  const int base = 10 * sizeIndex + 140;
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
  // The border fills come after the edge strips because the left and right strips span the cell's
  // full height and may have marked pixels in the trimmed rows.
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
  for (int32_t i = 0; i < h; ++i) {
    const int32_t y = y0 + i;
    if (y < 0 || y >= pieceImage.Height()) continue;
    uint8_t* row = pieceImage.Row(y);
    for (int32_t j = 0; j < w; ++j) {
      const int32_t x = x0 + j;
      if (x < 0 || x >= pieceImage.Width()) continue;
      uint8_t* px = row + size_t(x) * 3;
      // Only the low three bits pick the shade. An untouched code 15 masks to 7, matches neither
      // case and leaves the pixel as it was.
      switch (sm ? sm->At(j, i) & 7 : 0) {
        case kLighten:
          for (int c = 0; c < 3; ++c) px[c] = Lighten(px[c]);
          break;
        case kDarken:
          for (int c = 0; c < 3; ++c) px[c] = Darken(px[c]);
          break;
        default: break;
      }
      // Whitening comes after shading, so off-piece pixels end up pure white whatever their code.
      if (piece.Mask.IsWhite(j, i)) px[0] = px[1] = px[2] = 255;
    }
  }
}

bool HitTest(const TPuzzle& piece, Point p) {
  // The rectangle test comes first so the mask is read only inside the cell.
  if (!piece.Rect.Contains(p)) return false;
  return !piece.Mask.IsWhite(p.X - piece.Rect.Left, p.Y - piece.Rect.Top);
}

}  // namespace tessora
