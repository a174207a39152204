#include "puzzle/quarter_turn.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/prefetch.h"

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

namespace {

// One step of Transpose64: the bits of words k and k + J swapped across their J-bit blocks.
// Written as plain loops over neighbouring words so that the compiler can handle several at once.
template <int J>
inline void TransposeStep(uint64_t* a, uint64_t m) {
  for (int base = 0; base < 64; base += 2 * J)
    for (int k = base; k < base + J; ++k) {
      const uint64_t t = (a[k] ^ (a[k + J] >> J)) & m;
      a[k] ^= t;
      a[k + J] ^= t << J;
    }
}

// Transposes a 64 x 64 bit matrix in place: row i is a[i], column j is bit 63 - j.
void Transpose64(uint64_t* a) {
  TransposeStep<32>(a, 0x00000000FFFFFFFFull);
  TransposeStep<16>(a, 0x0000FFFF0000FFFFull);
  TransposeStep<8>(a, 0x00FF00FF00FF00FFull);
  TransposeStep<4>(a, 0x0F0F0F0F0F0F0F0Full);
  TransposeStep<2>(a, 0x3333333333333333ull);
  TransposeStep<1>(a, 0x5555555555555555ull);
}

uint64_t ReverseBits(uint64_t v) {
  v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
  v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
  v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
  return __builtin_bswap64(v);
}

// Writes the rowBytes bytes of row y of an s x s bitmap whose bits start at bits: the pixels
// in hi (then lo), the leftmost in bit 63 of hi.
inline void StoreRow(uint8_t* bits, int32_t s, int32_t rowBytes, int32_t y, uint64_t hi,
                     uint64_t lo) {
  uint8_t* r = bits + size_t(y) * size_t(rowBytes);
  if (rowBytes <= 8 && size_t(y) * size_t(rowBytes) + 8 <= size_t(rowBytes) * size_t(s) &&
      std::endian::native == std::endian::little) {
    // One store; the bytes past the row land on the next rows, which are written after.
    const uint64_t bytes = __builtin_bswap64(hi);
    std::memcpy(r, &bytes, 8);
  } else {
    for (int32_t k = 0; k < rowBytes; ++k)
      r[k] = uint8_t((k < 8 ? hi : lo) >> (56 - 8 * (k % 8)));
  }
}

// The square mask turned a quarter into to, and its inverse into inv (both s x s already), for
// sizes up to 128: the bits are turned as 64 x 64 blocks of words (transposed, then mirrored)
// instead of one by one. Every bit of from is read before the first is written, so to may be
// from itself.
void TurnSquareMask(const MonoBitmap& from, MonoBitmap& to, MonoBitmap& inv, int32_t angle) {
  const int32_t s = from.Width();
  const int32_t words = s <= 64 ? 1 : 2, rowBytes = from.RowBytes();
  const uint8_t* in = s > 0 ? from.Row(0) : nullptr;
  const size_t total = size_t(rowBytes) * size_t(s);
  // rows[w][i]: pixels 64 w .. 64 w + 63 of row i, the leftmost in bit 63; zero past the edges.
  uint64_t rows[2][128];
  for (int32_t w = 0; w < words; ++w)
    std::fill_n(rows[w] + s, 64 * words - s, uint64_t(0));
  const uint64_t rowKeep = rowBytes >= 8 ? ~uint64_t(0) : ~(~uint64_t(0) >> (8 * rowBytes));
  for (int32_t i = 0; i < s; ++i) {
    const uint8_t* r = in + size_t(i) * size_t(rowBytes);
    if (rowBytes <= 8 && size_t(i) * size_t(rowBytes) + 8 <= total &&
        std::endian::native == std::endian::little) {
      // One load; the bytes of the next rows that come with it are cleared.
      uint64_t v;
      std::memcpy(&v, r, 8);
      rows[0][i] = __builtin_bswap64(v) & rowKeep;
      continue;
    }
    for (int32_t w = 0; w < words; ++w) {
      const int32_t bytes = std::min(8, rowBytes - 8 * w);
      uint64_t v = 0;
      for (int32_t k = 0; k < bytes; ++k)
        v = v << 8 | r[8 * w + k];
      rows[w][i] = bytes > 0 ? v << (8 * (8 - bytes)) : 0;
    }
  }
  // Transposing the block matrix: block (bi, bj) goes to (bj, bi) and each block is transposed.
  uint64_t cols[2][128];
  if (words == 1) {
    Transpose64(rows[0]);
    std::memcpy(cols[0], rows[0], 64 * sizeof(uint64_t));
  } else {
    for (int32_t bi = 0; bi < words; ++bi)
      for (int32_t bj = 0; bj < words; ++bj) {
        uint64_t block[64];
        std::memcpy(block, &rows[bj][64 * bi], sizeof block);
        Transpose64(block);
        std::memcpy(&cols[bi][64 * bj], block, sizeof block);
      }
  }
  // The pixels of a row that lie inside the bitmap: the inverse keeps its padding bits clear.
  const uint64_t keepHi = s >= 64 ? ~uint64_t(0) : ~(~uint64_t(0) >> s);
  const uint64_t keepLo = s >= 128 ? ~uint64_t(0) : s <= 64 ? 0 : ~(~uint64_t(0) >> (s - 64));
  uint8_t* out = s > 0 ? to.Row(0) : nullptr;
  uint8_t* outInv = s > 0 ? inv.Row(0) : nullptr;
  // cols[.][c] now holds column c of the mask from the top. Counter-clockwise, the turned row y
  // is column s - 1 - y; clockwise it is column y read from the bottom up.
  const int32_t span = 64 * words;
  for (int32_t y = 0; y < s; ++y) {
    uint64_t hi, lo;
    if (angle == kTurnClockwise) {
      // Mirror the span bits, then move the s used bits to the top.
      uint64_t rhi = ReverseBits(words == 2 ? cols[1][y] : cols[0][y]);
      uint64_t rlo = words == 2 ? ReverseBits(cols[0][y]) : 0;
      const int32_t shift = span - s;
      if (shift == 0) {
        hi = rhi;
        lo = rlo;
      } else if (shift < 64) {
        hi = rhi << shift | rlo >> (64 - shift);
        lo = rlo << shift;
      } else {
        hi = rlo << (shift - 64);
        lo = 0;
      }
    } else {
      hi = cols[0][s - 1 - y];
      lo = words == 2 ? cols[1][s - 1 - y] : 0;
    }
    StoreRow(out, s, rowBytes, y, hi, lo);
    StoreRow(outInv, s, rowBytes, y, ~hi & keepHi, ~lo & keepLo);
  }
}

}  // namespace

