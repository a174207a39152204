#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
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

// A grid of upright pieces at a scale, laid out and shaped as cutting does: cells where
// CellSpanAt puts them, each shaped with the edges made for its cell's layout.
struct ScaledGrid {
  static constexpr int32_t kSide = 4;  // both layouts of a half-pixel tab along each side

  ScaledGrid(int32_t sizeIndex, PixelScale scale, Random& rng) : s(scale) {
    const PieceSizes sizes = SizeClassPieces(sizeIndex);
    C = scale.Of(sizes.CellSize);
    for (int32_t n = 0; n <= kSide; ++n)
      spans.push_back(CellSpanAt(n, sizes.CellSize, sizes.TabSize, scale));
    // The picture ends a tab before the last cell, as at the least trims.
    const int32_t logicalExtent = kSide * (sizes.CellSize - sizes.TabSize) - sizes.TabSize;
    extent = scale.Of(logicalExtent);
    const int32_t trim = spans[kSide - 1].Start + C - extent;
    std::optional<EdgeSet> sets[4];
    bool bottom[kSide] = {}, right = false;
    for (int32_t i = 0; i < kSide; ++i)
      for (int32_t j = 0; j < kSide; ++j) {
        const bool newBottom = rng.Next() & 1, newRight = rng.Next() & 1;
        const CellSpan &cx = spans[size_t(j)], &cy = spans[size_t(i)];
        const int32_t layout = cx.HalfOffset + 2 * cy.HalfOffset;
        if (!scale.IsOne() && !sets[layout])
          sets[layout].emplace(MakeScaledEdges(sizeIndex, sizes.CellSize, sizes.TabSize, scale,
                                               BevelDepth(scale),
                                               Point{cx.HalfOffset, cy.HalfOffset}));
        const auto p =
            MakePiece(j, i, kSide, kSide, C, 0, Point{0, 0},
                      EdgeProfiles{i > 0 && !bottom[j], j > 0 && !right, newRight, newBottom});
        profiles.push_back(EdgeProfiles{p->TopEdge, p->LeftEdge, p->RightEdge, p->BottomEdge});
        bottom[j] = newBottom;
        right = newRight;
        shapes.push_back(MakePieceShape(
            *p, Rect{cx.BodyBegin, cy.BodyBegin, cx.BodyEnd, cy.BodyEnd}, sizeIndex, trim, trim,
            true, sets[layout] ? &*sets[layout] : nullptr, BevelDepth(scale)));
      }
  }

  // The piece (row * kSide + column) on each device pixel of the picture, row after row; -1 for
  // none, -2 for more than one.
  [[nodiscard]] std::vector<int32_t> Owners() const {
    std::vector<int32_t> owners(size_t(extent) * size_t(extent), -1);
    for (int32_t n = 0; n < kSide * kSide; ++n) {
      const int32_t x0 = spans[size_t(n % kSide)].Start, y0 = spans[size_t(n / kSide)].Start;
      for (int32_t y = std::max(y0, 0); y < std::min(y0 + C, extent); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x0 + C, extent); ++x) {
          if (shapes[size_t(n)].Mask.IsWhite(x - x0, y - y0)) continue;
          int32_t& owner = owners[size_t(y) * size_t(extent) + size_t(x)];
          owner = owner == -1 ? n : -2;
        }
    }
    return owners;
  }

  PixelScale s;
  int32_t C = 0, extent = 0;
  std::vector<CellSpan> spans;
  std::vector<EdgeProfiles> profiles;
  std::vector<PieceShape> shapes;
};

constexpr PixelScale kHalfTabScales[] = {PixelScale{5}, PixelScale{7}};

// Where the tab is whole pixels, cells lie at the device pixel of their logical place, with the
// body a tab in from either side: as cutting has always laid them out.
TEST(CellSpans, AWholeTabGivesEqualPitches) {
  for (int32_t q = 4; q <= 12; ++q)
    for (int32_t s = 1; s <= 4; ++s) {
      const PieceSizes sizes = SizeClassPieces(s);
      const PixelScale scale{q};
      if (sizes.TabSize * q % 4 != 0) continue;
      const int32_t T = scale.Of(sizes.TabSize), P = scale.Of(sizes.CellSize) - T;
      for (int32_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(testing::Message() << "quarters " << q << " size " << s << " cell " << n);
        const CellSpan span = CellSpanAt(n, sizes.CellSize, sizes.TabSize, scale);
        EXPECT_EQ(span.Start, n * P - T);
        EXPECT_EQ(span.HalfOffset, 0);
        EXPECT_EQ(span.BodyBegin, T);
        EXPECT_EQ(span.BodyEnd, P);
      }
    }
}

