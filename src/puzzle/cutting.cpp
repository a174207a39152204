#include "puzzle/cutting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "platform/prefetch.h"
#include "puzzle/quarter_turn.h"
#include "puzzle/scaled_edges.h"

namespace tessora {

namespace {

// Fills an upright cell (cellSize square, rows cellSize * 3 bytes apart) with what it holds
// before it is baked: the picture (W x H) seen through the cell at (sx, sy) of the picture; where
// the cell looks past the picture, the pixel of the piece image's own place (ix, iy) in the
// picture, and black past that too (the piece image is the picture's top-left, black where it
// ends). at(y, x) and own(y, x) give the picture's row y from column x: the first for the rows
// the cell sees, the second for those of its own place.
template <typename PixelsAt, typename OwnAt>
void FillCell(int32_t W, int32_t H, PixelsAt at, OwnAt own, int32_t sx, int32_t sy, int32_t ix,
              int32_t iy, int32_t cellSize, uint8_t* cell) {
  const size_t rowBytes = size_t(cellSize) * 3;
  // The columns that see the picture at (sx, sy).
  const int32_t xa = std::clamp(-sx, 0, cellSize), xb = std::clamp(W - sx, xa, cellSize);
  for (int32_t y = 0; y < cellSize; ++y) {
    uint8_t* d = cell + size_t(y) * rowBytes;
    if (sy + y >= 0 && sy + y < H && xa < xb) {
      std::memcpy(d + size_t(xa) * 3, at(sy + y, sx + xa), size_t(xb - xa) * 3);
      if (xa == 0 && xb == cellSize) continue;
      // The columns before xa, then those from xb.
      auto ownPart = [&](int32_t a, int32_t b) {
        const int32_t inside =
            iy + y < H ? std::clamp(W - ix - a, 0, b - a) : 0;  // columns the picture has
        if (inside > 0) std::memcpy(d + size_t(a) * 3, own(iy + y, ix + a), size_t(inside) * 3);
        std::memset(d + size_t(a + inside) * 3, 0, size_t(b - a - inside) * 3);
      };
      ownPart(0, xa);
      ownPart(xb, cellSize);
      continue;
    }
    const int32_t inside = iy + y < H ? std::clamp(W - ix, 0, cellSize) : 0;
    if (inside > 0) std::memcpy(d, own(iy + y, ix), size_t(inside) * 3);
    std::memset(d + size_t(inside) * 3, 0, size_t(cellSize - inside) * 3);
  }
}

// The picture's rows that cells read, when it is not held whole: each row of cells reads one
// band of rows, made once for all its cells, and a cell that looks past the picture reads the
// part of its own place it needs, made for it alone.
class PictureBands {
 public:
  PictureBands(const ScaledPicture& picture, int32_t cellSize)
      : picture_(picture), stride_(size_t(std::max(picture.Width(), 0)) * 3) {
    band_.resize(stride_ * size_t(std::max(cellSize, 0)));
    own_.resize(size_t(std::max(cellSize, 0)) * size_t(std::max(cellSize, 0)) * 3);
  }

  // Rows [top, top + rows) of the picture (inside it, rows at most the cell size).
  void ReadBand(int32_t top, int32_t rows) {
    top_ = top;
    if (rows > 0) picture_.Read(0, top, picture_.Width(), rows, band_.data(), stride_);
  }
  [[nodiscard]] const uint8_t* At(int32_t y, int32_t x) const {
    return band_.data() + size_t(y - top_) * stride_ + size_t(x) * 3;
  }
  // The part x0 .. x1 - 1 of rows y0 .. y1 - 1 (inside the picture; no larger than a cell).
  void ReadOwn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ownX_ = x0;
    ownY_ = y0;
    ownStride_ = size_t(std::max(x1 - x0, 0)) * 3;
    picture_.Read(x0, y0, x1 - x0, y1 - y0, own_.data(), ownStride_);
  }
  [[nodiscard]] const uint8_t* Own(int32_t y, int32_t x) const {
    return own_.data() + size_t(y - ownY_) * ownStride_ + size_t(x - ownX_) * 3;
  }

