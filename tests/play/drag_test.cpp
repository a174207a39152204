#include "play/drag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "play/clock.h"
#include "play/play_board.h"
#include "play/render.h"
#include "puzzle/quarter_turn.h"
#include "support/shown_window.h"

namespace tessora {
namespace {

using test::PlayBoard;
using test::SameRegion;
using test::SceneWithout;

const std::string kPush = "/tmp/tessora-play/push.wav";
const std::string kDrop = "/tmp/tessora-play/drop.wav";
const std::string kPop = "/tmp/tessora-play/pop.wav";
const std::string kSolved = "<solved>";
using Sounds = std::vector<std::string>;

void Press(Board& b, Point p, MouseButton button = MouseButton::Left, KeyState keys = {}) {
  FormMouseDown(b, button, keys, p.X, p.Y);
}
void Release(Board& b, Point p, MouseButton button = MouseButton::Left) {
  FormMouseUp(b, button, KeyState{}, p.X, p.Y);
}
// Drags from one point to another in three moves and lets go there.
void Drag(Board& b, Point from, Point to) {
  Press(b, from);
  for (int i = 1; i <= 3; ++i)
    FormMouseMove(b, KeyState{}, from.X + (to.X - from.X) * i / 3,
                  from.Y + (to.Y - from.Y) * i / 3);
  Release(b, to);
}
// Drags a piece, by its body or by grip, so that its top-left ends at topLeft.
void DragPieceTo(Board& b, const TPuzzle& p, Point topLeft,
                 std::optional<Point> grip = std::nullopt) {
  const Point from = grip.value_or(PlayBoard::BodyPoint(p));
  Drag(b, from, Point{from.X + topLeft.X - p.Rect.Left, from.Y + topLeft.Y - p.Rect.Top});
}
Point TopLeft(const TPuzzle& p) {
  return Point{p.Rect.Left, p.Rect.Top};
}

// What the window must show while a group is held: the board without the group, then the
// group's shadows, then the group.
Surface LiftedView(const Board& b) {
  Surface s = SceneWithout(b, b.Held.GrabbedPiece->Group);
  Surface scratch(96, 96);
  for (const TPuzzle* g : b.Held.DragGroup)
    DrawShadow(*g, s);
  for (const TPuzzle* g : b.Held.DragGroup)
    DrawPiece(*g, s, scratch, *b.PieceImage);
  return s;
}

// The scene and the window must be what a full redraw of the same state gives.
void ExpectBoardAsRecomposed(PlayBoard& t) {
  const Surface scene = *t.b.Surfaces.SceneDC;
  const Surface window = t.b.Surfaces.Window;
  ComposeScene(t.b);
  EXPECT_TRUE(SameRegion(scene, *t.b.Surfaces.SceneDC, t.BoardRect())) << "scene";
  FormPaint(t.b);
  EXPECT_TRUE(SameRegion(window, t.b.Surfaces.Window, t.BoardRect())) << "window";
}

// Where a piece lies on the screen relative to the piece it is compared with.
enum class Side { Above, Below, Right, Left };

// The top-left at which the dragged piece lies exactly beside q, with q on the given side.
Point ExactBeside(const TPuzzle& q, Side side, int32_t pitch) {
  switch (side) {
    case Side::Above:
      return Point{q.Rect.Left, q.Rect.Top + pitch};
    case Side::Below:
      return Point{q.Rect.Left, q.Rect.Top - pitch};
    case Side::Right:
      return Point{q.Rect.Left - pitch, q.Rect.Top};
    case Side::Left:
      return Point{q.Rect.Left + pitch, q.Rect.Top};
  }
  return Point{};
}

struct SnapCase {
  const char* name;
  int gCol, gRow;      // the dragged piece
  int qCol, qRow;      // the piece lying still
  int gTurns, qTurns;  // counter-clockwise quarter turns of each
  Side side;           // where q lies, seen from the dragged piece
  int offX, offY;      // how far from the exact place the piece is dropped
  bool snaps;
};

// Cells are 48 pixels with 8-pixel tabs: the exact overlap is 8, the slack 5 either way.
const SnapCase kSnapCases[] = {
    {"upright, upper neighbour, exact", 1, 1, 1, 0, 0, 0, Side::Above, 0, 0, true},
    {"upright, upper neighbour, 5 right", 1, 1, 1, 0, 0, 0, Side::Above, 5, 0, true},
    {"upright, upper neighbour, 5 left", 1, 1, 1, 0, 0, 0, Side::Above, -5, 0, true},
    {"upright, upper neighbour, 6 right", 1, 1, 1, 0, 0, 0, Side::Above, 6, 0, false},
    {"upright, upper neighbour, 6 left", 1, 1, 1, 0, 0, 0, Side::Above, -6, 0, false},
    {"overlap TabSize - 5", 1, 1, 1, 0, 0, 0, Side::Above, 0, 5, true},
    {"overlap TabSize - 6", 1, 1, 1, 0, 0, 0, Side::Above, 0, 6, false},
    {"overlap TabSize + 5", 1, 1, 1, 0, 0, 0, Side::Above, 0, -5, true},
    {"overlap TabSize + 6", 1, 1, 1, 0, 0, 0, Side::Above, 0, -6, false},
    {"overlap TabSize + 5, 5 sideways", 1, 1, 1, 0, 0, 0, Side::Above, 5, -5, true},
    {"overlap TabSize + 5, 6 sideways", 1, 1, 1, 0, 0, 0, Side::Above, 6, -5, false},
    {"overlap TabSize + 6, 5 sideways", 1, 1, 1, 0, 0, 0, Side::Above, 5, -6, false},
    {"upright, lower neighbour", 1, 0, 1, 1, 0, 0, Side::Below, 0, 0, true},
    {"lower neighbour, overlap TabSize - 5", 1, 0, 1, 1, 0, 0, Side::Below, 0, -5, true},
    {"lower neighbour, overlap TabSize - 6", 1, 0, 1, 1, 0, 0, Side::Below, 0, -6, false},
    {"upright, right neighbour", 0, 1, 1, 1, 0, 0, Side::Right, 0, 0, true},
    {"right neighbour, overlap TabSize + 5", 0, 1, 1, 1, 0, 0, Side::Right, 5, 0, true},
    {"right neighbour, overlap TabSize - 5", 0, 1, 1, 1, 0, 0, Side::Right, -5, 0, true},
    {"right neighbour, overlap TabSize - 6", 0, 1, 1, 1, 0, 0, Side::Right, -6, 0, false},
    {"right neighbour, 5 down", 0, 1, 1, 1, 0, 0, Side::Right, 0, 5, true},
    {"right neighbour, 6 down", 0, 1, 1, 1, 0, 0, Side::Right, 0, 6, false},
    {"upright, left neighbour", 2, 1, 1, 1, 0, 0, Side::Left, 0, 0, true},
    {"left neighbour, overlap TabSize + 6", 2, 1, 1, 1, 0, 0, Side::Left, -6, 0, false},
    {"one turn: right neighbour above", 0, 0, 1, 0, 1, 1, Side::Above, 0, 0, true},
    {"one turn: upper neighbour above", 0, 1, 0, 0, 1, 1, Side::Above, 0, 0, false},
    {"one turn: lower neighbour above", 0, 0, 0, 1, 1, 1, Side::Above, 0, 0, false},
    {"one turn: left neighbour below", 1, 0, 0, 0, 1, 1, Side::Below, 0, 0, true},
    {"one turn: lower neighbour right", 0, 0, 0, 1, 1, 1, Side::Right, 0, 0, true},
    {"one turn: upper neighbour left", 0, 1, 0, 0, 1, 1, Side::Left, 0, 0, true},
    {"half turn: upper neighbour below", 0, 1, 0, 0, 2, 2, Side::Below, 0, 0, true},
    {"half turn: right neighbour left", 0, 0, 1, 0, 2, 2, Side::Left, 0, 0, true},
    {"half turn: upper neighbour above", 1, 1, 1, 0, 2, 2, Side::Above, 0, 0, false},
    {"three turns: right neighbour below", 0, 0, 1, 0, 3, 3, Side::Below, 0, 0, true},
    {"three turns: right neighbour above", 0, 0, 1, 0, 3, 3, Side::Above, 0, 0, false},
    {"dragged piece turned, the other upright", 1, 1, 1, 0, 1, 0, Side::Above, 0, 0, false},
    {"dragged piece upright, the other turned", 1, 1, 1, 0, 0, 3, Side::Above, 0, 0, false},
    {"two columns apart", 0, 0, 2, 0, 0, 0, Side::Right, 0, 0, false},
    {"diagonal", 0, 0, 1, 1, 0, 0, Side::Right, 0, 0, false},
    {"two rows apart", 0, 2, 0, 0, 0, 0, Side::Above, 0, 0, false},
    {"equal tops: lower neighbour beside", 0, 0, 0, 1, 0, 0, Side::Right, 0, 0, false},
};

TEST(DropGroup, SnapsWithinFiveOfTheNeighboursPlaceInTheSameTurn) {
  for (const SnapCase& c : kSnapCases) {
    SCOPED_TRACE(c.name);
    PlayBoard t(3, 3);
    TPuzzle& q = t.Add(c.qCol, c.qRow, 150, 120);
    TPuzzle& g = t.Add(c.gCol, c.gRow, 300, 220);
    // A third piece far off keeps the puzzle unsolved.
    for (int spare = 0; spare < 9; ++spare)
      if (spare != c.gRow * 3 + c.gCol && spare != c.qRow * 3 + c.qCol) {
        t.Add(spare % 3, spare / 3, 10, 240);
        break;
      }
    for (int i = 0; i < c.qTurns; ++i)
      t.Turn(q, kTurnCounterClockwise);
    for (int i = 0; i < c.gTurns; ++i)
      t.Turn(g, kTurnCounterClockwise);
    t.Show();
    const int16_t gGroup = g.Group, qGroup = q.Group;
    const Rect qRect = q.Rect;
    const Point exact = ExactBeside(q, c.side, t.b.Pitch());

    DragPieceTo(t.b, g, Point{exact.X + c.offX, exact.Y + c.offY});

    EXPECT_EQ(q.Rect, qRect);
    if (c.snaps) {
      EXPECT_EQ(TopLeft(g), exact);
      EXPECT_EQ(g.Group, gGroup);
      EXPECT_EQ(q.Group, gGroup);
      EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kPop}));
    } else {
      EXPECT_EQ(TopLeft(g), (Point{exact.X + c.offX, exact.Y + c.offY}));
      EXPECT_EQ(g.Group, gGroup);
      EXPECT_EQ(q.Group, qGroup);
      EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kDrop}));
    }
    EXPECT_TRUE(t.b.Held.DragGroup.empty());
    EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
    EXPECT_EQ(t.b.Held.DragState, DragPhase::Idle);
  }
}