// Where the tab is half a pixel more than whole (size classes 2 and 3 at 1.25 and 1.75), cells
// begin at the device pixel of their logical start, all as long, and the bodies and bands between
// them are each within a pixel of their logical extent at that scale.
TEST(CellSpans, AHalfPixelTabAlternatesThePitch) {
  for (PixelScale scale : kHalfTabScales)
    for (int32_t s : {2, 3}) {
      const PieceSizes sizes = SizeClassPieces(s);
      const double r = scale.Ratio();
      const int32_t pitch = sizes.CellSize - sizes.TabSize;
      std::vector<int32_t> pitches;
      for (int32_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(testing::Message() << "scale " << r << " size " << s << " cell " << n);
        const CellSpan a = CellSpanAt(n, sizes.CellSize, sizes.TabSize, scale);
        const CellSpan b = CellSpanAt(n + 1, sizes.CellSize, sizes.TabSize, scale);
        EXPECT_EQ(a.Start, scale.Of(n * pitch - sizes.TabSize));
        pitches.push_back(b.Start - a.Start);
        EXPECT_LE(std::abs(b.Start - a.Start - pitch * r), 0.5);
        EXPECT_LE(std::abs(a.BodyBegin - sizes.TabSize * r), 1.0);
        EXPECT_LE(std::abs(a.BodyEnd - a.BodyBegin - (pitch - sizes.TabSize) * r), 1.0);
        // The band after this body ends where the next cell's body begins.
        const int32_t band = b.Start + b.BodyBegin - (a.Start + a.BodyEnd);
        EXPECT_LE(std::abs(band - sizes.TabSize * r), 1.0);
      }
      EXPECT_NE(pitches[0], pitches[1]) << "the pitch alternates";
      EXPECT_EQ(pitches[0], pitches[2]);
    }
}

// At every scale a size class is drawn at, tabs of half pixels too, the upright pieces of a
// 4 x 4 grid cover the picture exactly once (a knob fills its socket to the pixel), and every
// device pixel lies on the piece that covers its logical pixel at a scale of 1, or next to one
// it covers there.
TEST(ScaledEdges, ScaledGridsTileAndCoverWhatRatioOneCovers) {
  for (PixelScale scale : {PixelScale{5}, PixelScale{6}, PixelScale{7}, PixelScale{8}})
    for (int32_t s = 1; s <= 4; ++s) {
      ASSERT_EQ(DrawingScale(scale, s), scale);
      for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << scale.Ratio() << " size " << s << " round " << round);
        Random rng;
        rng.Seed(uint32_t(100 * s + round));
        const ScaledGrid dense(s, scale, rng);
        rng.Seed(uint32_t(100 * s + round));
        const ScaledGrid one(s, PixelScale{4}, rng);
        ASSERT_EQ(dense.profiles.size(), one.profiles.size());
        for (size_t n = 0; n < dense.profiles.size(); ++n)
          ASSERT_EQ(dense.profiles[n].Right, one.profiles[n].Right);
        ASSERT_EQ(dense.extent, scale.Of(one.extent));
        const std::vector<int32_t> owners = dense.Owners(), ownersOne = one.Owners();
        const auto ownerOne = [&](int32_t x, int32_t y) {
          return ownersOne[size_t(std::clamp(y, 0, one.extent - 1)) * size_t(one.extent) +
                           size_t(std::clamp(x, 0, one.extent - 1))];
        };
        int64_t area[ScaledGrid::kSide * ScaledGrid::kSide] = {};
        int64_t areaOne[ScaledGrid::kSide * ScaledGrid::kSide] = {};
        for (int32_t owner : ownersOne)
          if (owner >= 0) ++areaOne[owner];
        for (int32_t y = 0; y < dense.extent; ++y)
          for (int32_t x = 0; x < dense.extent; ++x) {
            const int32_t owner = owners[size_t(y) * size_t(dense.extent) + size_t(x)];
            ASSERT_GE(owner, 0) << (owner == -1 ? "gap" : "overlap") << " at " << x << "," << y;
            ++area[owner];
            const int32_t lx = scale.Logical(x), ly = scale.Logical(y);
            bool near = false;
            for (int32_t dy = -1; dy <= 1 && !near; ++dy)
              for (int32_t dx = -1; dx <= 1 && !near; ++dx)
                near = ownerOne(lx + dx, ly + dy) == owner;
            ASSERT_TRUE(near) << "device pixel " << x << "," << y << " of piece " << owner;
          }
        // Each piece's area, in logical pixels, within a pixel per pixel of its outline.
        const double r = scale.Ratio();
        for (int32_t n = 0; n < ScaledGrid::kSide * ScaledGrid::kSide; ++n)
          EXPECT_LE(std::abs(double(area[n]) / (r * r) - double(areaOne[n])), 4.0 * one.C) << n;
      }
    }
}