 private:
  const ScaledPicture& picture_;
  size_t stride_;
  std::vector<uint8_t> band_, own_;
  int32_t top_ = 0, ownX_ = 0, ownY_ = 0;
  size_t ownStride_ = 0;
};

// The shapes made so far in one cutting, by where the cell's logical start lies in its first
// device pixel (its layout: one of four, and only the first where the tab is whole pixels), border
// sides and side profiles: a grid has only a few dozen different pieces, so each is made once,
// and each of its turned masks too.
class ShapeCache {
 public:
  ShapeCache(int32_t sizeIndex, int32_t rightTrim, int32_t bottomTrim, int32_t rim)
      : sizeIndex_(sizeIndex), rightTrim_(rightTrim), bottomTrim_(bottomTrim), rim_(rim) {}

  // The shape of piece (upright) in a cell of layout layout, whose body is body, cut with edges;
  // throws as MakePieceShape does.
  const PieceShape& Shape(const TPuzzle& piece, int32_t layout, const Rect& body,
                          const EdgeSet* edges) {
    Entry& e = EntryOf(piece, layout);
    if (!e.Made) {
      e.Upright =
          MakePieceShape(piece, body, sizeIndex_, rightTrim_, bottomTrim_, true, edges, rim_);
      e.Made = true;
    }
    return e.Upright;
  }
  // Gives piece the masks of its shape turned quarters counter-clockwise; Shape(piece) first.
  void TakeMasks(TPuzzle& piece, int32_t layout, int32_t quarters) {
    Entry& e = EntryOf(piece, layout);
    if (quarters == 0) {
      piece.Mask = e.Upright.Mask;
      piece.InvMask = e.Upright.InvMask;
      return;
    }
    Turned& t = e.Turns[size_t(quarters - 1)];
    if (!t.Made) {
      // Turns are exact: one clockwise turn gives what three counter-clockwise ones give.
      TPuzzle turned(0, 0, 0, 0);
      turned.Mask = e.Upright.Mask;
      if (quarters == 3)
        RotateMask(turned, kTurnClockwise);
      else
        for (int32_t q = 0; q < quarters; ++q)
          RotateMask(turned, kTurnCounterClockwise);
      t.Mask = std::move(turned.Mask);
      t.InvMask = std::move(turned.InvMask);
      t.Made = true;
    }
    piece.Mask = t.Mask;
    piece.InvMask = t.InvMask;
  }

 private:
  struct Turned {
    bool Made = false;
    MonoBitmap Mask, InvMask;
  };
  struct Entry {
    bool Made = false;
    PieceShape Upright;
    std::array<Turned, 3> Turns;
  };
  using Entries = std::array<Entry, 256>;
  Entry& EntryOf(const TPuzzle& p, int32_t layout) {
    // A border side has no profile: it is left out of the key.
    const unsigned key = (p.AtTop     ? 1u
                          : p.TopEdge ? 2u
                                      : 0u) |
                         (p.AtLeft     ? 1u
                          : p.LeftEdge ? 2u
                                       : 0u)
                             << 2 |
                         (p.AtRight     ? 1u
                          : p.RightEdge ? 2u
                                        : 0u)
                             << 4 |
                         (p.AtBottom     ? 1u
                          : p.BottomEdge ? 2u
                                         : 0u)
                             << 6;
    std::unique_ptr<Entries>& entries = entries_[size_t(layout)];
    if (!entries) entries = std::make_unique<Entries>();
    return (*entries)[key];
  }

  int32_t sizeIndex_, rightTrim_, bottomTrim_;
  int32_t rim_;
  std::array<std::unique_ptr<Entries>, 4> entries_;
};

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

// to[i] = Fade(from[i]); to may be from, or lie before it.
void FadeBytes(uint8_t* to, const uint8_t* from, size_t bytes) {
  if (to == from) {
    for (size_t i = 0; i < bytes; ++i)
      to[i] = FadeFast(to[i]);
    return;
  }
  for (size_t i = 0; i < bytes; ++i)
    to[i] = FadeFast(from[i]);
}

}  // namespace

