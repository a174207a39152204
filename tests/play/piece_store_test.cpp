/*
 * Tests the piece list and picking a piece under the mouse. It checks walking the list in either
 * direction while pieces move to its ends, finding a piece by its Home, and erasing many
 * rectangles in one call against erasing them one by one. It then checks picking: which piece is
 * chosen where bodies overlap or a corner is transparent, how a piece or its whole group is lifted
 * to the end of the list, and what the scene holds afterwards. Pieces later in the list lie higher
 * on the board, so lifting means moving to the end. Each board is filled with Add or AddAtHome and
 * then Show, which composes the scene before the call under test.
 */
#include "play/piece_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "play/play_board.h"
#include "play/render.h"

namespace tessora {
namespace {

using test::PlayBoard;
using test::SameRegion;
using test::SceneWithout;

// A bare list of pieces told apart by their Home.
struct Names {
  // Each piece gets a distinct Home, so moves that find pieces by Home can tell them apart.
  PieceList list;
  Names(std::initializer_list<const char*> names) {
    int32_t i = 0;
    for (const char* n : names) {
      auto p = std::make_unique<TPuzzle>(0, 0, 48, 48);
      p->Home = Point{i++, 0};
      // Col holds the name's letter so that Text can read the order back.
      p->Col = int16_t(n[0]);
      list.push_back(std::move(p));
    }
  }
  std::string Text() const {
    std::string s;
    for (const auto& p : list)
      s += char(p->Col);
    return s;
  }
};

// Visits lists the letters in the order the walk meets them. After lists the letters in the order
// the list holds them once the walk ends.
TEST(PieceListWalk, APieceMovedToTheEndAheadIsMetAgainUnlessItWasAlreadyThere) {
  struct Case {
    bool frontToBack;
    char move;
    bool toBack;
    const char* visits;
    const char* after;
  } cases[] = {
      // Front to back: one moved to the back is met again unless it was last.
      {true, 'B', true, "ABCDEB", "ACDEB"},
      {true, 'E', true, "ABCDE", "ABCDE"},
      {true, 'C', false, "ABCDE", "CABDE"},
      {true, 'A', false, "ABCDE", "ABCDE"},
      // Back to front: one moved to the front is met again unless it was first.
      {false, 'D', false, "EDCBAD", "DABCE"},
      {false, 'A', false, "EDCBA", "ABCDE"},
      {false, 'C', true, "EDCBA", "ABDEC"},
      {false, 'E', true, "EDCBA", "ABCDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        std::string(c.frontToBack ? "walking front to back, " : "walking back to front, ") +
        c.move + (c.toBack ? " to back" : " to front"));
    Names n{"A", "B", "C", "D", "E"};
    std::string visits;
    bool moved = false;
    // Moves the chosen piece once only: a second visit to it must not move it again, or a piece
    // sent ahead would be met without end.
    const auto visit = [&](PieceList::iterator it) {
      visits += char((*it)->Col);
      if ((*it)->Col == c.move && !moved) {
        moved = true;
        c.toBack ? MoveToBack(n.list, it) : MoveToFront(n.list, it);
      }
    };
    if (c.frontToBack)
      WalkFrontToBack(n.list, visit);
    else
      WalkBackToFront(n.list, visit);
    EXPECT_EQ(visits, c.visits);
    EXPECT_EQ(n.Text(), c.after);
  }
}

// Trace: in ABCD, D is moved to where it already is, then C gives ABDC, B gives ADCB and A gives
// DCBA. The walk still steps to the piece in front of the one just moved.
TEST(PieceListWalk, EveryPieceMovedToTheOtherEndIsMetOnce) {
  Names n{"A", "B", "C", "D"};
  std::string visits;
  WalkBackToFront(n.list, [&](PieceList::iterator it) {
    visits += char((*it)->Col);
    MoveToBack(n.list, it);
  });
  EXPECT_EQ(visits, "DCBA");
  EXPECT_EQ(n.Text(), "DCBA");
}

// The moved piece is a separate object that shares only B's Home, so the match is by Home and not
// by address.
TEST(PieceListMove, FindsThePieceByItsHome) {
  Names n{"A", "B", "C"};
  TPuzzle sameHomeAsB(100, 100, 48, 48);
  sameHomeAsB.Home = Point{1, 0};
  MoveToFront(n.list, sameHomeAsB);
  EXPECT_EQ(n.Text(), "BAC");
  MoveToBack(n.list, sameHomeAsB);
  EXPECT_EQ(n.Text(), "ACB");

  // A Home that no piece has makes FindPiece return end(), and both moves leave the list as it
  // was.
  TPuzzle stranger(0, 0, 48, 48);
  stranger.Home = Point{7, 7};
  EXPECT_EQ(FindPiece(n.list, stranger), n.list.end());
  MoveToBack(n.list, stranger);
  MoveToFront(n.list, stranger);
  EXPECT_EQ(n.Text(), "ACB");
  EXPECT_EQ(n.list.size(), 3u);
}

// Erasing with a list of rectangles must leave the same pixels as erasing each one in turn. The
// cases cover overlaps, duplicates, and empty or off-board rectangles.
TEST(EraseFromScene, ManyRectanglesAsOneByOne) {
  // The board is 401 x 300; the ghost (160 x 120) lies in its middle.
  struct Case {
    const char* name;
    std::vector<Rect> rects;
  } cases[] = {
      {"a grid of overlapping cells",
       {{10, 10, 58, 58},
        {50, 10, 98, 58},
        {90, 10, 138, 58},
        {10, 50, 58, 98},
        {50, 50, 98, 98},
        {90, 50, 138, 98}}},
      {"overlapping cells over the ghost, out of order",
       {{150, 140, 198, 188}, {110, 100, 158, 148}, {140, 95, 188, 143}, {120, 150, 168, 198}}},
      {"one inside another", {{100, 100, 200, 200}, {120, 130, 140, 150}}},
      {"edges that only touch", {{0, 0, 50, 50}, {50, 0, 100, 50}, {0, 50, 50, 100}}},
      {"the same rectangle twice", {{30, 200, 90, 260}, {30, 200, 90, 260}}},
      {"partly off the board", {{-20, -10, 40, 30}, {380, 280, 450, 340}, {200, -30, 260, 10}}},
      {"wholly off the board and empty", {{500, 10, 560, 70}, {20, 20, 20, 60}, {0, 0, 0, 0}}},
      {"a staircase of spans that merge and part",
       {{10, 10, 30, 200}, {25, 30, 60, 60}, {70, 40, 90, 120}, {55, 100, 75, 180}}},
  };
  for (bool ghost : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (ghost ? ", ghost on" : ", ghost off"));
      PlayBoard t(3, 2);
      t.b.Options.GhostOn = ghost;
      // With row 0 at y 30 and row 1 at y 160, the six pieces lie 110 apart across and do not
      // overlap.
      for (int32_t row = 0; row < 2; ++row)
        for (int32_t col = 0; col < 3; ++col)
          t.Add(col, row, 20 + 110 * col + 7 * row, 30 + 130 * row);
      t.Show();
      PlayBoard want(3, 2);
      want.b.Options.GhostOn = ghost;
      *want.b.Surfaces.SceneDC = *t.b.Surfaces.SceneDC;
      for (const Rect& r : c.rects)
        EraseFromScene(want.b, r);
      EraseFromScene(t.b, c.rects);
      EXPECT_EQ(*t.b.Surfaces.SceneDC, *want.b.Surfaces.SceneDC);
    }
}

// Both pieces cover (75, 75). Whichever was added second lies higher and must be the one picked.
TEST(PickPiece, WhereCellsOverlapTheLaterPieceIsPicked) {
  for (bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst ? "a lies lower" : "b lies lower");
    PlayBoard t(3, 2);
    TPuzzle* a = nullptr;
    TPuzzle* b = nullptr;
    if (aFirst) {
      a = &t.Add(0, 0, 50, 50);
      b = &t.Add(1, 0, 60, 60);
    } else {
      b = &t.Add(1, 0, 60, 60);
      a = &t.Add(0, 0, 50, 50);
    }
    t.Show();
    const Point p{75, 75};  // on both bodies
    ASSERT_TRUE(HitTest(*a, p) && HitTest(*b, p));
    ASSERT_TRUE(PickPiece(t.b, p));
    EXPECT_EQ(t.b.Held.GrabbedPiece, aFirst ? b : a);
  }
}

