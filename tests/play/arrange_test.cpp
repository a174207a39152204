/*
 * Checks the three arrangements of loose pieces on a PlayBoard: joined or solved pieces stay put,
 * piece sizes never change, the board is redrawn, and the grid lays its cells in rows and layers.
 * Several tests copy the board's Random before a run and replay its draws with Reduce, then
 * compare the states of both generators, so the values drawn and their order are both pinned. The
 * last test freezes whole layouts for fixed seeds as text.
 */
#include "play/arrange.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "play/play_board.h"
#include "play/render.h"

namespace tessora {
namespace {

using test::PlayBoard;

Point TopLeft(const TPuzzle& p) {
  return Point{p.Rect.Left, p.Rect.Top};
}

// The pieces in drawing order.
std::vector<TPuzzle*> Walk(Board& b) {
  std::vector<TPuzzle*> out;
  for (auto& p : *b.Pieces)
    out.push_back(p.get());
  return out;
}

// A draw reduced to 0 .. |n| - 1, 0 for n = 0 without a draw.
int32_t Reduce(Random& rng, int32_t n) {
  return n == 0 ? 0 : rng.Next() % std::abs(n);
}

// The six pieces of a 3 x 2 board, each on its own, all at (300, 250).
void AddSixLoosePieces(PlayBoard& t) {
  for (int r = 0; r < 2; ++r)
    for (int col = 0; col < 3; ++col)
      t.Add(col, r, 300, 250);
}

struct Arrangement {
  const char* name;
  void (*run)(Board&);
};
const Arrangement kArrangements[] = {
    {"random", ArrangeRandom}, {"grid", ArrangeGrid}, {"at edge", ArrangeAtEdge}};

TEST(Arrange, JoinedPiecesNeverMove) {
  for (const Arrangement& a : kArrangements) {
    for (uint32_t seed : {1u, 77u, 123456u}) {
      SCOPED_TRACE(::testing::Message() << a.name << ", seed " << seed);
      PlayBoard t(3, 2);
      t.Add(2, 0, 5, 5);
      TPuzzle& j0 = t.AddAtHome(0, 0, Point{150, 120});
      t.Add(0, 1, 6, 6);
      TPuzzle& j1 = t.AddAtHome(1, 0, Point{150, 120});
      t.Add(1, 1, 7, 7);
      t.Add(2, 1, 8, 8);
      // Giving j0 and j1 the same Group marks them as joined. The loose pieces are added near the
      // corner, so a Left beyond 8 counts as laid out.
      j0.Group = j1.Group = 50;
      const Rect r0 = j0.Rect, r1 = j1.Rect;
      t.b.Rng.Seed(seed);
      // Taken before the run, so that only the run's own redraws are counted.
      const int invalidations = t.ui.invalidations;
      a.run(t.b);
      EXPECT_EQ(j0.Rect, r0);
      EXPECT_EQ(j1.Rect, r1);
      EXPECT_EQ(j0.Group, 50);
      int moved = 0;
      for (auto& p : *t.b.Pieces) {
        EXPECT_EQ(p->Rect.Width(), t.b.CellSize);
        EXPECT_EQ(p->Rect.Height(), t.b.CellSize);
        if (p.get() != &j0 && p.get() != &j1 && p->Rect.Left > 8) ++moved;
      }
      EXPECT_GT(moved, 0) << "loose pieces were laid out";
      EXPECT_GT(t.ui.invalidations, invalidations) << "the board is redrawn";
    }
  }
}

// All four pieces share one group, so none is loose; each stays at its home of 100 plus 40 per
// column or row, less 8.
TEST(Arrange, NothingMovesOnASolvedPuzzle) {
  for (const Arrangement& a : kArrangements) {
    SCOPED_TRACE(a.name);
    PlayBoard t(2, 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        t.AddAtHome(c, r, Point{100, 100}).Group = 4;
    a.run(t.b);
    ASSERT_EQ(t.b.Pieces->size(), 4u);
    for (TPuzzle* p : Walk(t.b))
      EXPECT_EQ(TopLeft(*p), (Point{100 + p->Col * 40 - 8, 100 + p->Row * 40 - 8}));
  }
}

struct GridCase {
  const char* name;
  int32_t cols, rows, boardWidth, boardHeight;
  std::vector<Point> laid;  // top-left of each cell in the order of laying
};

// In the first case each layer holds two by two cells at 10 and 63. The ninth piece starts a third
// layer, and each layer is shifted by 10 from the one before.
TEST(ArrangeGrid, LaysRowsAndLayers) {
  // Cells are 48 pixels laid every 53.
  const GridCase cases[] = {
      {"two by two per layer, then layers at (20, 20) and (30, 30)",
       3,
       3,
       140,
       140,
       {{10, 10},
        {63, 10},
        {10, 63},
        {63, 63},  // first layer
        {20, 20},
        {73, 20},
        {20, 73},
        {73, 73},  // second layer
        {30, 30}}},
      {"narrower than two cells: one piece a row at the left margin",
       3,
       2,
       110,
       400,
       {{10, 10}, {10, 63}, {10, 116}, {10, 169}, {10, 222}, {10, 275}}},
      {"wide board: one row", 3, 1, 401, 300, {{10, 10}, {63, 10}, {116, 10}}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard t(c.cols, c.rows);
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.cols; ++col)
        t.Add(col, r, 300, 250);
    t.b.BoardWidth = c.boardWidth;
    t.b.BoardHeight = c.boardHeight;
    t.b.Rng.Seed(99);
    ArrangeGrid(t.b);
    // Each laid piece goes to the front: front to back is the reverse of laying, so later
    // layers lie under earlier ones.
    std::vector<Point> drawn;
    for (TPuzzle* p : Walk(t.b))
      drawn.push_back(TopLeft(*p));
    std::vector<Point> expected(c.laid.rbegin(), c.laid.rend());
    EXPECT_EQ(drawn, expected);
  }
}

// Each layout is the cell index row * 3 + col of every piece in drawing order; at least one of the
// four seeds must give a layout that differs from the first.
TEST(ArrangeGrid, TheShuffleDecidesWhichPieceGoesWhere) {
  std::vector<std::vector<int>> layouts;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    PlayBoard t(3, 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        t.Add(c, r, 300, 250);
    t.b.Rng.Seed(seed);
    ArrangeGrid(t.b);
    std::vector<int> layout;
    for (TPuzzle* p : Walk(t.b))
      layout.push_back(p->Row * 3 + p->Col);
    layouts.push_back(layout);
  }
  bool differ = false;
  for (const auto& l : layouts)
    differ = differ || l != layouts[0];
  EXPECT_TRUE(differ);
}

TEST(ArrangeRandom, DrawsXThenYAndAZeroRangeTakesNoDraw) {
  struct Case {
    const char* name;
    int32_t boardWidth, boardHeight;
  } cases[] = {
      {"both ranges", 401, 300},
      {"no width range", 48 + 10, 300},
      {"no height range", 401, 48 + 10},
      {"no range at all", 48 + 10, 48 + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard t(3, 2);
    AddSixLoosePieces(t);
    t.b.BoardWidth = c.boardWidth;
    t.b.BoardHeight = c.boardHeight;
    t.b.Rng.Seed(4242);
    const std::vector<TPuzzle*> walked = Walk(t.b);
    // A copy taken after seeding replays the same draws: for each piece in the earlier drawing
    // order, x and then y.
    Random rng = t.b.Rng;
    // The ranges are the board less 58, a 48 pixel cell plus 10, so a board of 48 + 10 gives a
    // range of 0 and no draw.
    const int32_t w = c.boardWidth - 58, h = c.boardHeight - 58;
    ArrangeRandom(t.b);
    for (TPuzzle* p : walked) {
      const int32_t x = Reduce(rng, w);
      const int32_t y = Reduce(rng, h);
      EXPECT_EQ(p->Rect, (Rect{x, y, x + 48, y + 48}));
    }
    // Equal states mean the arrangement made exactly the draws replayed here; with no range at
    // all, the state is still the seed.
    EXPECT_EQ(t.b.Rng.State(), rng.State());
    if (w == 0 && h == 0) EXPECT_EQ(t.b.Rng.State(), 4242u);
    // Placed pieces go to the front: the order is reversed.
    EXPECT_EQ(Walk(t.b), std::vector<TPuzzle*>(walked.rbegin(), walked.rend()));
  }
}

TEST(Rnd, ZeroTakesNoDrawAndNegativeRangesStayPositive) {
  test::FakePlatform ui;
  Board b(ui);
  b.Rng.Seed(7);
  // A zero range returns 0 without moving the generator, and -43 gives values from 0 to 42.
  EXPECT_EQ(Rnd(b, 0), 0);
  EXPECT_EQ(b.Rng.State(), 7u);
  for (int i = 0; i < 200; ++i) {
    const int32_t v = Rnd(b, -43);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 43);
  }
}

TEST(ArrangeAtEdge, KeepsOffThePictureWhileThereIsRoom) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    PlayBoard t(3, 2);  // board 401 x 300, ghost 160 x 120 at (120, 90)
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        t.Add(c, r, 150, 120);
    t.b.Rng.Seed(seed);
    ArrangeAtEdge(t.b);
    const Rect ghost = GhostRect(t.b);
    for (TPuzzle* p : Walk(t.b)) {
      // For each of 20 seeds, every piece must miss the picture's rectangle and stay on the board.
      EXPECT_TRUE(p->Rect.Intersected(ghost).IsEmpty());
      EXPECT_GE(p->Rect.Left, 0);
      EXPECT_GE(p->Rect.Top, 0);
      EXPECT_LE(p->Rect.Right, t.b.BoardWidth);
      EXPECT_LE(p->Rect.Bottom, t.b.BoardHeight);
    }
  }
}

TEST(ArrangeAtEdge, NegativeRoomsStillPlaceEveryPiece) {
  // A picture nearly as large as the board leaves less than a cell above and left of it.
  for (uint32_t seed : {3u, 11u, 2024u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    PlayBoard t(3, 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        t.Add(c, r, 150, 120);
    t.b.BoardWidth = 300;
    t.b.BoardHeight = 200;
    t.b.GhostImage = std::make_unique<Image24>(280, 190);
    const Rect ghost = GhostRect(t.b);
    ASSERT_EQ(ghost, (Rect{10, 5, 290, 195}));
    // The picture, 280 x 190 on a 300 x 200 board, sits at (10, 5), which leaves 5 - 48 = -43
    // above it and 10 - 48 = -38 to its left.
    const int32_t topRoom = 5 - 48, leftRoom = 10 - 48;  // -43 and -38
    t.b.Rng.Seed(seed);
    const std::vector<TPuzzle*> walked = Walk(t.b);
    Random rng = t.b.Rng;
    ArrangeAtEdge(t.b);
    std::vector<int> sides;
    for (TPuzzle* p : walked) {
      Point e;
      // Each piece draws its side first, then its coordinates; a coordinate that the side fixes
      // takes no draw.
      const int side = rng.Next() % 4;
      sides.push_back(side);
      switch (side) {
        case 0:
          e.X = Reduce(rng, 300 - 48);
          e.Y = Reduce(rng, topRoom);
          break;
        case 1:
          e.X = Reduce(rng, leftRoom);
          e.Y = Reduce(rng, 200 - 48);
          break;
        case 2:  // too little room above for a draw: straight under the picture
          e.X = Reduce(rng, 300 - 48);
          e.Y = 195;
          break;
        default:
          // Right of the picture at its Right edge, 290, with no draw for x.
          e.X = 290;
          e.Y = Reduce(rng, 200 - 48);
          break;
      }
      EXPECT_EQ(TopLeft(*p), e) << "side " << side;
      EXPECT_GE(p->Rect.Left, 0);
      EXPECT_GE(p->Rect.Top, 0);
      // Negative rooms are drawn by their size, so the top strip stays within 0 to 42 and the left
      // strip within 0 to 37.
      if (side == 0) EXPECT_LT(p->Rect.Top, 43);
      if (side == 1) EXPECT_LT(p->Rect.Left, 38);
    }
    EXPECT_EQ(t.b.Rng.State(), rng.State());
  }
}

// The pieces as text, in drawing order, lowest first: each its cell and its top-left.
std::string PlacesAsText(Board& b) {
  std::string text;
  for (const TPuzzle* p : Walk(b))
    text += "(" + std::to_string(p->Col) + "," + std::to_string(p->Row) + ")@" +
            std::to_string(p->Rect.Left) + "," + std::to_string(p->Rect.Top) + "\n";
  return text;
}

// This seed lays the pieces out so: every arrangement's draws and their order are fixed.
TEST(Arrange, ASeedGivesTheseLayouts) {
  struct Case {
    const char* name;
    void (*run)(Board&);
    uint32_t seed;
    const char* places;
  };
  // Frozen output: any change to which draws are made, or to their order, changes these lines. In
  // the grid cases the first line, at 275, is the cell laid last, by the same reversal as in
  // LaysRowsAndLayers.
  const Case cases[] = {
      {"random, seed 1", ArrangeRandom, 1,
       "(2,1)@4,171\n"
       "(1,1)@198,156\n"
       "(0,1)@154,164\n"
       "(2,0)@304,30\n"
       "(1,0)@191,182\n"
       "(0,0)@3,136\n"},
      {"grid, seed 1", ArrangeGrid, 1,
       "(1,1)@275,10\n"
       "(0,1)@222,10\n"
       "(2,0)@169,10\n"
       "(1,0)@116,10\n"
       "(0,0)@63,10\n"
       "(2,1)@10,10\n"},
      {"grid, seed 2026", ArrangeGrid, 2026,
       "(2,0)@275,10\n"
       "(0,1)@222,10\n"
       "(1,0)@169,10\n"
       "(0,0)@116,10\n"
       "(1,1)@63,10\n"
       "(2,1)@10,10\n"},
      {"at edge, seed 2026", ArrangeAtEdge, 2026,
       "(2,1)@140,210\n"
       "(1,1)@314,210\n"
       "(0,1)@338,17\n"
       "(2,0)@1,239\n"
       "(1,0)@194,210\n"
       "(0,0)@203,34\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard t(3, 2);
    AddSixLoosePieces(t);
    t.b.Rng.Seed(c.seed);
    c.run(t.b);
    EXPECT_EQ(PlacesAsText(t.b), c.places);
  }
}

}  // namespace
}  // namespace tessora
