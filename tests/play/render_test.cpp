#include "play/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "support/fake_platform.h"
#include "support/shown_window.h"

namespace tessora {
namespace {

constexpr int32_t kCell = 8;

// A piece in cell (1, 0) of a two-cell picture, with a mask that leaves its corners and a notch
// off the piece.
struct PieceFixture {
  Image24 image{2 * kCell, kCell};
  TPuzzle piece{5, 6, kCell, kCell};
  Surface scratch{96, 96, 0xFF777777};

  PieceFixture() {
    for (int32_t y = 0; y < kCell; ++y)
      for (int32_t x = 0; x < 2 * kCell; ++x)
        image.SetPixel(x, y, PixelFromBgr(uint8_t(10 + x), uint8_t(100 + y), uint8_t(x * y)));
    piece.Col = 1;
    piece.Mask = MonoBitmap(kCell, kCell, false);
    for (Point p : {Point{0, 0}, Point{7, 0}, Point{0, 7}, Point{7, 7}, Point{3, 0}, Point{4, 0}})
      piece.Mask.Set(p.X, p.Y, true);
    piece.InvMask.AssignInverse(piece.Mask);
  }
  bool OnPiece(int32_t x, int32_t y) const {
    return piece.Rect.Contains(Point{x, y}) &&
           !piece.Mask.IsWhite(x - piece.Rect.Left, y - piece.Rect.Top);
  }
  Pixel CellPixel(int32_t x, int32_t y) const {
    return image.PixelAt(kCell + x - piece.Rect.Left, y - piece.Rect.Top);
  }
};

Surface Background() {
  Surface s(24, 20);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 24; ++x)
      s.SetPixel(x, y, PixelFromBgr(uint8_t(x * 9), 50, uint8_t(y * 11)));
  return s;
}

TEST(DrawPiece, CopiesTheCellOnThePieceAndNothingElse) {
  PieceFixture f;
  const Surface before = Background();
  Surface dst = before;
  DrawPiece(f.piece, dst, f.scratch, f.image);
  for (int32_t y = 0; y < dst.Height(); ++y)
    for (int32_t x = 0; x < dst.Width(); ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(dst.PixelAt(x, y), f.OnPiece(x, y) ? f.CellPixel(x, y) : before.PixelAt(x, y));
    }
}

TEST(DrawPieceClipped, LimitsTheMaskedCopyToTheClip) {
  struct Case {
    const char* name;
    Rect clip;
  } cases[] = {
      {"misses the piece", Rect{0, 0, 5, 20}},
      {"holds the whole piece", Rect{0, 0, 24, 20}},
      {"cuts through it", Rect{7, 8, 11, 30}},
      {"one pixel", Rect{9, 9, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PieceFixture f;
    const Surface before = Background();
    Surface dst = before;
    DrawPieceClipped(f.piece, dst, c.clip, f.scratch, f.image);
    for (int32_t y = 0; y < dst.Height(); ++y)
      for (int32_t x = 0; x < dst.Width(); ++x) {
        bool drawn = f.OnPiece(x, y) && c.clip.Contains(Point{x, y});
        ASSERT_EQ(dst.PixelAt(x, y), drawn ? f.CellPixel(x, y) : before.PixelAt(x, y))
            << x << "," << y;
      }
  }
}

TEST(DrawShadow, BlackensTheShiftedSilhouetteOnly) {
  PieceFixture f;
  const Surface before = Background();
  Surface dst = before;
  DrawShadow(f.piece, dst);
  for (int32_t y = 0; y < dst.Height(); ++y)
    for (int32_t x = 0; x < dst.Width(); ++x)
      ASSERT_EQ(dst.PixelAt(x, y), f.OnPiece(x - 2, y - 2) ? kBlack : before.PixelAt(x, y))
          << x << "," << y;
}

struct BoardFixture {
  test::FakePlatform ui;
  Board b{ui};
  BoardFixture() {
    ui.clientWidth = 40;
    ui.clientHeight = 30;
    ui.statusBarHeight = 6;
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    SetBackColor(b, 0x00112233);
  }
};

TEST(FormPaint, BeforeAnyBufferShowsTheBackgroundColour) {
  BoardFixture f;
  FormPaint(f.b);
  EXPECT_EQ(f.b.Surfaces.Window, Surface(40, 30, PixelFromColor(0x00112233)));
}

TEST(RebuildBuffers, SizesTheBoardFromTheClientArea) {
  BoardFixture f;
  RebuildBuffers(f.b);
  EXPECT_EQ(f.b.BoardWidth, 41);
  EXPECT_EQ(f.b.BoardHeight, 24);
  ASSERT_NE(f.b.Surfaces.SceneDC, nullptr);
  EXPECT_EQ(f.b.Surfaces.SceneDC->Width(), 41);
  EXPECT_EQ(f.b.Surfaces.SceneDC->Height(), 30);
  EXPECT_GT(f.ui.invalidations, 0);
  // A hidden window keeps its buffers.
  f.ui.clientWidth = 60;
  FormResize(f.b, false);
  EXPECT_EQ(f.b.BoardWidth, 41);
  FormResize(f.b, true);
  EXPECT_EQ(f.b.BoardWidth, 61);
}

TEST(ComposeScene, GhostOnlyWhenSwitchedOnAndCentred) {
  BoardFixture f;
  RebuildBuffers(f.b);
  f.b.GhostImage = std::make_unique<Image24>(10, 4);
  for (int32_t x = 0; x < 10; ++x)
    for (int32_t y = 0; y < 4; ++y)
      f.b.GhostImage->SetPixel(x, y, 0xFFABCDEF);
  f.b.Options.GhostOn = false;
  ComposeScene(f.b);
  EXPECT_EQ(*f.b.Surfaces.SceneDC, *f.b.Surfaces.BackDC);
  EXPECT_EQ(f.b.Surfaces.SceneDC->PixelAt(20, 12), PixelFromColor(0x00112233));
  f.b.Options.GhostOn = true;
  ComposeScene(f.b);
  // Board 41 x 24: left (41 - 10) / 2 = 15, top (24 - 4) / 2 = 10.
  EXPECT_EQ(GhostRect(f.b), (Rect{15, 10, 25, 14}));
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 41; ++x)
      ASSERT_EQ(
          f.b.Surfaces.SceneDC->PixelAt(x, y),
          (Rect{15, 10, 25, 14}.Contains(Point{x, y}) ? 0xFFABCDEF : PixelFromColor(0x00112233)));
}

TEST(ComposeScene, GhostLargerThanTheBoardIsCutAtTheEdges) {
  BoardFixture f;
  RebuildBuffers(f.b);
  f.b.GhostImage = std::make_unique<Image24>(50, 40);
  f.b.GhostImage->SetPixel(4, 8, 0xFF010203);  // lands at (4 - 4, 8 - 8)
  ComposeScene(f.b);
  EXPECT_EQ(GhostRect(f.b).Left, -4);
  EXPECT_EQ(GhostRect(f.b).Top, -8);
  EXPECT_EQ(f.b.Surfaces.SceneDC->PixelAt(0, 0), 0xFF010203u);
}

TEST(ComposeScene, LaterPiecesLieOverEarlierOnes) {
  BoardFixture f;
  RebuildBuffers(f.b);
  f.b.PieceImage = std::make_unique<Image24>(2 * kCell, kCell);
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < 2 * kCell; ++x)
      f.b.PieceImage->SetPixel(x, y, x < kCell ? 0xFF0000FF : 0xFFFF0000);
  f.b.Pieces = std::make_unique<PieceList>();
  for (int16_t col : {0, 1}) {
    auto p = std::make_unique<TPuzzle>(10 + 3 * col, 10, kCell, kCell);
    p->Col = col;
    p->Home = Point{col, 0};
    p->Mask = MonoBitmap(kCell, kCell, false);
    p->Mask.Set(0, 0, true);  // the upper piece is transparent at (13, 10)
    p->InvMask.AssignInverse(p->Mask);
    f.b.Pieces->push_back(std::move(p));
  }
  ComposeScene(f.b);
  EXPECT_EQ(f.b.Surfaces.SceneDC->PixelAt(10, 12), 0xFF0000FFu);  // only the lower piece
  EXPECT_EQ(f.b.Surfaces.SceneDC->PixelAt(14, 12), 0xFFFF0000u);  // the upper piece wins
  EXPECT_EQ(f.b.Surfaces.SceneDC->PixelAt(13, 10), 0xFF0000FFu);  // seen through the upper one
  EXPECT_EQ(f.b.Surfaces.BackDC->PixelAt(14, 12), PixelFromColor(0x00112233));
}

// Drawing many pieces at once must give exactly what the raster steps of each piece give in
// turn: pieces overlapping one another and every edge, on a picture whose last cell is used.
// Random colours for every pixel of a picture, then random values (alpha bits included) for
// every pixel of a surface to draw over.
void FillRandomly(Image24& image, Surface& base, std::mt19937& rng) {
  auto next = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      image.SetPixel(x, y,
                     PixelFromBgr(uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256))));
  for (int32_t y = 0; y < base.Height(); ++y)
    for (int32_t x = 0; x < base.Width(); ++x)
      base.SetPixel(x, y, uint32_t(next(1 << 16)) << 16 | uint32_t(next(1 << 16)));
}