void RotateMask(TPuzzle& piece, int32_t angle) {
  const int32_t s = piece.Mask.Width();
  if (piece.Mask.Height() == s && s <= 128) {
    // Square: every source pixel lies inside. The turn has the mask's own size, so it is
    // written over the mask, and the inverse over InvMask when that has the size too.
    if (piece.InvMask.Width() != s || piece.InvMask.Height() != s)
      piece.InvMask = MonoBitmap(s, s, false);
    TurnSquareMask(piece.Mask, piece.Mask, piece.InvMask, angle);
    return;
  }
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

void TurnCellPixels(const uint8_t* from, int32_t s, int32_t quarters, uint8_t* dst,
                    size_t dstStride) {
  // A turned row is a column of the copy, or a row of it backwards: walk it with a fixed step
  // instead of working out every source pixel.
  const ptrdiff_t rowStep = ptrdiff_t(s) * 3;
  for (int32_t y = 0; y < s; ++y) {
    uint8_t* row = dst + size_t(y) * dstStride;
    // The source of turned pixel (0, y) and the step to that of (1, y).
    ptrdiff_t at, step;
    if (quarters == 1) {  // from column s - 1 - y, downwards
      at = ptrdiff_t(s - 1 - y) * 3;
      step = rowStep;
    } else if (quarters == 3) {  // from column y, upwards
      at = ptrdiff_t(s - 1) * rowStep + ptrdiff_t(y) * 3;
      step = -rowStep;
    } else {  // from row s - 1 - y, backwards
      at = ptrdiff_t(s - 1 - y) * rowStep + ptrdiff_t(s - 1) * 3;
      step = -3;
    }
    // Four bytes at a time; the fourth is written over by the next pixel, so the last pixel of
    // the row, whose next byte belongs to another cell, takes three.
    int32_t x = 0;
    for (; x + 4 < s; x += 4, at += 4 * step) {
      std::memcpy(row + size_t(x) * 3, from + at, 4);
      std::memcpy(row + size_t(x) * 3 + 3, from + at + step, 4);
      std::memcpy(row + size_t(x) * 3 + 6, from + at + 2 * step, 4);
      std::memcpy(row + size_t(x) * 3 + 9, from + at + 3 * step, 4);
    }
    for (; x + 1 < s; ++x, at += step)
      std::memcpy(row + size_t(x) * 3, from + at, 4);
    if (s > 0) std::memcpy(row + size_t(s - 1) * 3, from + at, 3);
  }
}

void QuarterTurn(TPuzzle& piece, int32_t angle, Image24& pieceImage) {
  const int32_t s = piece.Rect.Height();
  const int32_t x0 = piece.Col * s, y0 = piece.Row * s;
  // Read from a copy of the cell so that no pixel is overwritten before it is read; cells of the
  // piece sizes in use fit on the stack.
  constexpr int32_t kStackCell = 96;
  // One spare byte at the end, so that every pixel can be read as four bytes.
  std::array<uint8_t, size_t(kStackCell) * kStackCell * 3 + 1> stackCell;
  std::vector<uint8_t> heapCell;
  uint8_t* cell = stackCell.data();
  if (s > kStackCell) {
    heapCell.resize(size_t(s) * size_t(s) * 3 + 1);
    cell = heapCell.data();
  }
  // The cell's rows lie a picture row apart, too far for the processor to fetch them ahead by
  // itself: ask for all of them first, so that they arrive together.
  for (int32_t y = 0; y < s; ++y)
    PrefetchBytes(pieceImage.Row(y0 + y) + size_t(x0) * 3, size_t(s) * 3);
  for (int32_t y = 0; y < s; ++y)
    std::memcpy(&cell[size_t(y) * size_t(s) * 3], pieceImage.Row(y0 + y) + size_t(x0) * 3,
                size_t(s) * 3);
  cell[size_t(s) * size_t(s) * 3] = 0;
  TurnCellPixels(cell, s, angle == kTurnClockwise ? 3 : 1, pieceImage.Row(y0) + size_t(x0) * 3,
                 pieceImage.Stride());
  RotateMask(piece, angle);
  if (angle == kTurnCounterClockwise)
    piece.Quarter = piece.Quarter == 3 ? 0 : uint8_t(piece.Quarter + 1);
  else
    piece.Quarter = piece.Quarter == 0 ? 3 : uint8_t(piece.Quarter - 1);
}

}  // namespace tessora