// At half-pixel tabs too, the bevel of every piece of a grid runs along its outline only.
TEST(ScaledEdges, AtHalfPixelTabsTheBevelFollowsTheOutlineOnly) {
  for (PixelScale scale : kHalfTabScales)
    for (int32_t s : {2, 3}) {
      Random rng;
      rng.Seed(uint32_t(s));
      const ScaledGrid grid(s, scale, rng);
      const int32_t reach = BevelDepth(scale) + 1;
      for (size_t n = 0; n < grid.shapes.size(); ++n) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << scale.Ratio() << " size " << s << " piece " << n);
        const PieceShape& shape = grid.shapes[n];
        const auto off = [&](int32_t x, int32_t y) {
          return x < 0 || y < 0 || x >= grid.C || y >= grid.C || shape.Mask.IsWhite(x, y);
        };
        int32_t shaded = 0;
        for (int32_t y = 0; y < grid.C; ++y)
          for (uint32_t r = shape.RowStart[size_t(y)]; r < shape.RowStart[size_t(y) + 1]; ++r) {
            const PieceShape::Run& run = shape.Runs[r];
            if (run.What == PieceShape::kWhiteRun) continue;
            for (int32_t x = run.Start; x < run.Start + run.Length; ++x) {
              ++shaded;
              bool nearOff = false;
              for (int32_t dy = -reach; dy <= reach && !nearOff; ++dy)
                for (int32_t dx = -reach; dx <= reach && !nearOff; ++dx)
                  nearOff = off(x + dx, y + dy);
              ASSERT_TRUE(nearOff) << "shaded pixel " << x << "," << y;
            }
          }
        EXPECT_GT(shaded, 2 * grid.C) << "a bevel all round";
      }
    }
}

// What the bevels of a grid's pieces look like where the pieces meet, at one scale.
struct SeamBevels {
  // Pixels on a piece's outline next to another piece, outside the piece's body and outside the
  // corner squares, that its bevel leaves as they are; and the most such pixels in one corner
  // square.
  int32_t BareAlongBands = 0, MostBareInACorner = 0;
  // Outline pixels next to another piece, and those of them lightened where the other piece
  // lies only below or right of them, or darkened where it lies only above or left.
  int32_t Outline = 0, WrongWay = 0;
  // On each side of every edge two pieces share, the pixels the piece on that side shades within
  // the bevel's depth of the other, per pixel of it next to the other and per pixel of depth: the
  // least and the most over the sides of one kind (0 knob side, 1 socket side; + 2 for a band
  // between columns).
  std::array<std::pair<double, double>, 4> PerEdge;
  // In each corner square, the shaded pixels per outline pixel there and per pixel of depth:
  // the least and the most.
  std::pair<double, double> PerCorner{1e9, -1e9};
};