namespace layered {

constexpr int32_t kSize = 16;  // cells of a 4 x 3 picture

// The masked copy as four raster steps, and the shadow as one.
void RasterPiece(const TPuzzle& p, Surface& dst, Surface& scratch, const Image24& image) {
  const int32_t w = p.Rect.Width(), h = p.Rect.Height();
  dst.AndFrom(p.Rect.Left, p.Rect.Top, w, h, p.Mask, 0, 0);
  scratch.CopyFrom(0, 0, w, h, p.InvMask, 0, 0);
  scratch.AndFrom(0, 0, w, h, image, p.Col * w, p.Row * h);
  dst.OrFrom(p.Rect.Left, p.Rect.Top, w, h, scratch, 0, 0);
}
void RasterShadow(const TPuzzle& p, Surface& dst) {
  dst.AndFrom(p.Rect.Left + 2, p.Rect.Top + 2, p.Rect.Width(), p.Rect.Height(), p.Mask, 0, 0);
}

struct Case {
  const char* name;
  uint32_t seed;
  int32_t scratchSize;  // smaller than a cell: the raster steps clip
  bool bothWhite;       // some pixels white in both masks
};

struct Scene {
  Image24 image{4 * kSize, 3 * kSize};
  std::vector<std::unique_ptr<TPuzzle>> pieces;
  std::vector<const TPuzzle*> order;
  Surface base{70, 50};