TEST(DropGroup, TheDroppedGroupMovesOntoTheOtherAndKeepsItsId) {
  PlayBoard t(3, 2);
  const Point origin{60, 60};
  t.AddAtHome(0, 0, origin).Group = 50;
  t.Add(2, 1, 300, 40);
  t.AddAtHome(1, 0, origin).Group = 50;
  const Point away{150, 150};
  t.AddAtHome(0, 1, away).Group = 60;
  t.AddAtHome(1, 1, away).Group = 60;
  t.Add(2, 0, 300, 220);
  t.Show();
  const Rect still0 = t.Piece(0, 0).Rect, still1 = t.Piece(1, 0).Rect;

  // Drop piece (0, 1) 3 right and 2 up of its place under (0, 0).
  TPuzzle& grabbed = t.Piece(0, 1);
  DragPieceTo(t.b, grabbed, Point{still0.Left + 3, still0.Top + t.b.Pitch() - 2});

  EXPECT_EQ(t.Piece(0, 0).Rect, still0);
  EXPECT_EQ(t.Piece(1, 0).Rect, still1);
  EXPECT_EQ(TopLeft(t.Piece(0, 1)), (Point{still0.Left, still0.Top + t.b.Pitch()}));
  EXPECT_EQ(TopLeft(t.Piece(1, 1)), (Point{still1.Left, still1.Top + t.b.Pitch()}));
  for (auto [c, r] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
    EXPECT_EQ(t.Piece(c, r).Group, 60) << c << "," << r;
  EXPECT_EQ(t.Piece(2, 0).Group, 3);
  EXPECT_EQ(t.Piece(2, 1).Group, 6);
  // The other group's pieces go on top, in the reverse of their order before.
  EXPECT_EQ(t.Order(), (std::vector<std::string>{"2,1", "2,0", "1,1", "0,1", "1,0", "0,0"}));
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kPop}));
  EXPECT_FALSE(t.b.Finished);
  EXPECT_TRUE(t.ui.messages.empty());
}