Point CutExtent(const CutPlan& plan) {
  const GridLayout& g = plan.Grid;
  return Point{plan.Scale.Of(g.Cols * (plan.CellSize - plan.TabSize) - g.RightTrim),
               plan.Scale.Of(g.Rows * (plan.CellSize - plan.TabSize) - g.BottomTrim)};
}

std::optional<CutResult> CutPieces(const ScaledPicture& picture, const CutPlan& plan, Random& rng,
                                   CutProgress& progress) {
  const GridLayout& g = plan.Grid;
  const std::vector<CellChoice>* chosen =
      plan.Chosen && plan.Chosen->size() == size_t(g.Cols) * size_t(g.Rows) ? plan.Chosen : nullptr;
  CutResult cut;
  cut.Pieces = std::make_unique<PieceList>();
  std::vector<bool> columnBottom(size_t(std::max(g.Cols, 0)), false);
  bool rowRight = false;
  int32_t made = 0;

  // Everything below is in device pixels but the random top-lefts.
  const PixelScale scale = plan.Scale;
  const int32_t C = scale.Of(plan.CellSize);
  // Where the cells of each column and row lie; where the tab is half a pixel more than whole,
  // the pitch from cell to cell is not the same everywhere.
  std::vector<CellSpan> columns, rows;
  for (int32_t j = 0; j <= g.Cols; ++j)
    columns.push_back(CellSpanAt(j, plan.CellSize, plan.TabSize, scale));
  for (int32_t i = 0; i <= g.Rows; ++i)
    rows.push_back(CellSpanAt(i, plan.CellSize, plan.TabSize, scale));
  // The pieces' extent, and the trims of the last column's and row's cells that give it.
  const Point extent = CutExtent(plan);
  const int32_t rightTrim = columns[size_t(std::max(g.Cols - 1, 0))].Start + C - extent.X;
  const int32_t bottomTrim = rows[size_t(std::max(g.Rows - 1, 0))].Start + C - extent.Y;
  const int32_t W = picture.Width(), H = picture.Height();
  // A picture held whole is read where it lies; any other a band of rows at a time.
  const bool whole = picture.IsSource();
  std::optional<PictureBands> bands;
  if (!whole) bands.emplace(picture, C);
  // Edges at another scale than the stored drawings are drawn for this cutting, one set for each
  // layout of a cell that occurs.
  std::array<std::optional<EdgeSet>, 4> scaledEdges;
  // Every cell of the piece image is written once, below: made up in a cell of its own (the
  // picture through the cell, baked with its piece's shape) and written there turned.
  cut.PieceImage = Image24::Unwritten(g.Cols * C, g.Rows * C);
  // One spare byte after the pixels: the turn reads every pixel as four bytes.
  std::vector<uint8_t> cell(size_t(std::max(C, 0)) * size_t(std::max(C, 0)) * 3 + 1, 0);
  const auto shapes =
      std::make_unique<ShapeCache>(plan.SizeIndex, rightTrim, bottomTrim, BevelDepth(scale));

  for (int32_t i = 0; i < g.Rows; ++i) {
    // The rows the cells of this row see.
    const CellSpan& row = rows[size_t(i)];
    const int32_t top = std::clamp(row.Start, 0, H);
    if (bands) bands->ReadBand(top, std::clamp(row.Start + C, top, H) - top);
    for (int32_t j = 0; j < g.Cols; ++j) {
      progress.Step();
      const CellChoice* k = chosen ? &(*chosen)[size_t(i) * size_t(g.Cols) + size_t(j)] : nullptr;
      // A chosen piece takes its place once all are made.
      const int32_t x = k ? 0 : scale.Of(rng.Next() % plan.Spread.X);
      const int32_t y = k ? 0 : scale.Of(rng.Next() % plan.Spread.Y);

      EdgeProfiles edges;
      edges.Bottom = k ? k->BottomEdge : (rng.Next() & 1) != 0;
      edges.Right = k ? k->RightEdge : (rng.Next() & 1) != 0;
      edges.Top = i > 0 && !columnBottom[size_t(j)];
      edges.Left = j > 0 && !rowRight;
      rowRight = edges.Right;
      columnBottom[size_t(j)] = edges.Bottom;
      const CellSpan& column = columns[size_t(j)];
      std::unique_ptr<TPuzzle> piece =
          MakePiece(j, i, g.Cols, g.Rows, C, scale.Of(plan.TabSize), Point{x, y}, edges);
      // The cell's own place: where the tab is whole pixels the one MakePiece gives.
      piece->Home = Point{column.Start, row.Start};
      piece->Group = int16_t(++made);

      const int32_t layout = column.HalfOffset + 2 * row.HalfOffset;
      const PieceShape* shape = nullptr;
      try {
        if (!scale.IsOne() && !scaledEdges[size_t(layout)])
          scaledEdges[size_t(layout)].emplace(
              MakeScaledEdges(plan.SizeIndex, plan.CellSize, plan.TabSize, scale, BevelDepth(scale),
                              Point{column.HalfOffset, row.HalfOffset}));
        const Rect body{column.BodyBegin, row.BodyBegin, column.BodyEnd, row.BodyEnd};
        shape =
            &shapes->Shape(*piece, layout, body,
                           scaledEdges[size_t(layout)] ? &*scaledEdges[size_t(layout)] : nullptr);
      } catch (const std::exception&) {
        return std::nullopt;
      }
      // This cell's place in the piece image is written once the cell is made up, and the
      // picture under the next cell is read then: both are asked for now, so that they arrive
      // while this cell is made up.
      uint8_t* to = cut.PieceImage.Row(i * C) + size_t(j) * size_t(C) * 3;
      PrefetchRows<true>(to, C, cut.PieceImage.Stride(), size_t(C) * 3);
      const int32_t sx = column.Start, sy = row.Start, ix = j * C, iy = i * C;
      if (whole) {
        const Image24& p = picture.Source();
        if (const int32_t nx = columns[size_t(j) + 1].Start, ny = std::max(row.Start, 0);
            j + 1 < g.Cols && nx >= 0 && nx + C <= W && ny < H)
          PrefetchRows(p.Row(ny) + size_t(nx) * 3, std::min(C, H - ny), p.Stride(), size_t(C) * 3);
        const auto at = [&](int32_t yy, int32_t xx) { return p.Row(yy) + size_t(xx) * 3; };
        FillCell(W, H, at, at, sx, sy, ix, iy, C, cell.data());
      } else {
        // A cell that looks past the picture reads the columns of its own place it needs:
        // all of them where it sees no picture row, else those beside the picture.
        if (sx < 0 || sy < 0 || sx + C > W || sy + C > H) {
          const int32_t xa = std::clamp(-sx, 0, C), xb = std::clamp(W - sx, xa, C);
          const bool rowsPast = sy < 0 || sy + C > H || xa == xb;
          const int32_t lo = rowsPast || xa > 0 ? 0 : xb, hi = rowsPast || xb < C ? C : xa;
          const int32_t x0 = std::min(ix + lo, W), x1 = std::clamp(ix + hi, x0, W);
          const int32_t y0 = std::min(iy, H), y1 = std::clamp(iy + C, y0, H);
          bands->ReadOwn(x0, y0, x1, y1);
        }
        FillCell(
            W, H, [&](int32_t yy, int32_t xx) { return bands->At(yy, xx); },
            [&](int32_t yy, int32_t xx) { return bands->Own(yy, xx); }, sx, sy, ix, iy, C,
            cell.data());
      }
      BakeShape(*shape, cell.data(), size_t(C) * 3);

      // Counter-clockwise quarter turns: a kept piece's own, or a random draw.
      int32_t quarters = 0;
      if (k)
        quarters = k->Quarter & 3;
      else if (plan.RotationOn)
        switch (rng.Next() % 3) {
          case 0:
            quarters = 1;
            break;
          case 1:
            quarters = 3;
            break;
          default:
            quarters = 2;
            break;
        }
      if (quarters == 0)
        for (int32_t r = 0; r < C; ++r)
          std::memcpy(to + size_t(r) * cut.PieceImage.Stride(), &cell[size_t(r) * size_t(C) * 3],
                      size_t(C) * 3);
      else
        TurnCellPixels(cell.data(), C, quarters, to, cut.PieceImage.Stride());
      shapes->TakeMasks(*piece, layout, quarters);
      piece->Quarter = uint8_t(quarters);
      cut.Pieces->push_front(std::move(piece));
    }
  }

  return cut;
}

