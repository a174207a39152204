#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/random.h"
#include "puzzle/edge_resources.h"
#include "puzzle/puzzle.h"
#include "puzzle/scaled_edges.h"

namespace tessora {
namespace {

constexpr PixelScale kScales[] = {PixelScale{6}, PixelScale{8}, PixelScale{12}};

EdgeSet ScaledEdges(int32_t sizeIndex, PixelScale scale) {
  const PieceSizes sizes = SizeClassPieces(sizeIndex);
  return MakeScaledEdges(sizeIndex, sizes.CellSize, sizes.TabSize, scale, BevelDepth(scale));
}

// Drawn at a scale of 1, the curves give the stored drawings pixel for pixel: the scaled ones
// come from the same outline.
TEST(ScaledEdges, AtScaleOneTheyAreTheStoredDrawings) {
  for (int32_t s = 1; s <= 4; ++s) {
    const PieceSizes sizes = SizeClassPieces(s);
    const EdgeSet set = MakeScaledEdges(s, sizes.CellSize, sizes.TabSize, PixelScale{4}, 1);
    for (int k = 1; k <= 8; ++k) {
      SCOPED_TRACE(testing::Message() << "size " << s << " edge " << k);
      const EdgeStrip& mask = EdgeResource(EdgeMaskBase(s) + k);
      const EdgeStrip& bevel = EdgeResource(EdgeMaskBase(s) + k + kBevelOffset);
      ASSERT_EQ(set.Mask(k).Width, mask.Width);
      ASSERT_EQ(set.Mask(k).Height, mask.Height);
      EXPECT_EQ(set.Mask(k).Index, mask.Index);
      ASSERT_EQ(set.Bevel(k).Width, bevel.Width);
      EXPECT_EQ(set.Bevel(k).Index, bevel.Index);
    }
  }
}

// Every device pixel of a scaled edge mask agrees with the stored mask's pixel under it, except
// within one logical pixel of the stored outline; the area covered differs by less than a
// logical pixel per pixel of edge length.
TEST(ScaledEdges, CoverWhatTheStoredOnesCoverWithinAPixel) {
  for (PixelScale scale : kScales)
    for (int32_t s = 1; s <= 4; ++s) {
      if (DrawingScale(scale, s) != scale) continue;
      const EdgeSet set = ScaledEdges(s, scale);
      const double r = scale.Ratio();
      for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(testing::Message() << "scale " << r << " size " << s << " edge " << k);
        const EdgeStrip& one = EdgeResource(EdgeMaskBase(s) + k);
        const EdgeStrip& dev = set.Mask(k);
        ASSERT_EQ(dev.Width, scale.Of(one.Width));
        ASSERT_EQ(dev.Height, scale.Of(one.Height));
        // Past the strip the stored mask tells nothing: either may lie there.
        const auto onAt = [&](int32_t x, int32_t y, bool past) {
          if (x < 0 || y < 0 || x >= one.Width || y >= one.Height) return past;
          return one.At(x, y) == 0;
        };
        double areaDev = 0, areaOne = 0;
        for (int32_t y = 0; y < dev.Height; ++y)
          for (int32_t x = 0; x < dev.Width; ++x) {
            const bool on = dev.At(x, y) == 0;
            areaDev += on;
            const int32_t lx = scale.Logical(x), ly = scale.Logical(y);
            if (on == onAt(lx, ly, on)) continue;
            // A disagreement lies on the outline: the stored mask changes next to it.
            bool nearOutline = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
              for (int32_t dx = -1; dx <= 1; ++dx)
                nearOutline = nearOutline || onAt(lx + dx, ly + dy, on) == on;
            ASSERT_TRUE(nearOutline) << "device pixel " << x << "," << y;
          }
        for (uint8_t v : one.Index)
          areaOne += v == 0;
        EXPECT_LE(std::abs(areaDev / (r * r) - areaOne), std::max(one.Width, one.Height));
      }
    }
}

// Mates are exact complements: a knob fills its socket to the pixel.
TEST(ScaledEdges, AKnobFitsItsSocket) {
  constexpr std::pair<int, int> kMates[] = {{1, 8}, {5, 4}, {2, 6}, {7, 3}};
  for (PixelScale scale : kScales)
    for (int32_t s = 1; s <= 4; ++s) {
      if (DrawingScale(scale, s) != scale) continue;
      const EdgeSet set = ScaledEdges(s, scale);
      const PieceSizes sizes = SizeClassPieces(s);
      const int32_t C = scale.Of(sizes.CellSize), T = scale.Of(sizes.TabSize);
      for (auto [a, b] : kMates) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << scale.Ratio() << " size " << s << " mates " << a << "," << b);
        const EdgeStrip &ma = set.Mask(a), &mb = set.Mask(b);
        ASSERT_EQ(ma.Width, mb.Width);
        ASSERT_EQ(ma.Height, mb.Height);
        // The band between the two bodies: one of the two strips, never both.
        const bool vertical = ma.Width == T;
        for (int32_t y = 0; y < ma.Height; ++y)
          for (int32_t x = 0; x < ma.Width; ++x) {
            const int32_t along = vertical ? y : x;
            if (along < T || along >= C - T) continue;
            ASSERT_NE(ma.At(x, y) == 0, mb.At(x, y) == 0) << x << "," << y;
          }
      }
    }
}