TEST(DropGroup, APieceDroppedIntoACornerJoinsBothNeighboursInOneRelease) {
  PlayBoard t(3, 2);
  const Point origin{80, 60};
  TPuzzle& upper = t.AddAtHome(1, 0, origin);
  TPuzzle& left = t.AddAtHome(0, 1, origin);
  t.Add(0, 0, 300, 220);  // not in place: it must not join
  TPuzzle& g = t.Add(1, 1, 250, 100);
  t.Show();
  const Point exact{upper.Rect.Left, left.Rect.Top};

  DragPieceTo(t.b, g, Point{exact.X + 2, exact.Y - 3});

  EXPECT_EQ(TopLeft(g), exact);
  EXPECT_EQ(upper.Group, g.Group);
  EXPECT_EQ(left.Group, g.Group);
  EXPECT_NE(t.Piece(0, 0).Group, g.Group);
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kPop}));
  FormPaint(t.b);  // the snap asked for a full repaint
  ExpectBoardAsRecomposed(t);
}

TEST(DropGroup, TheMergedGroupMovesAsOneWhenItSnapsAgain) {
  // The left neighbour lies 3 pixels off the place the upper one gives: after joining the upper
  // one, the dropped piece and its new partner move together onto the left neighbour.
  PlayBoard t(3, 2);
  const Point origin{80, 60};
  TPuzzle& upper = t.AddAtHome(1, 0, origin);
  TPuzzle& left = t.AddAtHome(0, 1, Point{origin.X + 3, origin.Y});
  TPuzzle& g = t.Add(1, 1, 250, 100);
  t.Show();

  DragPieceTo(t.b, g, Point{upper.Rect.Left + 1, upper.Rect.Top + t.b.Pitch() + 1});

  EXPECT_EQ(upper.Group, g.Group);
  EXPECT_EQ(left.Group, g.Group);
  // Each pair of neighbours lies exactly one pitch apart.
  EXPECT_EQ(TopLeft(g), (Point{upper.Rect.Left, upper.Rect.Top + t.b.Pitch()}));
  EXPECT_EQ(TopLeft(g), (Point{left.Rect.Left + t.b.Pitch(), left.Rect.Top}));
  FormPaint(t.b);
  ExpectBoardAsRecomposed(t);
}

