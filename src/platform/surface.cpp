/*
 * Implements the raster operations of Surface: solid fills, copies from another surface, from a
 * 24-bit BGR image or from a monochrome bitmap, their AND, OR and NOT variants, and a
 * nearest-neighbour stretch. Each block operation packs its arguments into a Blit, lets ClipBlit
 * trim it against the destination and source sizes, and returns at once when it reports nothing
 * left. The loops then walk the trimmed area row by row through Row(), whose asserts expect rows
 * inside the surface. Monochrome sources are read in chunks of at most kMonoBitsMax bits and
 * painted as runs of black or white.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/clip.h"

namespace tessora {

// Negative sizes are clamped to 0, giving an empty surface; the pixel count is multiplied as
// size_t so large sizes do not overflow int32_t.
Surface::Surface(int32_t width, int32_t height, Pixel fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(size_t(width_) * size_t(height_), fill) {}

void Surface::Fill(const Rect& r, Pixel p) {
  // Clipping to Bounds() keeps every row and column passed to Row() and std::fill inside the
  // surface.
  Rect c = r.Intersected(Bounds());
  for (int32_t y = c.Top; y < c.Bottom; ++y)
    std::fill(Row(y) + c.Left, Row(y) + c.Right, p);
}

void Surface::CopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src, int32_t sx,
                       int32_t sy) {
  Blit b{dx, dy, w, h, sx, sy};
  // ClipBlit rewrites b in place; after a true result, the offsets and sizes in b lie inside both
  // surfaces.
  if (!ClipBlit(b, width_, height_, src.width_, src.height_)) return;
  for (int32_t y = 0; y < b.h; ++y)
    std::memmove(Row(b.dy + y) + b.dx, src.Row(b.sy + y) + b.sx, size_t(b.w) * sizeof(Pixel));
}

void Surface::CopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Image24& src, int32_t sx,
                       int32_t sy) {
  Blit b{dx, dy, w, h, sx, sy};
  if (!ClipBlit(b, width_, height_, src.Width(), src.Height())) return;
  for (int32_t y = 0; y < b.h; ++y) {
    Pixel* d = Row(b.dy + y) + b.dx;
    // Image24 rows hold 3 bytes per pixel, so column sx starts at byte sx * 3; the bytes are
    // passed in stored order as blue, green, red.
    const uint8_t* s = src.Row(b.sy + y) + size_t(b.sx) * 3;
    for (int32_t x = 0; x < b.w; ++x, s += 3)
      d[x] = PixelFromBgr(s[0], s[1], s[2]);
  }
}

void Surface::AndFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Image24& src, int32_t sx,
                      int32_t sy) {
  Blit b{dx, dy, w, h, sx, sy};
  if (!ClipBlit(b, width_, height_, src.Width(), src.Height())) return;
  for (int32_t y = 0; y < b.h; ++y) {
    Pixel* d = Row(b.dy + y) + b.dx;
    const uint8_t* s = src.Row(b.sy + y) + size_t(b.sx) * 3;
    for (int32_t x = 0; x < b.w; ++x, s += 3)
      d[x] &= PixelFromBgr(s[0], s[1], s[2]);
  }
}

void Surface::OrFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src, int32_t sx,
                     int32_t sy) {
  Blit b{dx, dy, w, h, sx, sy};
  if (!ClipBlit(b, width_, height_, src.width_, src.height_)) return;
  for (int32_t y = 0; y < b.h; ++y) {
    Pixel* d = Row(b.dy + y) + b.dx;
    const Pixel* s = src.Row(b.sy + y) + b.sx;
    for (int32_t x = 0; x < b.w; ++x)
      d[x] |= s[x];
  }
}

void Surface::CopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const MonoBitmap& src,
                       int32_t sx, int32_t sy) {
  Blit b{dx, dy, w, h, sx, sy};
  if (!ClipBlit(b, width_, height_, src.Width(), src.Height())) return;
  for (int32_t y = 0; y < b.h; ++y) {
    Pixel* d = Row(b.dy + y) + b.dx;
    for (int32_t x = 0; x < b.w; x += kMonoBitsMax) {
      // The last chunk of a row may be shorter than kMonoBitsMax; n is the number of bits still to
      // paint.
      const int32_t n = std::min(kMonoBitsMax, b.w - x);
      const uint64_t white = src.RowBits(b.sy + y, b.sx + x, n);
      // The mask keeps only the top n bits, so bits past the blit are never painted black; for n =
      // 3 it is 0xE000000000000000.
      const uint64_t black = ~white & ~(~uint64_t(0) >> n);
      // Each run's start is relative to chunk x, hence d + x + start.
      ForEachBitRun(white,
                    [&](int start, int length) { std::fill_n(d + x + start, length, kWhite); });
      ForEachBitRun(black,
                    [&](int start, int length) { std::fill_n(d + x + start, length, kBlack); });
    }
  }
}

void Surface::AndFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const MonoBitmap& src,
                      int32_t sx, int32_t sy) {
  Blit b{dx, dy, w, h, sx, sy};
  if (!ClipBlit(b, width_, height_, src.Width(), src.Height())) return;
  for (int32_t y = 0; y < b.h; ++y) {
    Pixel* d = Row(b.dy + y) + b.dx;
    for (int32_t x = 0; x < b.w; x += kMonoBitsMax) {
      const int32_t n = std::min(kMonoBitsMax, b.w - x);
      // Only the 0 bits are painted. A 1 bit stands for white, and ANDing a pixel with white
      // leaves it unchanged, so those pixels are skipped.
      const uint64_t black = ~src.RowBits(b.sy + y, b.sx + x, n) & ~(~uint64_t(0) >> n);
      ForEachBitRun(black,
                    [&](int start, int length) { std::fill_n(d + x + start, length, kBlack); });
    }
  }
}

void Surface::NotCopyFrom(int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src,
                          int32_t sx, int32_t sy) {
  Blit b{dx, dy, w, h, sx, sy};
  if (!ClipBlit(b, width_, height_, src.width_, src.height_)) return;
  for (int32_t y = 0; y < b.h; ++y) {
    Pixel* d = Row(b.dy + y) + b.dx;
    const Pixel* s = src.Row(b.sy + y) + b.sx;
    for (int32_t x = 0; x < b.w; ++x)
      d[x] = ~s[x] | 0xFF000000u;
  }
}

void Surface::StretchFrom(const Rect& r, const Image24& src) {
  // An empty r would make the divisions below divide by zero, and an empty src has no rows to
  // read.
  if (r.IsEmpty() || src.IsEmpty()) return;
  Rect c = r.Intersected(Bounds());
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    // Because c lies inside r, y - r.Top runs from 0 to r.Height() - 1, so the source row stays
    // below src.Height(); for a target 100 rows high and a source of 50, target row 99 reads
    // source row 49. The product is taken in 64 bits so large sizes do not overflow.
    int32_t syy = int32_t(int64_t(y - r.Top) * src.Height() / r.Height());
    const uint8_t* s = src.Row(syy);
    for (int32_t x = c.Left; x < c.Right; ++x) {
      // Columns are scaled in the same way, then times 3 bytes for each source pixel.
      const uint8_t* p = s + size_t(int64_t(x - r.Left) * src.Width() / r.Width()) * 3;
      Row(y)[x] = PixelFromBgr(p[0], p[1], p[2]);
    }
  }
}

}  // namespace tessora