  explicit Scene(const Case& c) {
    std::mt19937 rng(c.seed);
    auto next = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
    FillRandomly(image, base, rng);
    for (int i = 0; i < 14; ++i) {
      // Every cell, the picture's last one included, and places over every edge.
      auto p = std::make_unique<TPuzzle>(next(90) - 20, next(70) - 20, kSize, kSize);
      p->Col = int16_t(i % 4);
      p->Row = int16_t(i == 13 ? 2 : (i / 4) % 3);
      if (i == 13) p->Col = 3;
      p->Mask = MonoBitmap(kSize, kSize, true);
      // A body with a random rim: black (on the piece) in the middle, mixed near the edge.
      for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
          const bool inner = x >= 3 && x < kSize - 3 && y >= 3 && y < kSize - 3;
          p->Mask.Set(x, y, !inner && next(2) == 0);
        }
      p->InvMask.AssignInverse(p->Mask);
      if (c.bothWhite && i % 5 == 2)
        for (int32_t x = 0; x < kSize; ++x)
          if (p->Mask.IsWhite(x, 0)) p->InvMask.Set(x, 0, true);
      order.push_back(p.get());
      pieces.push_back(std::move(p));
    }
  }
};

const Case kCases[] = {
    {"pieces over pieces", 11, 96, false},
    {"another layout", 29, 96, false},
    {"pixels white in both masks", 11, 96, true},
    {"a scratch smaller than a cell", 47, 10, false},
};