// The upper piece's rectangle holds the point, but its mask does not, so the pick passes through
// to the piece below.
TEST(PickPiece, ATransparentCornerPicksThePieceBelow) {
  PlayBoard t(3, 2);
  TPuzzle& below = t.Add(0, 0, 70, 70);
  TPuzzle& above = t.Add(1, 1, 100, 100);
  t.Show();
  const Point corner{101, 102};  // in the upper piece's cell, in its corner square
  ASSERT_TRUE(above.Rect.Contains(corner));
  ASSERT_FALSE(HitTest(above, corner));
  ASSERT_TRUE(PickPiece(t.b, corner));
  EXPECT_EQ(t.b.Held.GrabbedPiece, &below);

  // Clears the group lifted by the first pick, so the second pick starts with nothing held.
  t.b.Held.DragGroup.clear();
  ASSERT_TRUE(PickPiece(t.b, PlayBoard::BodyPoint(above)));
  EXPECT_EQ(t.b.Held.GrabbedPiece, &above);
}

TEST(PickPiece, ALoosePieceIsPickedAlone) {
  PlayBoard t(3, 2);
  t.Add(0, 0, 10, 10);
  TPuzzle& p = t.Add(2, 1, 200, 150);
  t.Add(1, 1, 220, 170);
  t.Show();
  const Point at{209, 180};  // outside the piece above, on p's body
  ASSERT_TRUE(PickPiece(t.b, at));
  EXPECT_EQ(t.b.Held.GrabbedPiece, &p);
  EXPECT_EQ(t.b.Held.DragGroup, PieceRefList{&p});
  EXPECT_EQ(t.b.Held.GroupRect, p.Rect);
  EXPECT_EQ(t.b.Held.LastMouse, at);
  // The picked piece moves to the end of the list, on top of (1, 1), which lay above it before.
  EXPECT_EQ(t.Order(), (std::vector<std::string>{"0,0", "1,1", "2,1"}));
}