Image24 PickThumbnail(const ScaledPicture& picture, Point extent) {
  const int32_t w = extent.X / 2, h = extent.Y / 2;
  Image24 out = Image24::Unwritten(w, h);
  if (out.IsEmpty()) return out;
  // Each pixel the picture's at (x * extent.X / w, y * extent.Y / h), as StretchNearest picks.
  std::vector<uint8_t> row(size_t(extent.X) * 3);
  for (int32_t y = 0; y < h; ++y) {
    const int32_t sy = int32_t(int64_t(y) * extent.Y / h);
    // A picture held whole is picked from where it lies, where its row reaches the extent.
    const uint8_t* last = picture.SourcePixels(extent.X - 1, sy);
    const uint8_t* from = last ? last - size_t(extent.X - 1) * 3 : nullptr;
    if (!from) {
      picture.Read(0, sy, extent.X, 1, row.data(), row.size());
      from = row.data();
    }
    uint8_t* d = out.Row(y);
    for (int32_t x = 0; x < w; ++x)
      std::memcpy(d + size_t(x) * 3, from + size_t(int64_t(x) * extent.X / w) * 3, 3);
  }
  return out;
}

Image24 HalfThumbnail(const ScaledPicture& picture, Point extent) {
  Image24 out = Image24::Unwritten(extent.X / 2, extent.Y / 2);
  if (out.IsEmpty()) return out;
  ReadScaled(picture.Source(), picture.ScaledWidth() / 2, picture.ScaledHeight() / 2, Fit::Smooth,
             (picture.Width() + 1) / 2, (picture.Height() + 1) / 2, 0, 0, out.Width(), out.Height(),
             out.Data(), out.Stride());
  return out;
}

Image24 FadeIntoGhost(Image24 picture, Point extent) {
  // The picture's own memory becomes the ghost, cut to the pieces' extent (grown with black
  // where the picture is smaller) and faded on the way: no copy, no second picture-sized buffer.
  if (extent.X > picture.Width() || extent.Y > picture.Height())
    picture.SetSize(extent.X, extent.Y);
  picture.ShrinkRows(extent.X, extent.Y, [](uint8_t* to, const uint8_t* from, size_t bytes) {
    FadeBytes(to, from, bytes);
  });
  return picture;
}

Image24 MakeGhost(const ScaledPicture& picture) {
  return picture.Make([](uint8_t* bytes, size_t count) { FadeBytes(bytes, bytes, count); });
}

std::optional<CutResult> CutPieces(Image24 picture, const CutPlan& plan, Random& rng,
                                   CutProgress& progress) {
  ScaledPicture held(std::move(picture));
  std::optional<CutResult> cut = CutPieces(held, plan, rng, progress);
  if (!cut) return cut;
  const Point extent = CutExtent(plan);
  cut->Thumbnail = PickThumbnail(held, extent);
  cut->Ghost = FadeIntoGhost(held.TakeSource(), extent);
  return cut;
}

}  // namespace tessora