// A puzzle of two pieces, the left one in place; the clock started at tick 5000.
struct TwoPieces : PlayBoard {
  TwoPieces() : PlayBoard(2, 1) {
    AddAtHome(0, 0, Point{100, 100});
    Add(1, 0, 250, 200);
    Show();
    ui.tick = 5000;
    StartClock(b);
  }
  Point Exact() { return Point{Piece(0, 0).Rect.Left + b.Pitch(), Piece(0, 0).Rect.Top}; }
  void Solve() {
    ui.tick = 5000 + 61000 + 300;
    DragPieceTo(b, Piece(1, 0), Point{Exact().X + 1, Exact().Y + 1});
  }
};

TEST(DropGroup, TheSnapThatSolvesThePuzzleCongratulatesOnce) {
  TwoPieces t;
  t.Solve();
  EXPECT_TRUE(t.b.Finished);
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kPop, kSolved}));
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_EQ(t.ui.messages[0].text, "Congratulations. You solved the puzzle in 1 minute 1 second.");
  EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(t.ui.messages[0].buttons, MsgButtons::Ok);
  EXPECT_FALSE(t.ui.timerOn);
  EXPECT_EQ(t.ui.status[0], "Elapsed time: 00:01:01");

  // The solved picture can still be dragged about; nothing more is said.
  t.ui.tick += 30000;
  Drag(t.b, PlayBoard::BodyPoint(t.Piece(0, 0)), Point{60, 60});
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kPop, kSolved, kPush, kDrop}));
  EXPECT_EQ(t.ui.messages.size(), 1u);
  EXPECT_TRUE(t.b.Finished);
  EXPECT_EQ(t.ui.status[0], "Elapsed time: 00:01:01");
}

TEST(DropGroup, NoSoundsWhenTheyAreOff) {
  TwoPieces t;
  t.b.Options.SoundOn = false;
  Drag(t.b, PlayBoard::BodyPoint(t.Piece(1, 0)), Point{300, 150});  // a plain drop
  t.Solve();
  EXPECT_TRUE(t.ui.sounds.empty());
  EXPECT_TRUE(t.b.Finished);
  EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST(DropGroup, NothingWithoutAHeldGroup) {
  TwoPieces t;
  const Surface scene = *t.b.Surfaces.SceneDC;
  t.ui.windowUpdates.clear();
  DropGroup(t.b, 120, 120);
  EXPECT_TRUE(t.ui.sounds.empty());
  EXPECT_TRUE(t.ui.windowUpdates.empty());
  EXPECT_EQ(*t.b.Surfaces.SceneDC, scene);
}

TEST(FormMouseDown, GrabbingPlaysPushAndConfinesTheCursorToTheBoard) {
  TwoPieces t;
  Press(t.b, PlayBoard::BodyPoint(t.Piece(1, 0)));
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush}));
  EXPECT_EQ(t.b.Held.GrabbedPiece, &t.Piece(1, 0));
  EXPECT_TRUE(t.ui.confined);
  // Client 400 x 320 with a 20-pixel status bar; right and bottom outside.
  EXPECT_EQ(t.ui.confinedTo, (Rect{1, 1, 398, 298}));
  Release(t.b, PlayBoard::BodyPoint(t.Piece(1, 0)));
  EXPECT_FALSE(t.ui.confined);
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kDrop}));
}