TEST(DrawPieces, GivesWhatTheRasterStepsOfEachPieceGiveInTurn) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Scene s(c);
    Surface scratch(c.scratchSize, c.scratchSize), refScratch(c.scratchSize, c.scratchSize);
    Surface expected = s.base;
    for (const TPuzzle* p : s.order)
      RasterPiece(*p, expected, refScratch, s.image);
    Surface got = s.base;
    DrawPieces(s.order, got, scratch, s.image);
    for (int32_t y = 0; y < got.Height(); ++y)
      for (int32_t x = 0; x < got.Width(); ++x)
        ASSERT_EQ(got.PixelAt(x, y), expected.PixelAt(x, y)) << x << "," << y;
  }
}

TEST(DrawPiecesInRows, DrawsShadowsThenPiecesInItsRowsOnly) {
  struct Band {
    int32_t top, bottom;
  } bands[] = {{0, 50}, {-5, 7}, {7, 30}, {30, 80}, {12, 13}};
  for (const Case& c : kCases)
    for (const Band& band : bands) {
      SCOPED_TRACE(testing::Message() << c.name << ", rows " << band.top << " to " << band.bottom);
      Scene s(c);
      Surface scratch(c.scratchSize, c.scratchSize), refScratch(c.scratchSize, c.scratchSize);
      Surface all = s.base;
      for (const TPuzzle* p : s.order)
        RasterShadow(*p, all);
      for (const TPuzzle* p : s.order)
        RasterPiece(*p, all, refScratch, s.image);
      Surface got = s.base;
      RowCoverage coverage;
      const bool told = DrawPiecesInRows(s.order, got, band.top, band.bottom, kShadowOffset,
                                         scratch, s.image, &coverage);
      // Plain pieces are drawn in one pass, which tells what it did.
      if (!c.bothWhite && c.scratchSize >= kSize) EXPECT_TRUE(told);
      for (int32_t y = 0; y < got.Height(); ++y) {
        const bool inBand = y >= band.top && y < band.bottom;
        for (int32_t x = 0; x < got.Width(); ++x)
          ASSERT_EQ(got.PixelAt(x, y), (inBand ? all : s.base).PixelAt(x, y)) << x << "," << y;
      }
      if (!told) continue;
      // What the bits tell of each pixel holds for any pixel it held: drawn over the base's
      // inverse, a set pixel comes out the same, an ORed one ORed, any other one untouched.
      Surface inverse = s.base;
      for (int32_t y = 0; y < inverse.Height(); ++y)
        for (int32_t x = 0; x < inverse.Width(); ++x)
          inverse.SetPixel(x, y, ~s.base.PixelAt(x, y));
      Surface overInverse = inverse;
      DrawPiecesInRows(s.order, overInverse, band.top, band.bottom, kShadowOffset, scratch,
                       s.image);
      const int32_t top = std::max(band.top, 0), bottom = std::min(band.bottom, got.Height());
      for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < got.Width(); ++x) {
          const int32_t c0 = x - coverage.Left;
          bool set = false, ored = false;
          if (c0 >= 0 && c0 < 64 * coverage.Words) {
            const size_t at = size_t(y - top) * size_t(coverage.Words) + size_t(c0 / 64);
            const uint64_t bit = uint64_t(1) << (63 - c0 % 64);
            set = (coverage.Set[at] & bit) != 0;
            ored = (coverage.Ored[at] & bit) != 0;
          }
          SCOPED_TRACE(testing::Message() << x << "," << y);
          ASSERT_FALSE(set && ored);
          const Pixel a = got.PixelAt(x, y), b = overInverse.PixelAt(x, y);
          if (set) {
            ASSERT_EQ(a, b);
          } else if (ored) {
            // Over a pixel and over its inverse: what both share is the colour ORed in.
            const Pixel k = a & b;
            ASSERT_EQ(a, s.base.PixelAt(x, y) | k);
            ASSERT_EQ(b, inverse.PixelAt(x, y) | k);
          } else {
            ASSERT_EQ(a, s.base.PixelAt(x, y));
            ASSERT_EQ(b, inverse.PixelAt(x, y));
          }
        }
    }
}

}  // namespace layered