SeamBevels SeamBevelsOf(const ScaledGrid& grid) {
  const std::vector<int32_t> owners = grid.Owners();
  const int32_t E = grid.extent, depth = BevelDepth(grid.s), side = ScaledGrid::kSide;
  const auto owner = [&](int32_t x, int32_t y) {
    return x < 0 || y < 0 || x >= E || y >= E ? -1 : owners[size_t(y) * size_t(E) + size_t(x)];
  };
  // The shade of each pixel: 0, or the run that lightens or darkens it.
  std::vector<int> shade(owners.size(), 0);
  for (int32_t n = 0; n < side * side; ++n) {
    const PieceShape& shape = grid.shapes[size_t(n)];
    const int32_t x0 = grid.spans[size_t(n % side)].Start, y0 = grid.spans[size_t(n / side)].Start;
    for (int32_t y = 0; y < grid.C; ++y)
      for (uint32_t r = shape.RowStart[size_t(y)]; r < shape.RowStart[size_t(y) + 1]; ++r) {
        const PieceShape::Run& run = shape.Runs[r];
        for (int32_t x = run.Start; x < run.Start + run.Length; ++x)
          if (run.What != PieceShape::kWhiteRun && owner(x0 + x, y0 + y) == n)
            shade[size_t(y0 + y) * size_t(E) + size_t(x0 + x)] = run.What;
      }
  }
  // The bands between bodies, along either axis, in the picture's device pixels.
  const auto inBand = [&](int32_t v) {
    for (int32_t n = 1; n < side; ++n)
      if (v >= grid.spans[size_t(n - 1)].Start + grid.spans[size_t(n - 1)].BodyEnd &&
          v < grid.spans[size_t(n)].Start + grid.spans[size_t(n)].BodyBegin)
        return n;
    return 0;
  };
  const auto inBody = [&](int32_t n, int32_t x, int32_t y) {
    const CellSpan &sx = grid.spans[size_t(n % side)], &sy = grid.spans[size_t(n / side)];
    return x >= sx.Start + sx.BodyBegin && x < sx.Start + sx.BodyEnd &&
           y >= sy.Start + sy.BodyBegin && y < sy.Start + sy.BodyEnd;
  };
  SeamBevels got;
  got.PerEdge.fill({1e9, -1e9});
  // Per pair of pieces (n, m): n's shaded pixels near m, n's pixels next to m.
  std::vector<std::pair<int32_t, int32_t>> pairs(size_t(side * side * side * side));
  // Per corner square: shaded pixels, outline pixels, bare outline pixels.
  std::vector<std::array<int32_t, 3>> corners(size_t(side * side));
  for (int32_t y = 0; y < E; ++y)
    for (int32_t x = 0; x < E; ++x) {
      const int32_t n = owner(x, y);
      if (n < 0) continue;  // a gap or an overlap, which the tests of tiling look for
      const int shaded = shade[size_t(y) * size_t(E) + size_t(x)];
      bool near[ScaledGrid::kSide * ScaledGrid::kSide] = {};
      for (int32_t dy = -depth; dy <= depth; ++dy)
        for (int32_t dx = -depth; dx <= depth; ++dx)
          if (const int32_t m = owner(x + dx, y + dy); m >= 0 && m != n) near[m] = true;
      bool outline = false, before = false, after = false;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
        const int32_t m = owner(x + dx, y + dy);
        if (m < 0 || m == n) continue;
        outline = true;
        (dx + dy < 0 ? before : after) = true;
        ++pairs[size_t(n * side * side + m)].second;
      }
      for (int32_t m = 0; m < side * side; ++m)
        if (near[m] && shaded) ++pairs[size_t(n * side * side + m)].first;
      if ((before && !after && shaded == PieceShape::kDarkenRun) ||
          (after && !before && shaded == PieceShape::kLightenRun))
        ++got.WrongWay;
      got.Outline += outline;
      const int32_t bx = inBand(x), by = inBand(y);
      if (bx && by) {
        std::array<int32_t, 3>& c = corners[size_t(by * side + bx)];
        c[0] += shaded != 0;
        c[1] += outline;
        c[2] += outline && !shaded;
      } else if (outline && !shaded && !inBody(n, x, y)) {
        ++got.BareAlongBands;
      }
    }
  for (int32_t n = 0; n < side * side; ++n)
    for (int32_t m = 0; m < side * side; ++m) {
      const auto [shaded, next] = pairs[size_t(n * side * side + m)];
      // Pieces that share an edge; those that meet at a corner square's middle only touch at a
      // few pixels.
      if (next < grid.C / 2) continue;
      const bool acrossColumns = m / side == n / side;
      const EdgeProfiles& p = grid.profiles[size_t(n)];
      const bool knob = acrossColumns ? (m > n ? p.Right : p.Left) : (m > n ? p.Bottom : p.Top);
      auto& [least, most] = got.PerEdge[size_t((knob ? 0 : 1) + (acrossColumns ? 2 : 0))];
      const double perPixel = double(shaded) / next / depth;
      least = std::min(least, perPixel);
      most = std::max(most, perPixel);
    }
  for (const auto& [shaded, outline, bare] : corners) {
    if (outline == 0) continue;
    got.MostBareInACorner = std::max(got.MostBareInACorner, bare);
    got.PerCorner.first = std::min(got.PerCorner.first, double(shaded) / outline / depth);
    got.PerCorner.second = std::max(got.PerCorner.second, double(shaded) / outline / depth);
  }
  return got;
}