TEST(FormMouseDown, PressesThatGrabNothing) {
  struct Case {
    const char* name;
    MouseButton button;
    bool dropPicture;
    Point at;
  } cases[] = {
      {"left press beside every piece", MouseButton::Left, false, {20, 20}},
      {"left press without a picture", MouseButton::Left, true, {274, 224}},
      {"middle press on a piece", MouseButton::Middle, false, {274, 224}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPieces t;
    if (c.dropPicture) t.b.Picture.reset();
    const std::vector<std::string> order = t.Order();
    t.ui.windowUpdates.clear();
    Press(t.b, c.at, c.button);
    EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
    EXPECT_TRUE(t.b.Held.DragGroup.empty());
    EXPECT_FALSE(t.ui.confined);
    FormMouseMove(t.b, KeyState{}, c.at.X + 30, c.at.Y + 30);
    Release(t.b, Point{c.at.X + 30, c.at.Y + 30}, c.button);
    EXPECT_TRUE(t.ui.sounds.empty());
    EXPECT_TRUE(t.ui.windowUpdates.empty());
    EXPECT_EQ(t.Piece(1, 0).Rect, (Rect{250, 200, 298, 248}));
    EXPECT_EQ(t.Order(), order);
    EXPECT_EQ(t.b.Held.DragState, DragPhase::Idle);
  }
}

TEST(FormMouseUp, AnyButtonDropsTheGroupAndLaterMovesDoNothing) {
  TwoPieces t;
  Press(t.b, Point{274, 224});
  FormMouseMove(t.b, KeyState{}, 284, 204);
  // A right press while dragging neither grabs nor turns.
  Press(t.b, Point{284, 204}, MouseButton::Right);
  EXPECT_EQ(t.Piece(1, 0).Quarter, 0);
  Release(t.b, Point{284, 204}, MouseButton::Right);
  EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
  EXPECT_EQ(t.Piece(1, 0).Rect, (Rect{260, 180, 308, 228}));
  FormMouseMove(t.b, KeyState{}, 200, 100);
  EXPECT_EQ(t.Piece(1, 0).Rect, (Rect{260, 180, 308, 228}));
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kDrop}));
}

// Pieces overlapping each other and the ghost picture; a joined pair lies under one piece and
// over another.
struct BusyBoard : PlayBoard {
  BusyBoard() : PlayBoard(3, 2) {
    Add(2, 0, 130, 100);
    AddAtHome(0, 0, Point{60, 60}).Group = 70;
    AddAtHome(1, 0, Point{60, 60}).Group = 70;
    Add(0, 1, 100, 70);
    Add(1, 1, 200, 150);
    Add(2, 1, 330, 230);
    Show();
  }
};

TEST(FormMouseMove, TheWindowShowsTheLiftedGroupAndNoTrail) {
  BusyBoard t;
  const int invalidations = t.ui.invalidations;
  const Point from = PlayBoard::BodyPoint(t.Piece(0, 0));
  Press(t.b, from);
  ASSERT_EQ(t.b.Held.DragGroup.size(), 2u);
  EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect())) << "after the press";
  const Point path[] = {{150, 120}, {153, 118}, {250, 200}, {360, 255}};
  for (Point p : path) {
    FormMouseMove(t.b, KeyState{}, p.X, p.Y);
    SCOPED_TRACE(::testing::Message() << "moved to " << p.X << "," << p.Y);
    EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect()));
  }
  // The group reaches past the board's right edge: nothing holds it back.
  EXPECT_GT(t.Piece(1, 0).Rect.Right, t.b.BoardWidth);
  Release(t.b, Point{360, 255});
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kDrop}));
  // No full redraw during the drag: the window is right from the partial copies alone.
  EXPECT_EQ(t.ui.invalidations, invalidations);
  ExpectBoardAsRecomposed(t);
}

