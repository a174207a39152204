#include "play/painter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tessora {

namespace {

// Whether the one-pass masked copy gives what the four raster steps give: both masks cover the
// cell, the scratch holds it and the cell lies inside the picture. Otherwise the steps' own
// clipping shapes the result, and they run as they are.
bool DirectCopyFits(const TPuzzle& p, const Surface& scratch, const Image24& image) {
  const int32_t w = p.Rect.Width(), h = p.Rect.Height();
  const int64_t x = int64_t(p.Col) * w, y = int64_t(p.Row) * h;
  return w > 0 && h > 0 && p.Mask.Width() == w && p.Mask.Height() == h && p.InvMask.Width() == w &&
         p.InvMask.Height() == h && scratch.Width() >= w && scratch.Height() >= h && x >= 0 &&
         y >= 0 && x + w <= image.Width() && y + h <= image.Height();
}

// Copies length cell pixels (blue, green, red bytes) from cell to d as surface pixels, or ORs
// them in. With kWide each pixel is read as four bytes and the fourth dropped: one load instead
// of three, for pixels that are not the picture's last.
template <bool kWide, bool kOr>
inline void PutCellPixels(Pixel* d, const uint8_t* cell, int length) {
  int k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Four pixels from three words: b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3.
    for (; k + 4 <= length; k += 4, cell += 12) {
      uint32_t w0, w1, w2;
      std::memcpy(&w0, cell, 4);
      std::memcpy(&w1, cell + 4, 4);
      std::memcpy(&w2, cell + 8, 4);
      const Pixel p0 = w0 | kBlack, p1 = (w0 >> 24 | w1 << 8) | kBlack;
      const Pixel p2 = (w1 >> 16 | w2 << 16) | kBlack, p3 = w2 >> 8 | kBlack;
      if constexpr (kOr) {
        d[k] |= p0;
        d[k + 1] |= p1;
        d[k + 2] |= p2;
        d[k + 3] |= p3;
      } else {
        d[k] = p0;
        d[k + 1] = p1;
        d[k + 2] = p2;
        d[k + 3] = p3;
      }
    }
  }
  for (; k < length; ++k, cell += 3) {
    Pixel p;
    if constexpr (kWide && std::endian::native == std::endian::little) {
      uint32_t v;
      std::memcpy(&v, cell, 4);
      p = v | kBlack;
    } else {
      p = kBlack | uint32_t(cell[2]) << 16 | uint32_t(cell[1]) << 8 | cell[0];
    }
    if constexpr (kOr)
      d[k] |= p;
    else
      d[k] = p;
  }
}

// One row of DirectMaskedCopy: count pixels at d, their mask bits from pixel first of row my of
// the piece's masks, the cell's pixels from cell.
template <bool kWide>
void MaskedCopyRow(Pixel* d, const uint8_t* cell, const TPuzzle& p, int32_t my, int32_t first,
                   int32_t count) {
  for (int32_t x = 0; x < count; x += kMonoBitsMax) {
    const int32_t n = std::min(kMonoBitsMax, count - x);
    const uint64_t inside = ~(~uint64_t(0) >> n);
    const uint64_t keep = p.Mask.RowBits(my, first + x, n);
    const uint64_t take = p.InvMask.RowBits(my, first + x, n);
    Pixel* row = d + x;
    const uint8_t* from = cell + size_t(x) * 3;
    // Each pixel is in exactly one of the four cases of (Mask, InvMask).
    ForEachBitRun(~keep & take & inside, [&](int start, int length) {
      PutCellPixels<kWide, false>(row + start, from + size_t(start) * 3, length);
    });
    ForEachBitRun(keep & ~take, [&](int start, int length) {
      // Off the piece: the OR with black leaves the colour.
      for (int k = start; k < start + length; ++k)
        row[k] |= kBlack;
    });
    ForEachBitRun(~keep & ~take & inside,
                  [&](int start, int length) { std::fill_n(row + start, length, kBlack); });
    ForEachBitRun(keep & take, [&](int start, int length) {
      PutCellPixels<kWide, true>(row + start, from + size_t(start) * 3, length);
    });
  }
}

