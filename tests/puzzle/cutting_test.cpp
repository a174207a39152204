#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/cutting.h"
#include "puzzle/quarter_turn.h"

namespace tessora {
namespace {

class NoProgress : public CutProgress {
 public:
  void Step() override { ++steps; }
  int steps = 0;
};

// Noise over the whole byte range, so that bevels clamp at both ends somewhere; or, with a
// margin, over the bytes at least that far from either end.
Image24 NoisePicture(int32_t w, int32_t h, uint32_t seed, int32_t margin = 0) {
  Image24 image(w, h);
  Random rng;
  rng.Seed(seed);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w * 3; ++x)
      image.Row(y)[x] = uint8_t(margin + uint8_t(rng.Next() >> 7) % (256 - 2 * margin));
  return image;
}

// The plan for a picture of width x height in pieces of the size class: its grid and sizes.
CutPlan PlanFor(int32_t sizeIndex, int32_t width, int32_t height) {
  const PieceSizes sizes = SizeClassPieces(sizeIndex);
  CutPlan plan;
  plan.Grid = ComputeGridLayout(width, height, sizeIndex, sizes.CellSize, sizes.TabSize);
  plan.SizeIndex = sizeIndex;
  plan.CellSize = sizes.CellSize;
  plan.TabSize = sizes.TabSize;
  return plan;
}

// The plan for a 260 x 190 picture cut at scale, its pieces dealt over 400 x 300 logical pixels.
CutPlan ScaledPlanFor(int32_t sizeIndex, PixelScale scale, bool rotation) {
  CutPlan plan = PlanFor(sizeIndex, 260, 190);
  plan.Scale = scale;
  plan.RotationOn = rotation;
  plan.Spread = Point{400, 300};
  return plan;
}

// Cutting done the plain way, one piece at a time with the public piece operations: the piece
// image a crop of the picture grown to the grid, each cell copied from the picture, shaped where
// it lies, then turned where it lies as the draws say.
CutResult CutOnePieceAtATime(const Image24& picture, const CutPlan& plan, Random& rng) {
  const GridLayout& g = plan.Grid;
  const int32_t C = plan.CellSize, T = plan.TabSize, P = C - T;
  CutResult cut;
  cut.Pieces = std::make_unique<PieceList>();
  cut.PieceImage = CropTopLeft(picture, g.Cols * C, g.Rows * C);
  std::vector<bool> columnBottom(size_t(g.Cols), false);
  bool rowRight = false;
  int16_t made = 0;
  for (int32_t i = 0; i < g.Rows; ++i)
    for (int32_t j = 0; j < g.Cols; ++j) {
      const CellChoice* k = plan.Chosen ? &(*plan.Chosen)[size_t(i * g.Cols + j)] : nullptr;
      const int32_t x = k ? 0 : rng.Next() % plan.Spread.X;
      const int32_t y = k ? 0 : rng.Next() % plan.Spread.Y;
      for (int32_t r = 0; r < C; ++r)
        for (int32_t c = 0; c < C; ++c) {
          const int32_t sx = j * P - T + c, sy = i * P - T + r;
          if (sx >= 0 && sy >= 0 && sx < picture.Width() && sy < picture.Height())
            cut.PieceImage.SetPixel(j * C + c, i * C + r, picture.PixelAt(sx, sy));
        }
      EdgeProfiles edges;
      edges.Bottom = k ? k->BottomEdge : (rng.Next() & 1) != 0;
      edges.Right = k ? k->RightEdge : (rng.Next() & 1) != 0;
      edges.Top = i > 0 && !columnBottom[size_t(j)];
      edges.Left = j > 0 && !rowRight;
      rowRight = edges.Right;
      columnBottom[size_t(j)] = edges.Bottom;
      auto piece = MakePiece(j, i, g.Cols, g.Rows, C, T, Point{x, y}, edges);
      piece->Group = ++made;
      BuildShape(*piece, Rect{T, T, P, P}, cut.PieceImage, plan.SizeIndex, g.RightTrim,
                 g.BottomTrim, true);
      if (k) {
        for (int q = 0; q < k->Quarter; ++q)
          QuarterTurn(*piece, kTurnCounterClockwise, cut.PieceImage);
      } else if (plan.RotationOn) {
        switch (rng.Next() % 3) {
          case 0:
            QuarterTurn(*piece, kTurnCounterClockwise, cut.PieceImage);
            break;
          case 1:
            QuarterTurn(*piece, kTurnClockwise, cut.PieceImage);
            break;
          default:
            QuarterTurn(*piece, kTurnClockwise, cut.PieceImage);
            QuarterTurn(*piece, kTurnClockwise, cut.PieceImage);
            break;
        }
      }
      cut.Pieces->push_front(std::move(piece));
    }
  const int32_t gw = g.Cols * P - g.RightTrim, gh = g.Rows * P - g.BottomTrim;
  const Image24 covered = CropTopLeft(picture, gw, gh);
  cut.Thumbnail = StretchNearest(covered, gw / 2, gh / 2);
  cut.Ghost = covered;
  for (int32_t r = 0; r < gh; ++r)
    for (int32_t c = 0; c < gw * 3; ++c)
      cut.Ghost.Row(r)[c] = Fade(cut.Ghost.Row(r)[c]);
  return cut;
}

// Cutting in one pass gives, bit for bit, what cutting piece by piece gives: the piece image,
// every piece, the ghost and the thumbnail, and it takes the same random draws.
TEST(CutPieces, GivesWhatCuttingPieceByPieceGives) {
  struct Case {
    int32_t sizeIndex, width, height;
    bool rotation;
    bool chosen;
  } cases[] = {
      {1, 300, 250, true, false}, {2, 333, 217, true, false},  {3, 250, 310, true, false},
      {4, 400, 301, true, false}, {4, 400, 301, false, false}, {3, 181, 143, false, true},
      {1, 200, 200, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.sizeIndex << ", " << c.width << " x "
                                    << c.height << (c.chosen ? ", chosen" : ""));
    CutPlan plan = PlanFor(c.sizeIndex, c.width, c.height);
    plan.RotationOn = c.rotation;
    plan.Spread = Point{700, 500};
    std::vector<CellChoice> chosen;
    if (c.chosen) {
      // Every turn, from both profiles, and a count past a whole turn (five quarters are one).
      for (int32_t n = 0; n < plan.Grid.Cols * plan.Grid.Rows; ++n)
        chosen.push_back(CellChoice{n % 2 == 0, n % 3 == 0, uint8_t(n % 7 == 6 ? 5 : n % 4)});
      plan.Chosen = &chosen;
    }
    const Image24 picture =
        NoisePicture(plan.Grid.PictureWidth, plan.Grid.PictureHeight, uint32_t(c.width));

    Random rngA, rngB;
    rngA.Seed(7);
    rngB.Seed(7);
    NoProgress progress;
    std::optional<CutResult> got = CutPieces(picture, plan, rngA, progress);
    ASSERT_TRUE(got);
    const CutResult want = CutOnePieceAtATime(picture, plan, rngB);
    EXPECT_EQ(rngA.State(), rngB.State());
    EXPECT_EQ(progress.steps, plan.Grid.Cols * plan.Grid.Rows);
    EXPECT_TRUE(got->PieceImage == want.PieceImage);
    EXPECT_TRUE(got->Ghost == want.Ghost);
    EXPECT_TRUE(got->Thumbnail == want.Thumbnail);
    ASSERT_EQ(got->Pieces->size(), want.Pieces->size());
    auto a = got->Pieces->begin();
    for (auto b = want.Pieces->begin(); b != want.Pieces->end(); ++a, ++b) {
      const TPuzzle &p = **a, &q = **b;
      SCOPED_TRACE(testing::Message() << "piece " << q.Col << "," << q.Row);
      EXPECT_EQ(p.Rect, q.Rect);
      EXPECT_EQ(p.Home, q.Home);
      EXPECT_EQ(p.Group, q.Group);
      EXPECT_EQ(p.Quarter, q.Quarter);
      EXPECT_EQ(std::vector<bool>({p.TopEdge, p.LeftEdge, p.RightEdge, p.BottomEdge, p.AtTop,
                                   p.AtLeft, p.AtRight, p.AtBottom}),
                std::vector<bool>({q.TopEdge, q.LeftEdge, q.RightEdge, q.BottomEdge, q.AtTop,
                                   q.AtLeft, q.AtRight, q.AtBottom}));
      ASSERT_EQ(p.Mask, q.Mask) << p.Mask.ToText() << "\n" << q.Mask.ToText();
      ASSERT_EQ(p.InvMask, q.InvMask);
    }
  }
}

// A picture larger or smaller than the grid covers: the cells that look past its ends hold what
// its own top-left crop holds there (picture or black) wherever the piece does not whiten them,
// and the ghost and thumbnail are made of the picture grown with black to the pieces' extent.
TEST(CutPieces, PicturesNotTheGridsSizeMatchCuttingPieceByPiece) {
  CutPlan plan = PlanFor(4, 230, 170);
  plan.RotationOn = true;
  plan.Spread = Point{300, 300};
  for (const Point extra : {Point{0, 0}, Point{100, 7}, Point{3, 90}, Point{-9, 0}, Point{0, -9}}) {
    SCOPED_TRACE(testing::Message() << "extra " << extra.X << "," << extra.Y);
    const Image24 picture =
        NoisePicture(plan.Grid.PictureWidth + extra.X, plan.Grid.PictureHeight + extra.Y, 99);
    Random rngA, rngB;
    rngA.Seed(3);
    rngB.Seed(3);
    NoProgress progress;
    std::optional<CutResult> got = CutPieces(picture, plan, rngA, progress);
    ASSERT_TRUE(got);
    const CutResult want = CutOnePieceAtATime(picture, plan, rngB);
    EXPECT_TRUE(got->PieceImage == want.PieceImage);
    EXPECT_TRUE(got->Ghost == want.Ghost);
    EXPECT_TRUE(got->Thumbnail == want.Thumbnail);
  }
}

// A picture brought to the screen's size and cut without being made whole (a band of rows at a
// time, cells past its ends reading their own places alone) gives, bit for bit, the pieces, the
// piece image and the draws of cutting that picture made whole, at every scale, grown and
// shrunk, smoothly or by nearest pixels, seen larger or smaller than the grid covers; its ghost
// made a band at a time and its thumbnail are those made from the whole picture.
TEST(CutPieces, APictureNotMadeWholeCutsAsTheWholePicture) {
  struct Case {
    const char* name;
    int32_t quarters, sizeIndex;
    int32_t sourcePercent;  // the source's size against the picture's in device pixels
    Fit fit;
    Point extra;  // the picture seen against the grid's covered size, device pixels
  } cases[] = {
      {"ratio 2, doubled", 8, 3, 50, Fit::Smooth, {0, 0}},
      {"ratio 2, shrunk", 8, 4, 130, Fit::Smooth, {0, 0}},
      {"ratio 1.5, grown", 6, 2, 71, Fit::Smooth, {0, 0}},
      {"ratio 3, grown", 12, 1, 40, Fit::Smooth, {0, 0}},
      {"ratio 2, seen wider and lower", 8, 4, 45, Fit::Smooth, {37, -11}},
      {"ratio 2, seen narrower and higher", 8, 3, 55, Fit::Smooth, {-13, 23}},
      {"ratio 1.25, half-pixel tabs, grown", 5, 2, 80, Fit::Smooth, {0, 0}},
      {"ratio 1.75, half-pixel tabs, seen wider and lower", 7, 3, 57, Fit::Smooth, {9, -5}},
      {"ratio 1, grown by nearest pixels", 4, 4, 60, Fit::Nearest, {0, 0}},
      {"ratio 1, shrunk by nearest pixels", 4, 1, 170, Fit::Nearest, {5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelScale scale{c.quarters};
    ASSERT_EQ(DrawingScale(scale, c.sizeIndex), scale);
    const CutPlan plan = ScaledPlanFor(c.sizeIndex, scale, true);
    const int32_t w = scale.Of(plan.Grid.PictureWidth) + c.extra.X,
                  h = scale.Of(plan.Grid.PictureHeight) + c.extra.Y;
    const Image24 source = NoisePicture(w * c.sourcePercent / 100, h * c.sourcePercent / 100, 11);
    // The scaled picture is larger than the part seen.
    ScaledPicture picture(source, w + 3, h + 2, c.fit);
    picture.SetSeen(w, h);
    const Image24 whole = CropTopLeft(c.fit == Fit::Smooth ? ResampleSmooth(source, w + 3, h + 2)
                                                           : StretchNearest(source, w + 3, h + 2),
                                      w, h);
    Random rngA, rngB;
    rngA.Seed(5);
    rngB.Seed(5);
    NoProgress progress;
    std::optional<CutResult> got = CutPieces(picture, plan, rngA, progress);
    ASSERT_TRUE(got);
    std::optional<CutResult> want = CutPieces(whole, plan, rngB, progress);
    ASSERT_TRUE(want);
    EXPECT_EQ(rngA.State(), rngB.State());
    EXPECT_TRUE(got->PieceImage == want->PieceImage);
    ASSERT_EQ(got->Pieces->size(), want->Pieces->size());
    auto a = got->Pieces->begin();
    for (auto b = want->Pieces->begin(); b != want->Pieces->end(); ++a, ++b) {
      SCOPED_TRACE(testing::Message() << "piece " << (*b)->Col << "," << (*b)->Row);
      EXPECT_EQ((*a)->Rect, (*b)->Rect);
      EXPECT_EQ((*a)->Quarter, (*b)->Quarter);
      ASSERT_EQ((*a)->Mask, (*b)->Mask);
    }
    const Point extent = CutExtent(plan);
    EXPECT_TRUE(PickThumbnail(picture, extent) == want->Thumbnail);
    picture.Resize(extent.X, extent.Y);
    EXPECT_TRUE(MakeGhost(picture) == want->Ghost);
  }
}

// Laid together where their homes say, as in a solved puzzle, the pieces of a cut picture cover
// each of its device pixels once and show there the picture's own pixel, lightened or darkened
// by the bevel or as it is: no piece carries its part of the picture a pixel off, also where
// the tab is half a pixel more than whole and the pitch between cells alternates.
TEST(CutPieces, PiecesInPlaceShowThePictureWhereItLies) {
  struct Case {
    const char* name;
    int32_t quarters, sizeIndex;
  } cases[] = {
      {"ratio 1.25, size 2, half-pixel tabs", 5, 2},
      {"ratio 1.25, size 3, half-pixel tabs", 5, 3},
      {"ratio 1.75, size 2, half-pixel tabs", 7, 2},
      {"ratio 1.75, size 3, half-pixel tabs", 7, 3},
      {"ratio 1.5, size 2", 6, 2},
      {"ratio 2, size 3", 8, 3},
      {"ratio 1, size 2", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelScale scale{c.quarters};
    ASSERT_EQ(DrawingScale(scale, c.sizeIndex), scale);
    const CutPlan plan = ScaledPlanFor(c.sizeIndex, scale, false);
    const int32_t w = scale.Of(plan.Grid.PictureWidth), h = scale.Of(plan.Grid.PictureHeight);
    // Far enough from both ends of the byte range that a bevel never clamps.
    const Image24 picture = NoisePicture(w, h, uint32_t(c.quarters * 10 + c.sizeIndex), 50);
    Random rng;
    rng.Seed(3);
    NoProgress progress;
    const std::optional<CutResult> cut = CutPieces(picture, plan, rng, progress);
    ASSERT_TRUE(cut);
    const Point extent = CutExtent(plan);
    ASSERT_LE(extent.X, w);
    ASSERT_LE(extent.Y, h);
    const int32_t C = scale.Of(plan.CellSize);
    std::vector<int32_t> covered(size_t(extent.X) * size_t(extent.Y), 0);
    for (const auto& piece : *cut->Pieces) {
      SCOPED_TRACE(testing::Message() << "piece " << piece->Col << "," << piece->Row);
      ASSERT_EQ(piece->Quarter, 0);
      for (int32_t cy = 0; cy < C; ++cy)
        for (int32_t cx = 0; cx < C; ++cx) {
          const int32_t x = piece->Home.X + cx, y = piece->Home.Y + cy;
          if (piece->Mask.IsWhite(cx, cy) || x < 0 || y < 0 || x >= extent.X || y >= extent.Y)
            continue;
          ++covered[size_t(y) * size_t(extent.X) + size_t(x)];
          const uint8_t* shown =
              cut->PieceImage.Row(piece->Row * C + cy) + size_t(piece->Col * C + cx) * 3;
          const uint8_t* own = picture.Row(y) + size_t(x) * 3;
          const int32_t delta = int32_t(shown[0]) - own[0];
          ASSERT_TRUE((delta == 0 || delta == 50 || delta == -50) &&
                      int32_t(shown[1]) - own[1] == delta && int32_t(shown[2]) - own[2] == delta)
              << "device pixel " << x << "," << y << " (cell pixel " << cx << "," << cy << ")";
        }
    }
    for (int32_t y = 0; y < extent.Y; ++y)
      for (int32_t x = 0; x < extent.X; ++x)
        ASSERT_EQ(covered[size_t(y) * size_t(extent.X) + size_t(x)], 1)
            << "device pixel " << x << "," << y;
  }
}

// The thumbnail at ratios other than 1 is the source brought straight to half the picture's
// scaled size: a source at exactly that size gives its own pixels; past the picture seen it is
// black.
TEST(CutPieces, TheHalfThumbnailIsTheSourceAtHalfTheScaledSize) {
  const Image24 source = NoisePicture(50, 40, 3);
  ScaledPicture doubled(source, 100, 80, Fit::Smooth);
  doubled.SetSeen(97, 79);
  EXPECT_TRUE(HalfThumbnail(doubled, Point{96, 77}) == CropTopLeft(source, 48, 38));
  ScaledPicture grown(source, 75, 61, Fit::Smooth);
  grown.SetSeen(71, 61);
  EXPECT_TRUE(HalfThumbnail(grown, Point{74, 60}) ==
              CropTopLeft(CropTopLeft(ResampleSmooth(source, 37, 30), 36, 30), 37, 30));
}

// The grid of a cut as text, a row of cells per line: each cell its turn (quarters counter-
// clockwise), then 'r' or '-' for a knob or socket on its right and 'b' or '-' on its bottom,
// then where it was dealt.
std::string CutAsText(const CutResult& cut, int32_t cols, int32_t rows) {
  std::vector<const TPuzzle*> byCell(size_t(cols) * size_t(rows));
  for (const auto& p : *cut.Pieces)
    byCell[size_t(p->Row) * size_t(cols) + size_t(p->Col)] = p.get();
  std::string text;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      const TPuzzle& p = *byCell[size_t(r) * size_t(cols) + size_t(c)];
      text += (c ? " " : "") + std::to_string(p.Quarter) + (p.RightEdge ? 'r' : '-') +
              (p.BottomEdge ? 'b' : '-') + "@" + std::to_string(p.Rect.Left) + "," +
              std::to_string(p.Rect.Top);
    }
    text += "\n";
  }
  return text;
}

// This seed gives these profiles, turns and places: the draws and their order are fixed, so a
// puzzle dealt from a seed is the same puzzle in every version.
TEST(CutPieces, ASeedGivesTheseEdgesTurnsAndPlaces) {
  struct Case {
    const char* name;
    uint32_t seed;
    bool rotation;
    const char* grid;
  };
  const Case cases[] = {
      {"seed 1, turning", 1, true,
       "3--@346,278 3r-@358,32 1--@437,243 3-b@309,99\n"
       "3--@387,239 3rb@368,226 2rb@310,197 2r-@119,139\n"
       "3--@386,84 3-b@294,29 3--@399,223 1rb@353,41\n"},
      {"seed 2026, turning", 2026, true,
       "1--@496,243 1-b@37,61 2-b@381,286 3-b@381,56\n"
       "1rb@385,274 3r-@419,145 3-b@247,282 2rb@478,295\n"
       "1--@231,21 2rb@277,269 2rb@290,250 2rb@435,27\n"},
      {"seed 2026, upright", 2026, false,
       "0--@496,243 0rb@117,37 0-b@116,69 0rb@7,158\n"
       "0--@56,133 0rb@385,274 0-b@83,219 0-b@423,163\n"
       "0--@413,156 0rb@95,145 0--@231,21 0rb@98,177\n"},
  };
  CutPlan plan = PlanFor(4, 150, 110);
  plan.Spread = Point{500, 300};
  ASSERT_EQ(plan.Grid.Cols, 4);
  ASSERT_EQ(plan.Grid.Rows, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan.RotationOn = c.rotation;
    Random rng;
    rng.Seed(c.seed);
    NoProgress progress;
    const std::optional<CutResult> cut = CutPieces(
        NoisePicture(plan.Grid.PictureWidth, plan.Grid.PictureHeight, 3), plan, rng, progress);
    ASSERT_TRUE(cut);
    EXPECT_EQ(CutAsText(*cut, 4, 3), c.grid);
  }
}

}  // namespace
}  // namespace tessora