// Drawing band after band with the pieces made ready once must give, bit for bit, what the
// raster steps of each piece give in turn, and tell exactly which pixels it set and which it
// ORed: many pieces over one another, cells of two shapes (one of them turned) wider than a
// word of bits, over every edge of the surface, bands of every height cutting through
// them, and a picture whose last pixel some of them show.
namespace bands {

using layered::RasterPiece;
using layered::RasterShadow;

constexpr int32_t kLong = 72, kShort = 36;  // a cell is kLong x kShort, or turned kShort x kLong
constexpr int32_t kPicture = 144;           // a whole number of cells of either shape

struct Case {
  const char* name;
  uint32_t seed;
  int32_t pieces;
  bool shadows;
  int32_t bandRows;
  int32_t firstTop;  // the first band's top, at or above the surface's
  bool bothWhite;    // one piece has pixels white in both masks
};

struct Scene {
  Image24 image{kPicture, kPicture};
  std::vector<std::unique_ptr<TPuzzle>> pieces;
  std::vector<const TPuzzle*> order;
  Surface base{150, 110};

  explicit Scene(const Case& c) {
    std::mt19937 rng(c.seed);
    auto next = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
    FillRandomly(image, base, rng);
    // Over the left, top, right and bottom edges, then anywhere.
    const Point edges[] = {{-25, 30}, {40, -20}, {base.Width() - 20, 50}, {70, base.Height() - 9}};
    for (int32_t i = 0; i < c.pieces; ++i) {
      const bool turned = i % 3 == 1;
      const int32_t w = turned ? kShort : kLong, h = turned ? kLong : kShort;
      const Point at =
          i < 4 ? edges[i] : Point{next(base.Width() + w) - w, next(base.Height() + h) - h};
      auto p = std::make_unique<TPuzzle>(at.X, at.Y, w, h);
      // Every fifth piece shows the picture's last cell.
      const bool last = i % 5 == 2;
      p->Col = int16_t(last ? kPicture / w - 1 : next(kPicture / w));
      p->Row = int16_t(last ? kPicture / h - 1 : next(kPicture / h));
      p->Quarter = turned ? 1 : 0;
      // A body with a random rim: black (on the piece) in the middle, mixed near the edge.
      p->Mask = MonoBitmap(w, h, true);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          const bool inner = x >= 6 && x < w - 6 && y >= 6 && y < h - 6;
          p->Mask.Set(x, y, !inner && next(3) == 0);
        }
      p->InvMask.AssignInverse(p->Mask);
      // Every fourth piece has pixels black in both masks: black whatever the cell holds.
      if (i % 4 == 3)
        for (int32_t x = 0; x < w; x += 3)
          p->InvMask.Set(x, h / 2, false);
      if (c.bothWhite && i == c.pieces / 2)
        for (int32_t x = 0; x < w; ++x)
          if (p->Mask.IsWhite(x, 1)) p->InvMask.Set(x, 1, true);
      order.push_back(p.get());
      pieces.push_back(std::move(p));
    }
  }
};

const Case kCases[] = {
    {"bands of 32 rows, with shadows", 3, 40, true, kBandRows, 0, false},
    {"bands of 32 rows, no shadows", 5, 40, false, kBandRows, 0, false},
    {"bands of one row", 7, 25, true, 1, 0, false},
    {"bands of 7 rows from above the surface", 9, 40, true, 7, -3, false},
    {"one band taller than the surface", 13, 60, true, 500, -50, false},
    {"bands of 20 rows over a piece that can not be drawn in one pass", 17, 30, true, 20, -5, true},
};

Surface Inverse(const Surface& s) {
  Surface inverse = s;
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x)
      inverse.SetPixel(x, y, ~s.PixelAt(x, y));
  return inverse;
}