// The four raster steps of a masked copy done in one pass over area (board coordinates, inside
// the piece's Rect): each pixel := (pixel AND Mask colour) OR (InvMask colour AND cell pixel).
void DirectMaskedCopy(const TPuzzle& p, Surface& dst, const Rect& area, const Image24& image) {
  const Rect a = area.Intersected(dst.Bounds());
  if (a.IsEmpty()) return;
  const int32_t mx = a.Left - p.Rect.Left, my = a.Top - p.Rect.Top;
  const int32_t ix = p.Col * p.Rect.Width() + mx, iy = p.Row * p.Rect.Height() + my;
  for (int32_t y = 0; y < a.Height(); ++y) {
    Pixel* d = dst.Row(a.Top + y) + a.Left;
    const uint8_t* cell = image.Row(iy + y) + size_t(ix) * 3;
    // Only the picture's very last pixel has no fourth byte after it.
    const bool last = iy + y == image.Height() - 1 && ix + a.Width() == image.Width();
    if (last)
      MaskedCopyRow<false>(d, cell, p, my + y, mx, a.Width());
    else
      MaskedCopyRow<true>(d, cell, p, my + y, mx, a.Width());
  }
}

}  // namespace

void DrawPiece(const TPuzzle& p, Surface& dst, Surface& scratch, const Image24& image) {
  if (DirectCopyFits(p, scratch, image)) return DirectMaskedCopy(p, dst, p.Rect, image);
  int32_t w = p.Rect.Width(), h = p.Rect.Height();
  dst.AndFrom(p.Rect.Left, p.Rect.Top, w, h, p.Mask, 0, 0);
  scratch.CopyFrom(0, 0, w, h, p.InvMask, 0, 0);
  scratch.AndFrom(0, 0, w, h, image, p.Col * w, p.Row * h);
  dst.OrFrom(p.Rect.Left, p.Rect.Top, w, h, scratch, 0, 0);
}

void DrawPieceClipped(const TPuzzle& p, Surface& dst, const Rect& clip, Surface& scratch,
                      const Image24& image) {
  Rect i = clip.Intersected(p.Rect);
  if (i.IsEmpty()) return;
  if (DirectCopyFits(p, scratch, image)) return DirectMaskedCopy(p, dst, i, image);
  int32_t w = p.Rect.Width(), h = p.Rect.Height();
  int32_t ox = i.Left - p.Rect.Left, oy = i.Top - p.Rect.Top;
  dst.AndFrom(i.Left, i.Top, i.Width(), i.Height(), p.Mask, ox, oy);
  scratch.CopyFrom(0, 0, w, h, p.InvMask, 0, 0);
  scratch.AndFrom(0, 0, w, h, image, p.Col * w, p.Row * h);
  dst.OrFrom(i.Left, i.Top, i.Width(), i.Height(), scratch, ox, oy);
}

void DrawShadow(const TPuzzle& p, Surface& dst) {
  dst.AndFrom(p.Rect.Left + kShadowOffset, p.Rect.Top + kShadowOffset, p.Rect.Width(),
              p.Rect.Height(), p.Mask, 0, 0);
}

namespace {

// Asks for the bytes at p .. p + n - 1 to be brought into the cache.
inline void Prefetch(const uint8_t* p, size_t n) {
  for (size_t k = 0; k < n; k += 64)
    __builtin_prefetch(p + k);
  __builtin_prefetch(p + n - 1);
}

// Rows of a band of the destination as bits, the pixel at x in bit 63 - x % 64 of word x / 64,
// with one spare word at the end of every row.
class BandBits {
 public:
  BandBits(int32_t rows, int32_t width)
      : words_((width + 63) / 64 + 1), bits_(size_t(rows) * size_t(words_), 0) {}
  [[nodiscard]] int32_t Words() const { return words_; }
  uint64_t* Row(int32_t row) { return bits_.data() + size_t(row) * size_t(words_); }

  // n bits (up to 64) from pixel x on, the first in bit 63.
  static uint64_t Get(const uint64_t* row, int32_t x, int32_t n) {
    const int32_t o = x & 63;
    const uint64_t* w = row + (x >> 6);
    const uint64_t v = o == 0 ? w[0] : w[0] << o | w[1] >> (64 - o);
    return v & ~(~uint64_t(0) >> n);
  }
  // Sets the pixels from x on whose bits are set in bits (first in bit 63).
  static void Set(uint64_t* row, int32_t x, uint64_t bits) {
    const int32_t o = x & 63;
    uint64_t* w = row + (x >> 6);
    w[0] |= bits >> o;
    if (o != 0) w[1] |= bits << (64 - o);
  }