// A group of three joined pieces, one loose piece below it, two above it.
struct GroupBoard : PlayBoard {
  // Cells (0, 0), (1, 0) and (0, 1) share group 40. (2, 0) is added before them and so lies below;
  // (1, 1) and (2, 1) are added after and lie above.
  GroupBoard() : PlayBoard(3, 2) {
    Add(2, 0, 150, 110);
    const Point origin{100, 100};
    const Point group[] = {{0, 0}, {1, 0}, {0, 1}};
    for (Point cell : group)
      AddAtHome(cell.X, cell.Y, origin).Group = 40;
    Add(1, 1, 120, 150);
    Add(2, 1, 250, 200);
    Show();
  }
};

TEST(PickPiece, TheWholeGroupIsLiftedToTheTopInReverseOrder) {
  GroupBoard t;
  TPuzzle& grabbed = t.Piece(1, 0);
  const Point at{grabbed.Rect.Left + 30, grabbed.Rect.Top + 12};
  ASSERT_TRUE(PickPiece(t.b, at));
  EXPECT_EQ(t.b.Held.GrabbedPiece, &grabbed);
  // Highest piece first.
  EXPECT_EQ(t.b.Held.DragGroup, (PieceRefList{&t.Piece(0, 1), &t.Piece(1, 0), &t.Piece(0, 0)}));
  // The union of the three rectangles: 48-pixel cells one 40-pixel pitch apart reach from 92 to
  // 140 and from 132 to 180.
  EXPECT_EQ(t.b.Held.GroupRect, (Rect{92, 92, 180, 180}));
  // The group's three pieces go to the end in the reverse of their earlier order. The three others
  // keep their relative order.
  EXPECT_EQ(t.Order(), (std::vector<std::string>{"2,0", "1,1", "2,1", "0,1", "1,0", "0,0"}));
}

