#include "play/painter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TESSORA_PIXEL_SHUFFLE 1
#include <immintrin.h>
#endif

#include "platform/prefetch.h"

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
// them in. Reads no byte after the last pixel's, so the picture's last pixel needs no care.
template <bool kOr>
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
    const Pixel p = kBlack | uint32_t(cell[2]) << 16 | uint32_t(cell[1]) << 8 | cell[0];
    if constexpr (kOr)
      d[k] |= p;
    else
      d[k] = p;
  }
}

using PutPixels = void (*)(Pixel* d, const uint8_t* cell, int length);

#ifdef TESSORA_PIXEL_SHUFFLE
// PutCellPixels<false> four pixels at a time with one byte shuffle: the twelve bytes spread to
// sixteen, the fourth byte of each pixel made 0xFF.
[[gnu::target("ssse3")]] void PutCellPixelsShuffled(Pixel* d, const uint8_t* cell, int length) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i black = _mm_set1_epi32(static_cast<int>(kBlack));
  int k = 0;
  for (; k + 4 <= length; k += 4, cell += 12) {
    uint32_t rest;
    std::memcpy(&rest, cell + 8, 4);
    const __m128i bytes =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell)),
                           _mm_cvtsi32_si128(static_cast<int>(rest)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k),
                     _mm_or_si128(_mm_shuffle_epi8(bytes, spread), black));
  }
  PutCellPixels<false>(d + k, cell, length - k);
}
#endif

// The quickest PutCellPixels<false> this processor runs.
PutPixels CellPixelCopy() {
#ifdef TESSORA_PIXEL_SHUFFLE
  static const PutPixels chosen =
      __builtin_cpu_supports("ssse3") ? PutCellPixelsShuffled : PutCellPixels<false>;
  return chosen;
#else
  return PutCellPixels<false>;
#endif
}