 private:
  int32_t words_;
  std::vector<uint64_t> bits_;
};

// A row of a piece's mask bits clipped to the destination's columns: pixels x .. x + n - 1 of
// the row lie at board columns left .. left + n - 1.
struct Span {
  int32_t x, left, n;
};
bool ClipSpan(Span& s, int32_t width) {
  if (s.left < 0) {
    s.x -= s.left;
    s.n += s.left;
    s.left = 0;
  }
  s.n = std::min(s.n, width - s.left);
  return s.n > 0;
}

// Whether the one-pass drawing of many pieces holds for this piece: DirectMaskedCopy holds and
// no pixel is white in both masks, so that off the piece its drawing only sets the alpha bits.
bool LayeredDrawFits(const TPuzzle& p, const Surface& scratch, const Image24& image) {
  if (!DirectCopyFits(p, scratch, image)) return false;
  const size_t bytes = size_t(p.Mask.RowBytes()) * size_t(p.Mask.Height());
  const uint8_t* m = p.Mask.Row(0);
  const uint8_t* i = p.InvMask.Row(0);
  uint8_t both = 0;
  for (size_t k = 0; k < bytes; ++k)
    both |= m[k] & i[k];
  return both == 0;
}

}  // namespace

bool DrawPiecesInRows(const std::vector<const TPuzzle*>& pieces, Surface& dst, int32_t top,
                      int32_t bottom, bool shadows, Surface& scratch, const Image24& image,
                      RowCoverage* coverage) {
  if (coverage) *coverage = RowCoverage{};
  top = std::max(top, 0);
  bottom = std::min(bottom, dst.Height());
  if (top >= bottom) return true;
  const Rect band{0, top, dst.Width(), bottom};
  std::vector<const TPuzzle*> here;
  bool layered = true;
  for (const TPuzzle* p : pieces)
    if (p->Rect.Top < bottom && p->Rect.Bottom + (shadows ? 2 : 0) > top) {
      here.push_back(p);
      layered = layered && LayeredDrawFits(*p, scratch, image);
    }
  if (here.empty()) return true;
  if (!layered) {
    // Step by step: each step changes only the pixels of its own rows.
    if (shadows)
      for (const TPuzzle* p : here) {
        const int32_t from = std::max(p->Rect.Top + kShadowOffset, top);
        const int32_t to = std::min(p->Rect.Bottom + kShadowOffset, bottom);
        if (from < to)
          dst.AndFrom(p->Rect.Left + kShadowOffset, from, p->Rect.Width(), to - from, p->Mask, 0,
                      from - p->Rect.Top - kShadowOffset);
      }
    for (const TPuzzle* p : here)
      DrawPieceClipped(*p, dst, band, scratch, image);
    return false;
  }

  // Each pixel ends as the topmost piece over it leaves it; under no piece, black where a shadow
  // falls, and otherwise with its alpha bits set where it lies in a piece's cell. The bits cover
  // the columns from x0 on that the pieces reach.
  const int32_t rows = bottom - top, width = dst.Width();
  int32_t x0 = width, x1 = 0;
  for (const TPuzzle* p : here) {
    x0 = std::min(x0, p->Rect.Left);
    x1 = std::max(x1, p->Rect.Right + (shadows ? 2 : 0));
  }
  x0 = std::clamp(x0, 0, width);
  x1 = std::clamp(x1, x0, width);
  BandBits covered(rows, x1 - x0), shaded(rows, x1 - x0), inCell(rows, x1 - x0);
  for (auto it = here.rbegin(); it != here.rend(); ++it) {
    const TPuzzle& p = **it;
    const int32_t w = p.Rect.Width(), h = p.Rect.Height();
    const int32_t from = std::max(p.Rect.Top, top), to = std::min(p.Rect.Bottom, bottom);
    // The cell's rows lie a picture row apart, too far for the processor to fetch them ahead by
    // itself: ask for all of them first, so that they arrive together.
    for (int32_t y = from; y < to; ++y)
      Prefetch(image.Row(p.Row * h + y - p.Rect.Top) + size_t(p.Col) * size_t(w) * 3,
               size_t(w) * 3);
    for (int32_t y = from; y < to; ++y) {
      const int32_t my = y - p.Rect.Top, iy = p.Row * h + my;
      const uint8_t* cellRow = image.Row(iy) + size_t(p.Col) * size_t(w) * 3;
      const bool last = iy == image.Height() - 1 && (p.Col + 1) * w == image.Width();
      Pixel* d = dst.Row(y);
      uint64_t* cov = covered.Row(y - top);
      uint64_t* cell = inCell.Row(y - top);
      for (int32_t x = 0; x < w; x += kMonoBitsMax) {
        Span s{x, p.Rect.Left + x, std::min(kMonoBitsMax, w - x)};
        if (!ClipSpan(s, width)) continue;
        const uint64_t inside = ~(~uint64_t(0) >> s.n);
        const uint64_t on = ~p.Mask.RowBits(my, s.x, s.n) & inside;
        const uint64_t take = p.InvMask.RowBits(my, s.x, s.n);
        const uint64_t fresh = on & ~BandBits::Get(cov, s.left - x0, s.n);
        Pixel* row = d + s.left;
        const uint8_t* src = cellRow + size_t(s.x) * 3;
        ForEachBitRun(fresh & take, [&](int start, int length) {
          if (last)
            PutCellPixels<false, false>(row + start, src + size_t(start) * 3, length);
          else
            PutCellPixels<true, false>(row + start, src + size_t(start) * 3, length);
        });
        ForEachBitRun(fresh & ~take,
                      [&](int start, int length) { std::fill_n(row + start, length, kBlack); });
        BandBits::Set(cov, s.left - x0, on);
        BandBits::Set(cell, s.left - x0, inside);
      }
    }
  }
  if (shadows)
    for (const TPuzzle* p : here) {
      const int32_t w = p->Rect.Width();
      const int32_t from = std::max(p->Rect.Top + kShadowOffset, top),
                    to = std::min(p->Rect.Bottom + kShadowOffset, bottom);
      for (int32_t y = from; y < to; ++y) {
        const int32_t my = y - p->Rect.Top - kShadowOffset;
        for (int32_t x = 0; x < w; x += kMonoBitsMax) {
          Span s{x, p->Rect.Left + kShadowOffset + x, std::min(kMonoBitsMax, w - x)};
          if (!ClipSpan(s, width)) continue;
          const uint64_t on = ~p->Mask.RowBits(my, s.x, s.n) & ~(~uint64_t(0) >> s.n);
          BandBits::Set(shaded.Row(y - top), s.left - x0, on);
        }
      }
    }
  const int32_t words = (x1 - x0 + 63) / 64;
  if (coverage) {
    coverage->Left = x0;
    coverage->Words = words;
    coverage->Set.resize(size_t(rows) * size_t(words));
    coverage->Ored.resize(size_t(rows) * size_t(words));
  }
  for (int32_t y = top; y < bottom; ++y) {
    Pixel* d = dst.Row(y) + x0;
    const uint64_t* cov = covered.Row(y - top);
    const uint64_t* shade = shaded.Row(y - top);
    const uint64_t* cell = inCell.Row(y - top);
    for (int32_t k = 0; k < words; ++k) {
      Pixel* run = d + 64 * k;
      ForEachBitRun(shade[k] & ~cov[k],
                    [&](int start, int length) { std::fill_n(run + start, length, kBlack); });
      ForEachBitRun(cell[k] & ~cov[k] & ~shade[k], [&](int start, int length) {
        for (int i = start; i < start + length; ++i)
          run[i] |= kBlack;
      });
      if (coverage) {
        const size_t at = size_t(y - top) * size_t(words) + size_t(k);
        coverage->Set[at] = cov[k] | shade[k];
        coverage->Ored[at] = cell[k] & ~cov[k] & ~shade[k];
      }
    }
  }
  return true;
}

void DrawPieces(const std::vector<const TPuzzle*>& pieces, Surface& dst, Surface& scratch,
                const Image24& image) {
  ForEachBand(pieces, dst, Rect{}, [&](int32_t top, int32_t bottom) {
    DrawPiecesInRows(pieces, dst, top, bottom, false, scratch, image);
  });
}

}  // namespace tessora