TEST(PickPiece, TheSceneLosesTheGroupAndKeepsEverythingElse) {
  GroupBoard t;
  t.ui.windowUpdates.clear();
  const Surface window = t.b.Surfaces.Window;
  ASSERT_TRUE(PickPiece(t.b, PlayBoard::BodyPoint(t.Piece(0, 0))));
  // The scene after picking must match a composition that leaves out every piece of group 40.
  EXPECT_TRUE(SameRegion(*t.b.Surfaces.SceneDC, SceneWithout(t.b, 40), t.BoardRect()));
  // Picking draws nothing on the window.
  EXPECT_TRUE(t.ui.windowUpdates.empty());
  EXPECT_EQ(t.b.Surfaces.Window, window);
}

TEST(PickPiece, TheSceneLosesTheGroupWithTheGhostOff) {
  GroupBoard t;
  t.b.Options.GhostOn = false;
  t.Show();
  ASSERT_TRUE(PickPiece(t.b, PlayBoard::BodyPoint(t.Piece(1, 0))));
  // Builds the expected scene by hand: background brush, then every piece outside group 40 in list
  // order, with no ghost.
  Surface expected(t.b.Surfaces.SceneDC->Width(), t.b.Surfaces.SceneDC->Height());
  expected.Fill(t.BoardRect(), t.b.Surfaces.BackBrush);
  Surface scratch(96, 96);
  for (const auto& p : *t.b.Pieces)
    if (p->Group != 40) DrawPiece(*p, expected, scratch, *t.b.PieceImage);
  EXPECT_TRUE(SameRegion(*t.b.Surfaces.SceneDC, expected, t.BoardRect()));
}

TEST(PickPiece, ASolvedPuzzleIsPickedWhole) {
  PlayBoard t(3, 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      t.AddAtHome(c, r, Point{100, 80}).Group = 9;
  t.Show();
  ASSERT_TRUE(PickPiece(t.b, PlayBoard::BodyPoint(t.Piece(2, 1))));
  EXPECT_EQ(t.b.Held.DragGroup.size(), 6u);
  for (const auto& p : *t.b.Pieces)
    EXPECT_NE(std::find(t.b.Held.DragGroup.begin(), t.b.Held.DragGroup.end(), p.get()),
              t.b.Held.DragGroup.end());
}

// The piece's rectangle runs from 100 to 148. Column 147 and row 147 are still inside it, while
// 148 lies outside.
TEST(PickPiece, TheRightAndBottomEdgesAreOutside) {
  PlayBoard t(3, 2);
  // Piece (0, 0) has knobs on its right and bottom that reach the cell's last column and row.
  TPuzzle& p = t.Add(0, 0, 100, 100);
  t.Show();
  struct Case {
    const char* name;
    Point at;
    bool picked;
  } cases[] = {
      {"last column, on the knob", {147, 124}, true},
      {"right edge", {148, 124}, false},
      {"last row, on the knob", {124, 147}, true},
      {"bottom edge", {124, 148}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.b.Held.DragGroup.clear();
    // A nonsense GroupRect shows whether a missed pick writes to it.
    t.b.Held.GroupRect = Rect{1, 2, 3, 4};
    const Surface scene = *t.b.Surfaces.SceneDC;
    EXPECT_EQ(PickPiece(t.b, c.at), c.picked);
    // The mouse position is stored whether or not anything is picked.
    EXPECT_EQ(t.b.Held.LastMouse, c.at);
    if (c.picked) {
      EXPECT_EQ(t.b.Held.GrabbedPiece, &p);
      // Recomposes the board so that the next case starts with nothing lifted from the scene.
      t.Show();
    } else {
      // A miss changes nothing else.
      EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
      EXPECT_TRUE(t.b.Held.DragGroup.empty());
      EXPECT_EQ(t.b.Held.GroupRect, (Rect{1, 2, 3, 4}));
      EXPECT_EQ(*t.b.Surfaces.SceneDC, scene);
    }
  }
}

// With no piece list at all, picking fails but still records the mouse position.
TEST(PickPiece, NothingToPickWithoutPieces) {
  PlayBoard t(3, 2);
  t.b.Pieces.reset();
  EXPECT_FALSE(PickPiece(t.b, Point{100, 100}));
  EXPECT_EQ(t.b.Held.LastMouse, (Point{100, 100}));
}

}  // namespace
}  // namespace tessora