TEST(PieceRows, DrawsBandAfterBandWhatEachPieceDrawnInTurnGives) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Scene s(c);
    Surface refScratch(96, 96), scratch(96, 96);
    const Surface inverse = Inverse(s.base);
    // Shadows first, then the pieces, one after the other; over the base and over its inverse.
    Surface expected = s.base, expectedOverInverse = inverse;
    for (Surface* e : {&expected, &expectedOverInverse}) {
      if (c.shadows)
        for (const TPuzzle* p : s.order)
          RasterShadow(*p, *e);
      for (const TPuzzle* p : s.order)
        RasterPiece(*p, *e, refScratch, s.image);
    }
    // Piece by piece through the painter gives the same.
    Surface oneByOne = s.base;
    if (c.shadows)
      for (const TPuzzle* p : s.order)
        DrawShadow(*p, oneByOne);
    for (const TPuzzle* p : s.order)
      DrawPieceClipped(*p, oneByOne, oneByOne.Bounds(), scratch, s.image);
    ASSERT_TRUE(oneByOne == expected);

    Surface got = s.base, gotOverInverse = inverse;
    PieceRows rows(s.order, c.shadows ? kShadowOffset : 0, scratch, s.image);
    const int32_t height = got.Height(), width = got.Width();
    for (int32_t top = c.firstTop; top < height; top += c.bandRows) {
      const int32_t bottom = top + c.bandRows;
      SCOPED_TRACE(testing::Message() << "rows " << top << " to " << bottom);
      RowCoverage coverage;
      const bool told = rows.Draw(got, top, bottom, &coverage);
      rows.Draw(gotOverInverse, top, bottom);
      if (!c.bothWhite) EXPECT_TRUE(told);
      if (!told) {
        EXPECT_TRUE(coverage.Set.empty() && coverage.Ored.empty());
        continue;
      }
      // Over a pixel and over its inverse: a pixel set comes out the same; one with black ORed
      // in, or left, does not, and is left only where both are as they were.
      for (int32_t y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int32_t x = 0; x < width; ++x) {
          const Pixel a = expected.PixelAt(x, y), b = expectedOverInverse.PixelAt(x, y);
          const bool wantSet = a == b;
          const bool wantOred =
              !wantSet && (a != s.base.PixelAt(x, y) || b != inverse.PixelAt(x, y));
          bool set = false, ored = false;
          const int32_t column = x - coverage.Left;
          if (column >= 0 && column < 64 * coverage.Words) {
            const size_t at =
                size_t(y - std::max(top, 0)) * size_t(coverage.Words) + size_t(column / 64);
            const uint64_t bit = uint64_t(1) << (63 - column % 64);
            set = (coverage.Set[at] & bit) != 0;
            ored = (coverage.Ored[at] & bit) != 0;
          }
          ASSERT_EQ(set, wantSet) << x << "," << y;
          ASSERT_EQ(ored, wantOred) << x << "," << y;
        }
    }
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(got.PixelAt(x, y), expected.PixelAt(x, y)) << x << "," << y;
        ASSERT_EQ(gotOverInverse.PixelAt(x, y), expectedOverInverse.PixelAt(x, y)) << x << "," << y;
      }
  }
}

}  // namespace bands

// The parts the window is sent in, and the board whose window they show.
std::vector<ShownPart> PartsOf(const Board& b, const Rect& r, Surface& band) {
  std::vector<ShownPart> parts;
  ForEachShownPart(b, r, band, [&](const ShownPart& part) { parts.push_back(part); });
  return parts;
}