TEST(FormMouseMove, ShadowsAreShownWhenTheGripIsOnTheGroupsEdge) {
  // Gripped on a knob that reaches the cell's edge, the group lies flush with one side of the
  // rectangle around the mouse, and its shadow two pixels beyond.
  struct Case {
    const char* name;
    int col, row;
    Point grip;  // from the piece's top-left
  } cases[] = {
      {"left knob", 1, 1, {0, 24}},
      {"top knob", 2, 1, {24, 0}},
  };
  const Point steps[] = {{7, 0}, {0, 9}, {-4, -4}, {12, 12}, {-10, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 1 of three has inner sides all round: (1, 1) has knobs left and right, (2, 1) above
    // and below.
    PlayBoard t(3, 3);
    t.Add(0, 0, 140, 90);
    t.Add(0, 2, 175, 125);
    TPuzzle& p = t.Add(c.col, c.row, 150, 100);
    t.Show();
    Point at{p.Rect.Left + c.grip.X, p.Rect.Top + c.grip.Y};
    Press(t.b, at);
    ASSERT_EQ(t.b.Held.GrabbedPiece, &p);
    for (Point d : steps) {
      at = Point{at.X + d.X, at.Y + d.Y};
      FormMouseMove(t.b, KeyState{}, at.X, at.Y);
      SCOPED_TRACE(::testing::Message() << "moved by " << d.X << "," << d.Y);
      EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect()));
    }
    Release(t.b, at);
    ExpectBoardAsRecomposed(t);
  }
}

TEST(FormMouseMove, AGroupHangingOverEveryEdgeOfTheBoardIsShownClipped) {
  // The joined pair of the busy board dragged past each edge of the board and of the window
  // (the board is a pixel wider than the window, and the status bar lies below it).
  const Point path[] = {{5, 150}, {-30, 20}, {200, -25}, {395, 40}, {420, 300}, {180, 330}};
  BusyBoard t;
  Point at = PlayBoard::BodyPoint(t.Piece(0, 0));
  Press(t.b, at);
  ASSERT_EQ(t.b.Held.DragGroup.size(), 2u);
  for (Point p : path) {
    at = p;
    FormMouseMove(t.b, KeyState{}, at.X, at.Y);
    SCOPED_TRACE(::testing::Message() << "moved to " << at.X << "," << at.Y);
    EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.b.Surfaces.Window.Bounds()));
  }
  Release(t.b, at);
  ExpectBoardAsRecomposed(t);
}

TEST(FormMouseMove, AHeldGroupIsShownAsItIsAtEveryStep) {
  // Whatever the group is like when it is lifted, and whatever changes it between two steps,
  // every step shows it as it is then.
  auto none = [](PlayBoard&) {};
  struct Case {
    const char* name;
    void (*before)(PlayBoard& t);
    void (*during)(PlayBoard& t);
  } cases[] = {
      {"a piece turned while held", none,
       [](PlayBoard& t) { t.Turn(t.Piece(1, 0), kTurnCounterClockwise); }},
      {"a piece moved within the group", none,
       [](PlayBoard& t) { t.Piece(1, 0).Rect = t.Piece(1, 0).Rect.Translated(3, -2); }},
      {"a piece that shows some of its cell off its outline",
       [](PlayBoard& t) {
         // Off the piece, but taken from the cell as well: white in both masks.
         TPuzzle& p = t.Piece(0, 0);
         for (int32_t x = 0; x < 6; ++x)
           p.InvMask.Set(x, 1, true);
         t.Show();
       },
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusyBoard t;
    c.before(t);
    Point at = PlayBoard::BodyPoint(t.Piece(0, 0));
    Press(t.b, at);
    ASSERT_EQ(t.b.Held.GrabbedPiece, &t.Piece(0, 0));
    FormMouseMove(t.b, KeyState{}, at.X + 20, at.Y + 15);
    EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect()));
    c.during(t);
    at = Point{at.X + 31, at.Y + 22};
    FormMouseMove(t.b, KeyState{}, at.X, at.Y);
    EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect()));
    FormMouseMove(t.b, KeyState{}, at.X - 50, at.Y + 4);
    EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect()));
    Release(t.b, Point{at.X - 50, at.Y + 4});
  }
}