// Upright pieces of a 3 x 3 grid at their device home places cover the picture exactly once,
// for many choices of profiles, at every scale a size class is drawn at.
TEST(ScaledEdges, NeighboursTileWithoutGapOrOverlap) {
  for (PixelScale scale : kScales)
    for (int32_t s = 1; s <= 4; ++s) {
      if (DrawingScale(scale, s) != scale) continue;
      const EdgeSet set = ScaledEdges(s, scale);
      const PieceSizes sizes = SizeClassPieces(s);
      const int32_t C = scale.Of(sizes.CellSize), T = scale.Of(sizes.TabSize), P = C - T;
      const int32_t width = 3 * P - T, height = 3 * P - T;
      Random rng;
      rng.Seed(uint32_t(s));
      for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << scale.Ratio() << " size " << s << " round " << round);
        std::vector<PieceShape> shapes;
        bool bottom[3] = {}, right = false;
        for (int32_t i = 0; i < 3; ++i)
          for (int32_t j = 0; j < 3; ++j) {
            const bool newBottom = rng.Next() & 1, newRight = rng.Next() & 1;
            const auto p =
                MakePiece(j, i, 3, 3, C, T, Point{0, 0},
                          EdgeProfiles{i > 0 && !bottom[j], j > 0 && !right, newRight, newBottom});
            bottom[j] = newBottom;
            right = newRight;
            shapes.push_back(
                MakePieceShape(*p, Rect{T, T, P, P}, s, T, T, true, &set, BevelDepth(scale)));
          }
        for (int32_t y = 0; y < height; ++y)
          for (int32_t x = 0; x < width; ++x) {
            int covered = 0;
            for (int32_t n = 0; n < 9; ++n) {
              const int32_t cx = x - ((n % 3) * P - T), cy = y - ((n / 3) * P - T);
              covered +=
                  cx >= 0 && cy >= 0 && cx < C && cy < C && !shapes[size_t(n)].Mask.IsWhite(cx, cy);
            }
            ASSERT_EQ(covered, 1) << "picture pixel " << x << "," << y;
          }
      }
    }
}

// The bevel runs along the outline only: where a corner square's two strips meet inside the
// piece, their shades cancel, so no lightened or darkened pixel of an assembled piece lies
// farther from the nearest pixel off it than the bevel is deep (and one for rounding), for
// every knob and socket at each of the four corners.
TEST(ScaledEdges, TheBevelFollowsTheOutlineOnly) {
  for (PixelScale scale :
       {PixelScale{4}, PixelScale{6}, PixelScale{8}, PixelScale{10}, PixelScale{12}})
    for (int32_t s = 1; s <= 4; ++s) {
      if (DrawingScale(scale, s) != scale) continue;
      const PieceSizes sizes = SizeClassPieces(s);
      const int32_t depth = scale.IsOne() ? 1 : BevelDepth(scale);
      const EdgeSet set = MakeScaledEdges(s, sizes.CellSize, sizes.TabSize, scale, depth);
      const int32_t C = scale.Of(sizes.CellSize), T = scale.Of(sizes.TabSize), P = C - T;
      for (int profiles = 0; profiles < 16; ++profiles) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << scale.Ratio() << " size " << s << " profiles " << profiles);
        const auto p = MakePiece(1, 1, 3, 3, C, T, Point{0, 0},
                                 EdgeProfiles{(profiles & 1) != 0, (profiles & 2) != 0,
                                              (profiles & 4) != 0, (profiles & 8) != 0});
        const PieceShape shape = MakePieceShape(*p, Rect{T, T, P, P}, s, T, T, true, &set, depth);
        const auto off = [&](int32_t x, int32_t y) {
          return x < 0 || y < 0 || x >= C || y >= C || shape.Mask.IsWhite(x, y);
        };
        const int32_t reach = depth + 1;
        for (int32_t y = 0; y < C; ++y)
          for (uint32_t r = shape.RowStart[size_t(y)]; r < shape.RowStart[size_t(y) + 1]; ++r) {
            const PieceShape::Run& run = shape.Runs[r];
            if (run.What == PieceShape::kWhiteRun) continue;
            for (int32_t x = run.Start; x < run.Start + run.Length; ++x) {
              bool nearOff = false;
              for (int32_t dy = -reach; dy <= reach && !nearOff; ++dy)
                for (int32_t dx = -reach; dx <= reach && !nearOff; ++dx)
                  nearOff = off(x + dx, y + dy);
              ASSERT_TRUE(nearOff) << "shaded pixel " << x << "," << y;
            }
          }
      }
    }
}

// The scale pieces are drawn at: whole cells and tabs, never above the screen's, within 1 .. 3.
TEST(ScaledEdges, DrawingScaleKeepsCellsWhole) {
  struct Case {
    int32_t Screen, Size, Drawn;
  } const kCases[] = {
      {4, 1, 4}, {5, 1, 5}, {5, 2, 4},   {5, 3, 4},   {5, 4, 5},   {6, 2, 6}, {7, 2, 6},
      {7, 4, 7}, {8, 3, 8}, {10, 2, 10}, {12, 1, 12}, {16, 1, 12}, {2, 1, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.Screen << " " << c.Size);
    EXPECT_EQ(DrawingScale(PixelScale{c.Screen}, c.Size).Quarters, c.Drawn);
  }
}

}  // namespace
}  // namespace tessora