// Where the tab is half a pixel more than whole, every edge two pieces share is bevelled on both
// sides as at the ratios whose tabs are whole (1.5 and 2): no pixel of the outline left bare
// along a band, no more than the two pixels at a corner square's middle that those leave where
// light meets dark, light and dark the right way round (but for a pixel here and there where the
// outline turns), and as many shaded pixels per pixel of edge on either side of every kind of
// edge and in every corner square as those give (within 0.08 per pixel of depth, about a tenth):
// none doubled, none missing. The grids hold all four layouts of a cell, so that corner squares
// and edges where edges made for one layout meet those of another are among them.
TEST(ScaledEdges, AtHalfPixelTabsEdgesAreBevelledAsAtWholeTabs) {
  constexpr double kTolerance = 0.08;
  for (int32_t s : {2, 3}) {
    // What the ratios with whole tabs give, over several grids.
    SeamBevels whole;
    whole.PerEdge.fill({1e9, -1e9});
    const auto widen = [](std::pair<double, double>& range, std::pair<double, double> by) {
      range = {std::min(range.first, by.first), std::max(range.second, by.second)};
    };
    for (PixelScale scale : {PixelScale{6}, PixelScale{8}})
      for (int round = 0; round < 4; ++round) {
        Random rng;
        rng.Seed(uint32_t(10 * s + round));
        const SeamBevels got = SeamBevelsOf(ScaledGrid(s, scale, rng));
        ASSERT_EQ(got.BareAlongBands, 0) << "ratio " << scale.Ratio() << " size " << s;
        EXPECT_LE(got.WrongWay, got.Outline / 100) << "ratio " << scale.Ratio() << " size " << s;
        whole.MostBareInACorner = std::max(whole.MostBareInACorner, got.MostBareInACorner);
        for (size_t k = 0; k < 4; ++k)
          widen(whole.PerEdge[k], got.PerEdge[k]);
        widen(whole.PerCorner, got.PerCorner);
      }
    for (PixelScale scale : kHalfTabScales)
      for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message()
                     << "ratio " << scale.Ratio() << " size " << s << " round " << round);
        Random rng;
        rng.Seed(uint32_t(10 * s + round));
        const SeamBevels got = SeamBevelsOf(ScaledGrid(s, scale, rng));
        EXPECT_EQ(got.BareAlongBands, 0);
        EXPECT_LE(got.WrongWay, got.Outline / 100);
        EXPECT_LE(got.MostBareInACorner, whole.MostBareInACorner);
        const auto within = [&](std::pair<double, double> range, std::pair<double, double> want) {
          return range.first >= want.first - kTolerance && range.second <= want.second + kTolerance;
        };
        for (size_t k = 0; k < 4; ++k)
          EXPECT_TRUE(within(got.PerEdge[k], whole.PerEdge[k]))
              << "edge kind " << k << ": " << got.PerEdge[k].first << " .. "
              << got.PerEdge[k].second << " against " << whole.PerEdge[k].first << " .. "
              << whole.PerEdge[k].second;
        EXPECT_TRUE(within(got.PerCorner, whole.PerCorner))
            << "corner squares: " << got.PerCorner.first << " .. " << got.PerCorner.second
            << " against " << whole.PerCorner.first << " .. " << whole.PerCorner.second;
      }
  }
}

// The scale pieces are drawn at: whole cells, whole or half-pixel tabs, never above the screen's,
// within 1 .. 3.
TEST(ScaledEdges, DrawingScaleKeepsCellsWhole) {
  struct Case {
    int32_t Screen, Size, Drawn;
  } const kCases[] = {
      {4, 1, 4}, {5, 1, 5}, {5, 2, 5}, {5, 3, 5},   {5, 4, 5},   {6, 2, 6},   {7, 2, 7},
      {7, 3, 7}, {7, 4, 7}, {8, 3, 8}, {10, 2, 10}, {12, 1, 12}, {16, 1, 12}, {2, 1, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.Screen << " " << c.Size);
    EXPECT_EQ(DrawingScale(PixelScale{c.Screen}, c.Size).Quarters, c.Drawn);
  }
}

}  // namespace
}  // namespace tessora