TEST(FormMouseMove, WithoutAKeptBackBufferADragShowsTheSame) {
  // The player keeps no back buffer: a drag that lays the held group as one layer needs none,
  // and one that can not makes it when it first needs it. Either way the window shows what it
  // shows with a back buffer kept ready.
  struct Case {
    const char* name;
    bool bothWhite;  // the grabbed piece takes some of its cell from off its outline
    bool backMade;
  } cases[] = {
      {"the group laid as one layer", false, false},
      {"a piece white in both masks", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusyBoard t;
    t.b.Surfaces.KeepBackDC = false;
    RebuildBuffers(t.b);
    EXPECT_EQ(t.b.Surfaces.BackDC, nullptr);
    if (c.bothWhite) {
      for (int32_t x = 0; x < 6; ++x)
        t.Piece(0, 0).InvMask.Set(x, 1, true);
      t.Show();
    }
    Point at = PlayBoard::BodyPoint(t.Piece(0, 0));
    Press(t.b, at);
    ASSERT_EQ(t.b.Held.GrabbedPiece, &t.Piece(0, 0));
    EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect()))
        << "after the press";
    for (Point d : {Point{20, 15}, Point{-7, 31}, Point{140, 90}}) {
      at = Point{at.X + d.X, at.Y + d.Y};
      FormMouseMove(t.b, KeyState{}, at.X, at.Y);
      SCOPED_TRACE(::testing::Message() << "moved to " << at.X << "," << at.Y);
      EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect()));
    }
    EXPECT_EQ(t.b.Surfaces.BackDC != nullptr, c.backMade);
    Release(t.b, at);
    ExpectBoardAsRecomposed(t);
    // A new board size leaves no buffer of the old one behind.
    RebuildBuffers(t.b);
    EXPECT_EQ(t.b.Surfaces.BackDC, nullptr);
  }
}

TEST(FormMouseMove, ABoardComposedAnewDuringADragKeepsNoCopyOfTheGroup) {
  // Full screen switched from the keyboard in the middle of a drag resizes the board and
  // composes it again.
  BusyBoard t;
  Point at = PlayBoard::BodyPoint(t.Piece(0, 0));
  Press(t.b, at);
  at = Point{at.X + 40, at.Y + 30};
  FormMouseMove(t.b, KeyState{}, at.X, at.Y);
  t.ui.clientWidth = 380;
  t.ui.clientHeight = 310;
  FormResize(t.b, true);
  FormPaint(t.b);
  // The cursor stays held, in the new client area.
  EXPECT_TRUE(t.ui.confined);
  EXPECT_EQ(t.ui.confinedTo, (Rect{1, 1, 378, 310 - 20 - 2}));
  // The repaint shows the board under the group; the next step shows the group again.
  EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, SceneWithout(t.b, t.b.Held.GrabbedPiece->Group),
                         t.BoardRect()))
      << "after the redraw";
  at = Point{at.X + 60, at.Y + 50};
  FormMouseMove(t.b, KeyState{}, at.X, at.Y);
  EXPECT_TRUE(SameRegion(t.b.Surfaces.Window, LiftedView(t.b), t.BoardRect())) << "after a step";
  Release(t.b, at);
  ExpectBoardAsRecomposed(t);
}

// The same board twice: as tests keep it (a window surface) and as the player keeps it (no
// window surface, no back buffer: the window is made from the scene as it is sent).
struct BoardPair {
  BusyBoard kept, sent;
  // Every rectangle each board showed, with its pixels as the screen got them.
  std::vector<Surface> keptShown, sentShown;

  explicit BoardPair(void (*prepare)(PlayBoard& t)) {
    sent.b.Surfaces.KeepBackDC = false;
    sent.b.Surfaces.KeepWindow = false;
    for (PlayBoard* t : {static_cast<PlayBoard*>(&kept), static_cast<PlayBoard*>(&sent)}) {
      RebuildBuffers(t->b);
      prepare(*t);
      t->Show();
    }
    kept.ui.onWindowUpdated = [this](const Rect& r) { keptShown.push_back(Shown(kept, r)); };
    sent.ui.onWindowUpdated = [this](const Rect& r) { sentShown.push_back(Shown(sent, r)); };
  }
  static Surface Shown(const PlayBoard& t, const Rect& r) {
    return test::ShownWindow(t.b, r.Intersected(t.BoardRect()));
  }
  template <typename F>
  void Both(F f) {
    f(static_cast<PlayBoard&>(kept));
    f(static_cast<PlayBoard&>(sent));
  }
  // The rectangles shown so far were the same, and the window as a repaint of any part of it
  // would show it now is the same: what the window surface holds.
  void ExpectSame(const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(sentShown.size(), keptShown.size());
    for (size_t i = 0; i < keptShown.size(); ++i)
      EXPECT_TRUE(SameRegion(sentShown[i], keptShown[i], kept.BoardRect())) << "shown " << i;
    EXPECT_TRUE(SameRegion(Shown(sent, sent.BoardRect()), kept.b.Surfaces.Window, kept.BoardRect()))
        << "the whole window";
    EXPECT_EQ(sent.b.Surfaces.Window.Width() * sent.b.Surfaces.Window.Height(), 0)
        << "no window surface is kept";
  }
};