TEST(ForEachShownPart, WithoutAKeptWindowSurfaceTheSceneGoesStraightToTheScreen) {
  BoardFixture f;
  f.b.Surfaces.KeepWindow = false;
  RebuildBuffers(f.b);
  FormPaint(f.b);
  EXPECT_EQ(f.b.Surfaces.Window.Width() * f.b.Surfaces.Window.Height(), 0) << "no window surface";
  EXPECT_EQ(f.b.Surfaces.WindowBounds(), (Rect{0, 0, 40, 30}));
  Surface band;
  // Clipped to the window (the scene is a column wider); one part, no copy.
  const std::vector<ShownPart> parts = PartsOf(f.b, Rect{-5, 3, 100, 21}, band);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Pixels, f.b.Surfaces.SceneDC.get());
  EXPECT_EQ(parts[0].From, (Point{0, 3}));
  EXPECT_EQ(parts[0].To, (Rect{0, 3, 40, 21}));
  EXPECT_TRUE(PartsOf(f.b, Rect{40, 0, 60, 30}, band).empty()) << "right of the window";
}

TEST(ForEachShownPart, RowsWithSomethingLaidOverTheSceneAreComposedAFewAtATime) {
  // A taller window, so that the rows fall into several bands.
  BoardFixture kept, sent;
  const int32_t rows = ShownBandRows(40);
  for (BoardFixture* f : {&kept, &sent}) {
    f->ui.clientHeight = 3 * rows + 10;
    f->b.Surfaces.KeepWindow = f == &kept;
    RebuildBuffers(f->b);
    FormPaint(f->b);
    // The background layer drawn on where a drag would lay the group, and shown there.
    Surface& back = f->b.Surfaces.Back();
    back.Fill(back.Bounds(), 0xFF0000FFu);
    back.Fill(Rect{5, rows + 2, 20, rows + 9}, 0xFF00FF00u);
    CopyToWindow(f->b, back, Rect{0, rows, 30, rows + 12});
  }
  Surface band;
  const Rect all{0, 0, 40, 3 * rows + 10};
  const std::vector<ShownPart> parts = PartsOf(sent.b, all, band);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].Pixels, sent.b.Surfaces.SceneDC.get()) << "the rows above, straight";
  EXPECT_EQ(parts[0].To, (Rect{0, 0, 40, rows}));
  EXPECT_EQ(parts[1].Pixels, &band) << "the band with the drag's pixels, composed";
  EXPECT_EQ(parts[1].To, (Rect{0, rows, 40, 2 * rows}));
  EXPECT_EQ(parts[2].Pixels, sent.b.Surfaces.SceneDC.get()) << "the rows below, straight";
  EXPECT_TRUE(test::ShownWindow(sent.b, all) == kept.b.Surfaces.Window);
  EXPECT_EQ(test::ShownWindow(sent.b, all).PixelAt(10, rows + 5), 0xFF00FF00u);
  // A full repaint shows the scene alone again.
  FormPaint(sent.b);
  EXPECT_EQ(PartsOf(sent.b, all, band).size(), 1u);
  EXPECT_EQ(test::ShownWindow(sent.b, all).PixelAt(10, rows + 5), PixelFromColor(0x00112233));
}

TEST(ForEachShownPart, ShowsWhatAKeptWindowSurfaceShowsAtItsEdges) {
  struct Case {
    const char* name;
    void (*change)(BoardFixture& f);
  } cases[] = {
      {"no scene yet: the background colour", [](BoardFixture&) {}},
      {"the scene", [](BoardFixture& f) { RebuildBuffers(f.b); }},
      {"a client area grown while hidden: black beyond the scene",
       [](BoardFixture& f) {
         RebuildBuffers(f.b);
         f.ui.clientWidth = 52;
         f.ui.clientHeight = 41;
         FormResize(f.b, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture kept, sent;
    sent.b.Surfaces.KeepWindow = false;
    for (BoardFixture* f : {&kept, &sent}) {
      c.change(*f);
      FormPaint(f->b);
    }
    ASSERT_EQ(sent.b.Surfaces.WindowBounds(), kept.b.Surfaces.Window.Bounds());
    const Rect all = kept.b.Surfaces.Window.Bounds();
    EXPECT_TRUE(test::ShownWindow(sent.b, all) == kept.b.Surfaces.Window);
    EXPECT_TRUE(test::ShownWindow(kept.b, all) == kept.b.Surfaces.Window);
  }
}

}  // namespace
}  // namespace tessora
