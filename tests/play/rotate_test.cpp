/*
 * Tests quarter turns of loose pieces and joined groups on the play board, driven through the same
 * mouse-down and mouse-up handlers a user triggers. Each test builds a PlayBoard, places pieces
 * (joined ones at their home places under one shared Group number), shows the board, clicks over a
 * piece body, then checks rectangles, Quarter counts, masks, the held-drag state and the sounds
 * the fixture's ui recorded. Click turns a requested Turn into a button and keys. The last test
 * instead calls PickPiece and then RotateGroup directly, to see a turn with no drop pass after it.
 */
#include "play/rotate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/drag.h"
#include "play/piece_store.h"
#include "play/play_board.h"
#include "play/render.h"
#include "puzzle/quarter_turn.h"

namespace tessora {
namespace {

using test::PlayBoard;
using test::SameRegion;

// Sound paths as the fixture's ui records them: a push sound goes with each turn, a pop sound with
// a snap into place.
const std::string kPush = "/tmp/tessora-play/push.wav";
const std::string kPop = "/tmp/tessora-play/pop.wav";
using Sounds = std::vector<std::string>;

// Fields run shift, alt, ctrl, as the cases in AModifierLeftClickTurnsASolvedPuzzle show, so this
// is ctrl alone: the default modifier for a counter-clockwise click.
constexpr KeyState kCtrl{false, false, true};

// A turn as the user asks for it: a right click turns clockwise, a left click with a modifier
// counter-clockwise.
enum class Turn { Clockwise, CounterClockwise };

void Click(Board& b, Point p, Turn turn, KeyState keys = kCtrl) {
  const MouseButton button = turn == Turn::Clockwise ? MouseButton::Right : MouseButton::Left;
  // A clockwise turn is a right click with no modifier, so any keys passed in are dropped; the
  // release always carries no keys, in either direction.
  if (turn == Turn::Clockwise) keys = KeyState{};
  FormMouseDown(b, button, keys, p.X, p.Y);
  FormMouseUp(b, button, KeyState{}, p.X, p.Y);
}

Point TopLeft(const TPuzzle& p) {
  return Point{p.Rect.Left, p.Rect.Top};
}

// A joined pair side by side, (0, 0) and its right neighbour (1, 0), with a loose piece far off.
struct Pair : PlayBoard {
  // Both joined pieces take their home places from the same origin (150, 120) and share Group 20,
  // which makes them one group. The third piece lies away from them, so the puzzle stays unsolved
  // and turns are allowed.
  Pair() : PlayBoard(3, 2) {
    AddAtHome(0, 0, Point{150, 120}).Group = 20;
    AddAtHome(1, 0, Point{150, 120}).Group = 20;
    Add(2, 1, 20, 220);
    Show();
  }
  TPuzzle& Left() { return Piece(0, 0); }
  TPuzzle& Right() { return Piece(1, 0); }
};

TEST(RotateGroup, FourTurnsBringTheGroupBack) {
  struct Case {
    const char* name;
    std::vector<Turn> turns;
  } cases[] = {
      {"four clockwise", {Turn::Clockwise, Turn::Clockwise, Turn::Clockwise, Turn::Clockwise}},
      {"four counter-clockwise",
       {Turn::CounterClockwise, Turn::CounterClockwise, Turn::CounterClockwise,
        Turn::CounterClockwise}},
      {"there and back", {Turn::Clockwise, Turn::CounterClockwise}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair t;
    const Rect left = t.Left().Rect, right = t.Right().Rect;
    const Image24 image = *t.b.PieceImage;
    const MonoBitmap leftMask = t.Left().Mask, rightMask = t.Right().Mask;
    const MonoBitmap leftInv = t.Left().InvMask;
    const Point grip = PlayBoard::BodyPoint(t.Left());
    // Records whether any turn moved the right piece, so the test cannot pass just because no turn
    // happened at all.
    bool changed = false;
    for (Turn turn : c.turns) {
      Click(t.b, grip, turn);
      changed = changed || t.Right().Rect != right;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(t.Left().Rect, left);
    EXPECT_EQ(t.Right().Rect, right);
    EXPECT_EQ(t.Left().Quarter, 0);
    EXPECT_EQ(t.Right().Quarter, 0);
    EXPECT_EQ(*t.b.PieceImage, image);
    EXPECT_EQ(t.Left().Mask, leftMask);
    EXPECT_EQ(t.Right().Mask, rightMask);
    EXPECT_EQ(t.Left().InvMask, leftInv);
    // One push sound per click and never a pop, because the pair never snaps to anything.
    EXPECT_EQ(t.ui.sounds, Sounds(c.turns.size(), kPush));
  }
}

// The grabbed piece stays fixed and its partner swings around it. From the left grip, the right
// neighbour at (+1, 0) pitch goes to (0, +1) on a clockwise turn (Quarter 3) and to (0, -1) on a
// counter-clockwise one (Quarter 1). From the right grip, the offsets flip.
TEST(RotateGroup, TheGroupTurnsAboutTheGrabbedPiece) {
  struct Case {
    const char* name;
    bool gripLeft;
    Turn turn;
    Point otherOffset;  // where the other piece ends, from the grabbed one, in pitches
    uint8_t quarter;
  } cases[] = {
      {"left piece, clockwise: right piece below", true, Turn::Clockwise, {0, 1}, 3},
      {"left piece, counter-clockwise: right piece above",
       true,
       Turn::CounterClockwise,
       {0, -1},
       1},
      {"right piece, clockwise: left piece above", false, Turn::Clockwise, {0, -1}, 3},
      {"right piece, counter-clockwise: left piece below",
       false,
       Turn::CounterClockwise,
       {0, 1},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair t;
    TPuzzle& grabbed = c.gripLeft ? t.Left() : t.Right();
    TPuzzle& other = c.gripLeft ? t.Right() : t.Left();
    const Rect grabbedRect = grabbed.Rect;
    Click(t.b, PlayBoard::BodyPoint(grabbed), c.turn);
    EXPECT_EQ(grabbed.Rect, grabbedRect);
    EXPECT_EQ(other.Rect,
              grabbedRect.Translated(c.otherOffset.X * t.b.Pitch(), c.otherOffset.Y * t.b.Pitch()));
    EXPECT_EQ(grabbed.Quarter, c.quarter);
    EXPECT_EQ(other.Quarter, c.quarter);
    EXPECT_EQ(grabbed.Group, other.Group);
    // Once the button is released after a turn, no drag is left behind: the phase is idle and
    // nothing is held.
    EXPECT_EQ(t.b.Held.DragState, DragPhase::Idle);
    EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
    EXPECT_TRUE(t.b.Held.DragGroup.empty());
  }
}

TEST(RotateGroup, ALoosePieceTurnsWhereItLies) {
  PlayBoard t(3, 2);
  TPuzzle& p = t.Add(1, 0, 200, 100);
  t.Add(2, 1, 20, 220);  // keeps the puzzle unsolved
  t.Show();
  const MonoBitmap mask = p.Mask;
  const Point grip = PlayBoard::BodyPoint(p);
  FormMouseDown(t.b, MouseButton::Right, KeyState{}, grip.X, grip.Y);
  // A turn happens on the press itself, and the press leaves the Rotated phase with no piece held.
  // This is what makes the release that follows drop nothing.
  EXPECT_EQ(t.b.Held.DragState, DragPhase::Rotated);
  EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
  EXPECT_TRUE(t.b.Held.DragGroup.empty());
  FormMouseUp(t.b, MouseButton::Right, KeyState{}, grip.X, grip.Y);
  EXPECT_EQ(t.b.Held.DragState, DragPhase::Idle);
  // The piece is a 48-pixel square, so turning it in place leaves its rectangle unchanged; only
  // Quarter and the mask change.
  EXPECT_EQ(p.Rect, (Rect{200, 100, 248, 148}));
  EXPECT_EQ(p.Quarter, 3);
  EXPECT_NE(p.Mask, mask);
  // A turn never plays the drop sound, and the release after it drops nothing.
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush}));
}

TEST(RotateGroup, ATurnThatBringsAPieceIntoItsFitSnaps) {
  PlayBoard t(3, 2);
  TPuzzle& still = t.Add(0, 0, 120, 120);
  // Its right neighbour lies 2 pixels off its place, a quarter turn counter-clockwise too far.
  TPuzzle& turned = t.Add(1, 0, 120 + t.b.Pitch() + 2, 121);
  // Pre-turned one quarter counter-clockwise and placed 2 px right of and 1 px below its place, so
  // a single clockwise click brings it back to Quarter 0 close enough to snap.
  t.Turn(turned, kTurnCounterClockwise);
  t.Add(2, 1, 20, 220);  // keeps the puzzle unsolved
  t.Show();
  Click(t.b, PlayBoard::BodyPoint(turned), Turn::Clockwise);
  EXPECT_EQ(turned.Quarter, 0);
  // The snap pulls it onto its exact place beside the still piece, which does not move, and joins
  // the two groups; the pop sound follows the push.
  EXPECT_EQ(TopLeft(turned), (Point{120 + t.b.Pitch(), 120}));
  EXPECT_EQ(still.Rect, (Rect{120, 120, 168, 168}));
  EXPECT_EQ(still.Group, turned.Group);
  EXPECT_EQ(t.ui.sounds, (Sounds{kPush, kPop}));
}

TEST(RotateGroup, RightClickOnASolvedPuzzleDoesNothing) {
  PlayBoard t(2, 1);
  t.AddAtHome(0, 0, Point{100, 100}).Group = 1;
  t.AddAtHome(1, 0, Point{100, 100}).Group = 1;
  t.Show();
  // A finished board ignores a plain right click: nothing moves and no sound plays.
  t.b.Finished = true;
  const Rect left = t.Piece(0, 0).Rect, right = t.Piece(1, 0).Rect;
  Click(t.b, PlayBoard::BodyPoint(t.Piece(0, 0)), Turn::Clockwise);
  EXPECT_EQ(t.Piece(0, 0).Rect, left);
  EXPECT_EQ(t.Piece(1, 0).Rect, right);
  EXPECT_EQ(t.Piece(0, 0).Quarter, 0);
  EXPECT_TRUE(t.ui.sounds.empty());
}

TEST(RotateGroup, AModifierLeftClickTurnsASolvedPuzzle) {
  const struct {
    const char* name;
    KeyState keys;
  } cases[] = {
      {"shift", {true, false, false}},
      {"alt", {false, true, false}},
      {"ctrl", {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard t(2, 1);
    t.AddAtHome(0, 0, Point{100, 100}).Group = 1;
    t.AddAtHome(1, 0, Point{100, 100}).Group = 1;
    t.Show();
    t.b.Finished = true;
    const Rect left = t.Piece(0, 0).Rect;
    // Even on a finished board, a left click with any one of the three modifiers turns the pair
    // counter-clockwise. The right piece ends one pitch above the left, and no message is shown.
    Click(t.b, PlayBoard::BodyPoint(t.Piece(0, 0)), Turn::CounterClockwise, c.keys);
    EXPECT_EQ(t.Piece(0, 0).Rect, left);
    EXPECT_EQ(t.Piece(1, 0).Rect, left.Translated(0, -t.b.Pitch()));
    EXPECT_EQ(t.Piece(0, 0).Quarter, 1);
    EXPECT_EQ(t.Piece(1, 0).Quarter, 1);
    EXPECT_EQ(t.ui.sounds, (Sounds{kPush}));
    EXPECT_TRUE(t.ui.messages.empty());
  }
}

TEST(RotateGroup, NoTurnWithRotationOff) {
  for (Turn turn : {Turn::Clockwise, Turn::CounterClockwise}) {
    SCOPED_TRACE(turn == Turn::Clockwise ? "right click" : "ctrl + left click");
    Pair t;
    // With rotation off, neither kind of click turns anything or grabs anything.
    t.b.Options.RotationOn = false;
    const Rect right = t.Right().Rect;
    Click(t.b, PlayBoard::BodyPoint(t.Left()), turn);
    EXPECT_EQ(t.Right().Rect, right);
    EXPECT_EQ(t.Left().Quarter, 0);
    EXPECT_EQ(t.Right().Quarter, 0);
    EXPECT_TRUE(t.ui.sounds.empty());
    EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
  }
}

TEST(RotateGroup, TheWindowShowsTheTurnedGroupAndNoTrail) {
  // A pair one above the other, grabbed off-centre, so that the turned pair reaches sideways
  // beyond the rectangle around the press; other pieces and the ghost lie under and over it.
  // Alone on the board, nothing is put back under the pair, and the window is brought up to
  // date around where the turn showed it.
  for (bool alone : {false, true})
    for (Turn turn : {Turn::Clockwise, Turn::CounterClockwise}) {
      SCOPED_TRACE(turn == Turn::Clockwise ? "clockwise" : "counter-clockwise");
      SCOPED_TRACE(alone ? "the pair alone" : "among other pieces");
      PlayBoard t(3, 2);
      if (!alone) t.Add(1, 0, 110, 120);
      t.AddAtHome(2, 0, Point{100, 100}).Group = 30;
      t.AddAtHome(2, 1, Point{100, 100}).Group = 30;
      if (!alone) {
        t.Add(0, 1, 200, 150);
        t.Add(0, 0, 145, 90);
      }
      t.Show();
      // The count of invalidations is kept so the test can show that the turn updates the window
      // itself rather than asking for a repaint.
      const int invalidations = t.ui.invalidations;
      const TPuzzle& top = t.Piece(2, 0);
      // The press is 10 px inside the top piece's right edge and 20 px below its top, off-centre,
      // so the turned pair reaches past the area around the press.
      Click(t.b, Point{top.Rect.Right - 10, top.Rect.Top + 20}, turn);
      EXPECT_EQ(t.Piece(2, 0).Quarter, turn == Turn::Clockwise ? 3 : 1);
      EXPECT_EQ(t.ui.invalidations, invalidations);
      const Surface window = t.b.Surfaces.Window;
      const Surface scene = *t.b.Surfaces.SceneDC;
      // A full redraw is compared with what the turn alone left on the scene and the window. Any
      // trail, or any missing piece of the update, shows as a difference inside the board
      // rectangle.
      t.Show();
      EXPECT_TRUE(SameRegion(scene, *t.b.Surfaces.SceneDC, t.BoardRect())) << "scene";
      EXPECT_TRUE(SameRegion(window, t.b.Surfaces.Window, t.BoardRect())) << "window";
    }
}

TEST(RotateGroup, WithoutADropPointTheGroupIsOnlyTurned) {
  const struct {
    const char* name;
    bool xMissing, yMissing;
  } cases[] = {{"no point", true, true}, {"no x", true, false}, {"no y", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard t(3, 2);
    TPuzzle& still = t.Add(0, 0, 120, 120);
    TPuzzle& turned = t.Add(1, 0, 120 + t.b.Pitch() + 2, 121);
    t.Turn(turned, kTurnCounterClockwise);
    t.Show();
    const Point grip = PlayBoard::BodyPoint(turned);
    // RotateGroup turns the group that is held, so a piece must be picked up first.
    ASSERT_TRUE(PickPiece(t.b, grip));
    // A coordinate of -1 stands for a missing drop point. With either coordinate missing, the
    // group is turned but the drop and snap pass is skipped.
    RotateGroup(t.b, kTurnClockwise, c.xMissing ? -1 : grip.X, c.yMissing ? -1 : grip.Y);
    // Turned into its fit, but with no drop pass it does not snap.
    EXPECT_EQ(turned.Quarter, 0);
    EXPECT_EQ(TopLeft(turned), (Point{120 + t.b.Pitch() + 2, 121}));
    EXPECT_NE(still.Group, turned.Group);
    EXPECT_EQ(t.ui.sounds, (Sounds{kPush}));
    EXPECT_EQ(t.b.Held.GrabbedPiece, nullptr);
    EXPECT_TRUE(t.b.Held.DragGroup.empty());
    // No release follows the turn, so the phase stays Rotated even though nothing is held.
    EXPECT_EQ(t.b.Held.DragState, DragPhase::Rotated);
  }
}

}  // namespace
}  // namespace tessora