TEST(FormMouseMove, WithoutAKeptWindowSurfaceTheScreenGetsTheSamePixels) {
  auto none = [](PlayBoard&) {};
  auto bothWhite = [](PlayBoard& t) {
    for (int32_t x = 0; x < 6; ++x)
      t.Piece(0, 0).InvMask.Set(x, 1, true);
  };
  struct Case {
    const char* name;
    void (*prepare)(PlayBoard& t);
    std::vector<Point> path;       // moves from the grip, relative to the last point
    void (*during)(PlayBoard& t);  // after the second move
  } cases[] = {
      {"the group laid as one layer", none, {{20, 15}, {-7, 31}, {140, 90}, {3, -2}}, none},
      {"a piece white in both masks", bothWhite, {{20, 15}, {-7, 31}, {140, 90}, {3, -2}}, none},
      {"past every edge", none, {{-80, 10}, {-60, -90}, {250, 0}, {40, 200}, {-200, 30}}, none},
      {"past every edge, white in both masks",
       bothWhite,
       {{-80, 10}, {-60, -90}, {250, 0}, {40, 200}, {-200, 30}},
       none},
      {"a piece turned while held",
       none,
       {{20, 15}, {31, 22}, {-50, 4}},
       [](PlayBoard& t) { t.Turn(t.Piece(1, 0), kTurnCounterClockwise); }},
      {"the board composed anew",
       none,
       {{40, 30}, {60, 50}, {-20, 5}},
       [](PlayBoard& t) {
         t.ui.clientWidth = 380;
         t.ui.clientHeight = 310;
         FormResize(t.b, true);
       }},
      {"composed anew, white in both masks",
       bothWhite,
       {{40, 30}, {60, 50}, {-20, 5}},
       [](PlayBoard& t) {
         SetBackColor(t.b, 0x00405060);
         FormPaint(t.b);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardPair pair(c.prepare);
    pair.ExpectSame("before the press");
    Point at = PlayBoard::BodyPoint(pair.kept.Piece(0, 0));
    pair.Both([&](PlayBoard& t) { Press(t.b, at); });
    ASSERT_EQ(pair.sent.b.Held.DragGroup.size(), 2u);
    pair.ExpectSame("after the press");
    for (size_t i = 0; i < c.path.size(); ++i) {
      at = Point{at.X + c.path[i].X, at.Y + c.path[i].Y};
      SCOPED_TRACE(::testing::Message() << "moved to " << at.X << "," << at.Y);
      pair.Both([&](PlayBoard& t) { FormMouseMove(t.b, KeyState{}, at.X, at.Y); });
      pair.ExpectSame("after a move");
      if (i == 1) {
        const int invalidations = pair.kept.ui.invalidations;
        pair.Both(c.during);
        // A full redraw asked for comes as a paint event.
        pair.Both([&](PlayBoard& t) {
          if (t.ui.invalidations > invalidations) FormPaint(t.b);
        });
        pair.ExpectSame("after the change");
      }
    }
    pair.Both([&](PlayBoard& t) { Release(t.b, at); });
    pair.ExpectSame("after the release");
    EXPECT_TRUE(pair.sent.b.Surfaces.Over.empty()) << "nothing is laid over the scene any more";
  }
}

TEST(FormMouseUp, AfterASnapTheSceneIsWholeAndTheWindowRepainted) {
  BusyBoard t;
  // Put (2, 0), the right neighbour of (1, 0), somewhere over the ghost picture.
  TPuzzle& right = t.Piece(2, 0);
  right.Rect = Rect{200, 100, 248, 148};
  t.Show();
  const int invalidations = t.ui.invalidations;
  // Gripped where the piece above it does not reach.
  DragPieceTo(t.b, t.Piece(1, 0), Point{200 - t.b.Pitch() + 3, 100 - 2}, Point{120, 60});
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kPop}));
  EXPECT_EQ(TopLeft(t.Piece(1, 0)), (Point{160, 100}));
  EXPECT_EQ(TopLeft(t.Piece(0, 0)), (Point{120, 100}));
  EXPECT_EQ(right.Rect, (Rect{200, 100, 248, 148}));
  // Only the snap asks for a full repaint, once per snapping pass.
  EXPECT_EQ(t.ui.invalidations, invalidations + 1);
  FormPaint(t.b);
  ExpectBoardAsRecomposed(t);
}

}  // namespace
}  // namespace tessora