// One row of DirectMaskedCopy: count pixels at d, their mask bits from pixel first of row my of
// the piece's masks, the cell's pixels from cell.
void MaskedCopyRow(Pixel* d, const uint8_t* cell, const TPuzzle& p, int32_t my, int32_t first,
                   int32_t count, PutPixels put) {
  for (int32_t x = 0; x < count; x += kMonoBitsMax) {
    const int32_t n = std::min(kMonoBitsMax, count - x);
    const uint64_t inside = ~(~uint64_t(0) >> n);
    const uint64_t keep = p.Mask.RowBits(my, first + x, n);
    const uint64_t take = p.InvMask.RowBits(my, first + x, n);
    Pixel* row = d + x;
    const uint8_t* from = cell + size_t(x) * 3;
    // Each pixel is in exactly one of the four cases of (Mask, InvMask).
    ForEachBitRun(~keep & take & inside, [&](int start, int length) {
      put(row + start, from + size_t(start) * 3, length);
    });
    ForEachBitRun(keep & ~take, [&](int start, int length) {
      // Off the piece: the OR with black leaves the colour.
      for (int k = start; k < start + length; ++k)
        row[k] |= kBlack;
    });
    ForEachBitRun(~keep & ~take & inside,
                  [&](int start, int length) { std::fill_n(row + start, length, kBlack); });
    ForEachBitRun(keep & take, [&](int start, int length) {
      PutCellPixels<true>(row + start, from + size_t(start) * 3, length);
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
  const PutPixels put = CellPixelCopy();
  for (int32_t y = 0; y < a.Height(); ++y)
    MaskedCopyRow(dst.Row(a.Top + y) + a.Left, image.Row(iy + y) + size_t(ix) * 3, p, my + y, mx,
                  a.Width(), put);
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

void DrawShadow(const TPuzzle& p, Surface& dst, int32_t offset) {
  dst.AndFrom(p.Rect.Left + offset, p.Rect.Top + offset, p.Rect.Width(), p.Rect.Height(), p.Mask, 0,
              0);
}

namespace {

// Asks for the piece's own fields (its Rect, where its masks lie) to be brought into the cache.
inline void PrefetchPiece(const TPuzzle& p) {
  PrefetchBytes(&p, sizeof(TPuzzle));
}

// Rows of a band of the destination as bits, the pixel at x in bit 63 - x % 64 of word x / 64,
// with one spare word at the end of every row. The words live in store, which keeps its memory
// from band to band.
class BandBits {
 public:
  BandBits(std::vector<uint64_t>& store, int32_t rows, int32_t width)
      : words_((width + 63) / 64 + 1), bits_(store) {
    bits_.assign(size_t(rows) * size_t(words_), 0);
  }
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
  std::vector<uint64_t>& bits_;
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

// How the one-pass drawing of many pieces takes a piece.
enum LayeredDraw : uint8_t {
  kNotLayered,  // it does not hold: the piece is drawn by the raster steps
  kBothMasks,   // it holds
  kMaskAlone,   // it holds, and InvMask is the inverse of Mask, so Mask alone tells all
};

// The one-pass drawing holds for a piece when DirectMaskedCopy does and no pixel is white in
// both masks, so that off the piece its drawing only sets the alpha bits.
LayeredDraw LayeredDrawOf(const TPuzzle& p, const Surface& scratch, const Image24& image) {
  if (!DirectCopyFits(p, scratch, image)) return kNotLayered;
  // Pixels white in both masks, and pixels white in neither.
  uint64_t both = 0, neither = 0;
  const int32_t w = p.Mask.Width();
  for (int32_t y = 0; y < p.Mask.Height(); ++y)
    for (int32_t x = 0; x < w; x += kMonoBitsMax) {
      const int32_t n = std::min(kMonoBitsMax, w - x);
      const uint64_t a = p.Mask.RowBits(y, x, n), b = p.InvMask.RowBits(y, x, n);
      both |= a & b;
      neither |= ~(a | b) & ~(~uint64_t(0) >> n);
    }
  if (both != 0) return kNotLayered;
  return neither == 0 ? kMaskAlone : kBothMasks;
}

// The pieces of a band drawn from the topmost down, each pixel by the first piece over it (see
// PieceRows::Draw).
class TopDownBand {
 public:
  TopDownBand(Surface& dst, const Image24& image, int32_t top, int32_t bottom, int32_t x0,
              BandBits& covered, BandBits& inCell)
      : dst_(dst),
        image_(image),
        top_(top),
        bottom_(bottom),
        x0_(x0),
        covered_(covered),
        inCell_(inCell),
        putPixels_(CellPixelCopy()) {}

  // Whether the pieces above cover every pixel of r (board coordinates) in the band.
  [[nodiscard]] bool Covered(const Rect& r) const {
    const int32_t left = std::max(r.Left, 0), right = std::min(r.Right, dst_.Width());
    for (int32_t y = std::max(r.Top, top_); y < std::min(r.Bottom, bottom_); ++y) {
      const uint64_t* cov = covered_.Row(y - top_);
      for (int32_t x = left; x < right; x += kMonoBitsMax) {
        const int32_t n = std::min(kMonoBitsMax, right - x);
        if (BandBits::Get(cov, x - x0_, n) != ~(~uint64_t(0) >> n)) return false;
      }
    }
    return true;
  }

  // Asks for the rows of p's masks in the band that Mark reads to be brought into the cache.
  void PrefetchMasks(const TPuzzle& p, LayeredDraw how) const {
    const int32_t from = std::max(p.Rect.Top, top_), to = std::min(p.Rect.Bottom, bottom_);
    if (from >= to) return;
    const size_t bytes = size_t(p.Mask.RowBytes()) * size_t(to - from);
    PrefetchBytes(p.Mask.Row(from - p.Rect.Top), bytes);
    if (how != kMaskAlone) PrefetchBytes(p.InvMask.Row(from - p.Rect.Top), bytes);
  }

  // The bits of p, the next piece down: the pixels it is the topmost piece over, black where
  // its cell has no colour for them. put gets, per row and span, the pixels to copy from the
  // cell, and those pixels of the cell are asked for from memory (the cell's rows lie a picture
  // row apart, too far for the processor to fetch them ahead by itself); rows the pieces above
  // hide are not read at all.
  void Mark(const TPuzzle& p, LayeredDraw how, std::vector<uint64_t>& put) {
    const int32_t w = p.Rect.Width(), width = dst_.Width();
    const int32_t from = std::max(p.Rect.Top, top_), to = std::min(p.Rect.Bottom, bottom_);
    const int32_t spans = (w + kMonoBitsMax - 1) / kMonoBitsMax;
    put.assign(size_t(std::max(to - from, 0)) * size_t(spans), 0);
    for (int32_t y = from; y < to; ++y) {
      const int32_t my = y - p.Rect.Top;
      Pixel* d = dst_.Row(y);
      uint64_t* cov = covered_.Row(y - top_);
      uint64_t* cell = inCell_.Row(y - top_);
      uint64_t* copy = put.data() + size_t(y - from) * size_t(spans);
      int32_t lo = w, hi = 0;  // the pixels to copy lie in lo .. hi - 1
      for (int32_t k = 0; k < spans; ++k) {
        Span s = SpanOf(p, k);
        if (!ClipSpan(s, width)) continue;
        const uint64_t inside = ~(~uint64_t(0) >> s.n);
        const uint64_t on = ~p.Mask.RowBits(my, s.x, s.n) & inside;
        const uint64_t take = how == kMaskAlone ? on : p.InvMask.RowBits(my, s.x, s.n);
        const uint64_t fresh = on & ~BandBits::Get(cov, s.left - x0_, s.n);
        Pixel* row = d + s.left;
        ForEachBitRun(fresh & ~take,
                      [&](int start, int length) { std::fill_n(row + start, length, kBlack); });
        BandBits::Set(cov, s.left - x0_, on);
        BandBits::Set(cell, s.left - x0_, inside);
        copy[k] = fresh & take;
        if (copy[k] != 0) {
          lo = std::min(lo, s.x + std::countl_zero(copy[k]));
          hi = std::max(hi, s.x + 64 - std::countr_zero(copy[k]));
        }
      }
      if (lo < hi) {
        PrefetchBytes(CellRow(p, my) + size_t(lo) * 3, size_t(hi - lo) * 3);
        PrefetchBytes<true>(d + p.Rect.Left + lo, size_t(hi - lo) * sizeof(Pixel));
      }
    }
  }

  // Copies the pixels that Mark put aside from p's cell.
  void Copy(const TPuzzle& p, const std::vector<uint64_t>& put) {
    if (put.empty()) return;
    const int32_t width = dst_.Width();
    const int32_t from = std::max(p.Rect.Top, top_), to = std::min(p.Rect.Bottom, bottom_);
    const int32_t spans = (p.Rect.Width() + kMonoBitsMax - 1) / kMonoBitsMax;
    for (int32_t y = from; y < to; ++y) {
      const uint64_t* copy = put.data() + size_t(y - from) * size_t(spans);
      for (int32_t k = 0; k < spans; ++k) {
        if (copy[k] == 0) continue;
        Span s = SpanOf(p, k);
        ClipSpan(s, width);
        Pixel* row = dst_.Row(y) + s.left;
        const uint8_t* src = CellRow(p, y - p.Rect.Top) + size_t(s.x) * 3;
        ForEachBitRun(copy[k], [&](int start, int length) {
          putPixels_(row + start, src + size_t(start) * 3, length);
        });
      }
    }
  }

 private:
  // Span k of kMonoBitsMax pixels of a row of p, unclipped.
  static Span SpanOf(const TPuzzle& p, int32_t k) {
    const int32_t x = k * kMonoBitsMax;
    return Span{x, p.Rect.Left + x, std::min(kMonoBitsMax, p.Rect.Width() - x)};
  }
  // Row my of p's cell in the picture.
  const uint8_t* CellRow(const TPuzzle& p, int32_t my) const {
    const int32_t w = p.Rect.Width(), h = p.Rect.Height();
    return image_.Row(p.Row * h + my) + size_t(p.Col) * size_t(w) * 3;
  }

  Surface& dst_;
  const Image24& image_;
  int32_t top_, bottom_, x0_;
  BandBits& covered_;
  BandBits& inCell_;
  PutPixels putPixels_;
};

}  // namespace

bool DrawPiecesInRows(const std::vector<const TPuzzle*>& pieces, Surface& dst, int32_t top,
                      int32_t bottom, int32_t shadow, Surface& scratch, const Image24& image,
                      RowCoverage* coverage) {
  std::vector<const TPuzzle*> near;
  for (const TPuzzle* p : pieces)
    if (p->Rect.Top < bottom && p->Rect.Bottom + shadow > top) near.push_back(p);
  return PieceRows(near, shadow, scratch, image).Draw(dst, top, bottom, coverage);
}

PieceRows::PieceRows(const std::vector<const TPuzzle*>& pieces, int32_t shadow, Surface& scratch,
                     const Image24& image)
    : pieces_(pieces), shadow_(shadow), scratch_(scratch), image_(image) {
  fits_.reserve(pieces_.size());
  byTop_.reserve(pieces_.size());
  // The masks of a piece are looked at while those of the pieces after it are on their way.
  auto prefetchMasks = [&](size_t i) {
    const TPuzzle& p = *pieces_[i];
    const size_t bytes = size_t(p.Mask.RowBytes()) * size_t(p.Mask.Height());
    if (bytes == 0 || p.InvMask.RowBytes() * p.InvMask.Height() == 0) return;
    PrefetchBytes(p.Mask.Row(0), bytes);
    PrefetchBytes(p.InvMask.Row(0), size_t(p.InvMask.RowBytes()) * size_t(p.InvMask.Height()));
  };
  for (size_t i = 0; i < std::min<size_t>(pieces_.size(), 8); ++i)
    PrefetchPiece(*pieces_[i]);
  for (size_t i = 0; i < std::min<size_t>(pieces_.size(), 4); ++i)
    prefetchMasks(i);
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (i + 8 < pieces_.size()) PrefetchPiece(*pieces_[i + 8]);
    if (i + 4 < pieces_.size()) prefetchMasks(i + 4);
    const TPuzzle& p = *pieces_[i];
    fits_.push_back(LayeredDrawOf(p, scratch_, image_));
    const Extent e{p.Rect, p.Rect.Bottom + shadow_, uint32_t(i)};
    tallest_ = std::max(tallest_, e.Reach - e.Box.Top);
    byTop_.push_back(e);
  }
  std::sort(byTop_.begin(), byTop_.end(),
            [](const Extent& a, const Extent& b) { return a.Box.Top < b.Box.Top; });
}

bool PieceRows::Draw(Surface& dst, int32_t top, int32_t bottom, RowCoverage* coverage) {
  if (coverage) *coverage = RowCoverage{};
  top = std::max(top, 0);
  bottom = std::min(bottom, dst.Height());
  if (top >= bottom) return true;
  // The pieces that reach these rows, in their order: only those that begin less than the
  // tallest piece above the rows can.
  const auto first = std::upper_bound(byTop_.begin(), byTop_.end(), int64_t(top) - tallest_,
                                      [](int64_t y, const Extent& e) { return y < e.Box.Top; });
  const auto last = std::lower_bound(first, byTop_.end(), bottom,
                                     [](const Extent& e, int32_t y) { return e.Box.Top < y; });
  found_.clear();
  for (auto e = first; e != last; ++e)
    if (e->Reach > top) found_.push_back(&*e);
  if (found_.empty()) return true;
  std::sort(found_.begin(), found_.end(),
            [](const Extent* a, const Extent* b) { return a->Index < b->Index; });
  const bool layered = std::all_of(found_.begin(), found_.end(),
                                   [&](const Extent* e) { return fits_[e->Index] != kNotLayered; });
  if (!layered) {
    const Rect band{0, top, dst.Width(), bottom};
    // Step by step: each step changes only the pixels of its own rows.
    if (shadow_ > 0)
      for (const Extent* e : found_) {
        const TPuzzle* p = pieces_[e->Index];
        const int32_t from = std::max(p->Rect.Top + shadow_, top);
        const int32_t to = std::min(p->Rect.Bottom + shadow_, bottom);
        if (from < to)
          dst.AndFrom(p->Rect.Left + shadow_, from, p->Rect.Width(), to - from, p->Mask, 0,
                      from - p->Rect.Top - shadow_);
      }
    for (const Extent* e : found_)
      DrawPieceClipped(*pieces_[e->Index], dst, band, scratch_, image_);
    return false;
  }

  // Each pixel ends as the topmost piece over it leaves it; under no piece, black where a shadow
  // falls, and otherwise with its alpha bits set where it lies in a piece's cell. The bits cover
  // the columns from x0 on that the pieces reach.
  const int32_t rows = bottom - top, width = dst.Width();
  int32_t x0 = width, x1 = 0;
  for (const Extent* e : found_) {
    x0 = std::min(x0, e->Box.Left);
    x1 = std::max(x1, e->Box.Right + shadow_);
  }
  x0 = std::clamp(x0, 0, width);
  x1 = std::clamp(x1, x0, width);
  BandBits covered(covered_, rows, x1 - x0), shaded(shaded_, rows, x1 - x0),
      inCell(inCell_, rows, x1 - x0);
  // From the topmost piece down. Each piece's bits are worked out, and its cell's pixels asked
  // for, while the piece above it still has its colours to copy, so that the memory works on
  // the one while the processor copies the other. The masks are asked for two pieces earlier,
  // the pieces themselves (where the masks lie) four. A piece that the pieces above cover all
  // over in the band is not looked at: coverage only grows, so one that is hidden four pieces
  // ahead stays hidden.
  TopDownBand band(dst, image_, top, bottom, x0, covered, inCell);
  const size_t n = found_.size();
  auto box = [&](size_t i) -> const Rect& { return found_[n - 1 - i]->Box; };
  auto piece = [&](size_t i) -> const TPuzzle& { return *pieces_[found_[n - 1 - i]->Index]; };
  auto how = [&](size_t i) { return LayeredDraw(fits_[found_[n - 1 - i]->Index]); };
  hidden_.assign(n, 0);
  for (size_t i = 0; i < std::min<size_t>(n, 4); ++i)
    PrefetchPiece(piece(i));
  for (size_t i = 0; i < std::min<size_t>(n, 2); ++i)
    band.PrefetchMasks(piece(i), how(i));
  for (size_t i = 0; i <= n; ++i) {
    if (i + 4 < n) {
      hidden_[i + 4] = band.Covered(box(i + 4)) ? 1 : 0;
      if (!hidden_[i + 4]) PrefetchPiece(piece(i + 4));
    }
    if (i + 2 < n && !hidden_[i + 2]) band.PrefetchMasks(piece(i + 2), how(i + 2));
    if (i < n) {
      put_[i % 2].clear();
      if (!hidden_[i] && !band.Covered(box(i))) band.Mark(piece(i), how(i), put_[i % 2]);
    }
    if (i > 0) band.Copy(piece(i - 1), put_[(i - 1) % 2]);
  }
  if (shadow_ > 0)
    for (const Extent* e : found_) {
      // A shadow under pieces all over changes nothing.
      if (band.Covered(e->Box.Translated(shadow_, shadow_))) continue;
      const TPuzzle* p = pieces_[e->Index];
      const int32_t w = p->Rect.Width();
      const int32_t from = std::max(p->Rect.Top + shadow_, top),
                    to = std::min(p->Rect.Bottom + shadow_, bottom);
      for (int32_t y = from; y < to; ++y) {
        const int32_t my = y - p->Rect.Top - shadow_;
        for (int32_t x = 0; x < w; x += kMonoBitsMax) {
          Span s{x, p->Rect.Left + shadow_ + x, std::min(kMonoBitsMax, w - x)};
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
  PieceRows rows(pieces, false, scratch, image);
  ForEachBand(pieces, dst, Rect{},
              [&](int32_t top, int32_t bottom) { rows.Draw(dst, top, bottom); });
}

}  // namespace tessora
