// A long random game: thousands of presses, moves, releases, turns, arrangements and new games
// played through the mouse handlers and the menu commands on a real cut puzzle, with the board's
// invariants checked after every action, and at the end the puzzle solved through the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/commands.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "play/drag.h"
#include "play/render.h"
#include "puzzle/puzzle.h"
#include "support/fake_platform.h"
#include "support/picture_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

constexpr uint32_t kGameSeed = 20240611;  // the game's own generator
constexpr uint32_t kPlaySeed = 4242;      // the player's choices
constexpr int kActions = 2000;

// The board offset of the picture step (dCol, dRow) once turned by quarter counter-clockwise
// quarter turns on the screen (y grows downwards: a turn carries right to up, down to right).
Point TurnedStep(int32_t dCol, int32_t dRow, int quarter) {
  Point p{dCol, dRow};
  for (int i = 0; i < quarter; ++i)
    p = Point{p.Y, -p.X};
  return p;
}

// The top-left that g must take to lie exactly beside q, its neighbour in the picture, at q's
// turn; nothing when the two are not neighbours in the picture.
std::optional<Point> SnapPlace(const BoardState& b, const TPuzzle& q, const TPuzzle& g) {
  const int32_t dCol = g.Col - q.Col, dRow = g.Row - q.Row;
  if (std::abs(dCol) + std::abs(dRow) != 1) return std::nullopt;
  const Point step = TurnedStep(dCol, dRow, q.Quarter);
  return Point{q.Rect.Left + step.X * b.Pitch(), q.Rect.Top + step.Y * b.Pitch()};
}

Point TopLeft(const TPuzzle& p) {
  return Point{p.Rect.Left, p.Rect.Top};
}
Point BodyPoint(const TPuzzle& p) {
  return Point{p.Rect.Left + p.Rect.Width() / 2, p.Rect.Top + p.Rect.Height() / 2};
}

size_t CountGroups(const BoardState& b) {
  std::set<int16_t> groups;
  for (const auto& p : *b.Pieces)
    groups.insert(p->Group);
  return groups.size();
}

class SoakGame : public testing::Test {
 protected:
  SoakGame() {
    ui.clientWidth = 400;
    ui.clientHeight = 300;
    ui.statusBarHeight = 20;
    ApplySizeIndex(b, 4);
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    b.BoardWidth = 401;
    b.BoardHeight = 280;
    b.TempDir = dir.Path();
    b.Rng.Seed(kGameSeed);
    // 220 x 140 pixels make a grid of 6 x 4 pieces of size class 4.
    b.PictureFile = dir.File("picture.bmp");
    test::WriteBmp24(b.PictureFile, test::GradientPicture(220, 140));
  }

  // --- the player ---------------------------------------------------------------------------

  void Press(MouseButton button, KeyState keys, Point at) {
    FormMouseDown(b, button, keys, at.X, at.Y);
    mouse_ = at;
    held_.insert(button);
  }
  void Move(Point to) {
    FormMouseMove(b, KeyState{}, to.X, to.Y);
    mouse_ = to;
  }
  void Release(MouseButton button) {
    FormMouseUp(b, button, KeyState{}, mouse_.X, mouse_.Y);
    held_.erase(button);
  }
  void ReleaseAll() {
    while (!held_.empty()) {
      Release(*held_.begin());
      ASSERT_NO_FATAL_FAILURE(CheckInvariants());
    }
    ASSERT_NO_FATAL_FAILURE(CheckBoardShown());
  }
  // The window paints itself from the scene when the game has asked for it, as the real one
  // does on its next paint.
  void Paint() {
    if (ui.invalidations == paintedAt_) return;
    paintedAt_ = ui.invalidations;
    FormPaint(b);
  }

  TPuzzle& AnyPiece() {
    auto it = b.Pieces->begin();
    std::advance(it, rng_() % b.Pieces->size());
    return **it;
  }
  Point AnyBoardPoint() {
    return Point{int32_t(rng_() % uint32_t(b.BoardWidth)),
                 int32_t(rng_() % uint32_t(b.BoardHeight))};
  }
  // Presses reach the board only; while a drag confines the cursor, moves stay in its area,
  // otherwise in the client area.
  Point OnBoard(Point p) const {
    return Point{std::clamp(p.X, 0, b.BoardWidth - 2), std::clamp(p.Y, 0, b.BoardHeight - 1)};
  }
  Point InReach(Point p) const {
    const Rect area = ui.confined ? ui.confinedTo : Rect{0, 0, ui.clientWidth, ui.clientHeight};
    return Point{std::clamp(p.X, area.Left, area.Right - 1),
                 std::clamp(p.Y, area.Top, area.Bottom - 1)};
  }
  Point PressPoint() { return OnBoard(rng_() % 10 < 7 ? BodyPoint(AnyPiece()) : AnyBoardPoint()); }

  // A mouse point that carries the held group so that one of its pieces lies at, or a few
  // pixels off, its place beside a neighbour from the picture of another group.
  std::optional<Point> TowardsANeighbour() {
    std::vector<std::pair<const TPuzzle*, Point>> places;
    for (const TPuzzle* g : b.Held.DragGroup)
      for (const auto& q : *b.Pieces)
        if (q->Group != g->Group)
          if (std::optional<Point> at = SnapPlace(b, *q, *g)) places.emplace_back(g, *at);
    if (places.empty()) return std::nullopt;
    const auto& [g, at] = places[rng_() % places.size()];
    Point off{0, 0};
    const uint32_t kind = rng_() % 20;
    if (kind >= 12 && kind < 17) {  // still within the snap distance
      off = Point{int32_t(rng_() % 11) - 5, int32_t(rng_() % 11) - 5};
    } else if (kind >= 17) {  // just outside it in one direction
      const int32_t d = (rng_() % 2 ? 1 : -1) * int32_t(6 + rng_() % 4);
      off = rng_() % 2 ? Point{d, 0} : Point{0, d};
    }
    return Point{mouse_.X + at.X + off.X - g->Rect.Left, mouse_.Y + at.Y + off.Y - g->Rect.Top};
  }

  // --- the checks ----------------------------------------------------------------------------

  void CheckInvariants() {
    if (held_.empty()) {
      ASSERT_TRUE(b.Held.DragGroup.empty());
      ASSERT_EQ(b.Held.GrabbedPiece, nullptr);
      ASSERT_FALSE(ui.confined);
    }
    if (!b.Pieces) {
      ASSERT_TRUE(b.Finished);
      return;
    }
    // Every piece of the grid in the list exactly once.
    ASSERT_EQ(b.Pieces->size(), size_t(b.Cols * b.Rows));
    std::vector<const TPuzzle*> at(size_t(b.Cols * b.Rows), nullptr);
    for (const auto& p : *b.Pieces) {
      ASSERT_TRUE(p->Col >= 0 && p->Col < b.Cols && p->Row >= 0 && p->Row < b.Rows);
      const TPuzzle*& cell = at[size_t(p->Row * b.Cols + p->Col)];
      ASSERT_EQ(cell, nullptr) << "piece " << p->Col << "," << p->Row << " twice";
      cell = p.get();
    }
    // The held group is exactly the pieces of the grabbed piece's group.
    if (b.Held.GrabbedPiece) {
      size_t inGroup = 0;
      for (const auto& p : *b.Pieces)
        inGroup += p->Group == b.Held.GrabbedPiece->Group;
      ASSERT_EQ(b.Held.DragGroup.size(), inGroup);
      for (const TPuzzle* g : b.Held.DragGroup)
        ASSERT_EQ(g->Group, b.Held.GrabbedPiece->Group);
    }
    // Joined neighbours share their turn and lie exactly one Pitch apart in its direction.
    for (const TPuzzle* p : at)
      for (const auto& [dCol, dRow] : {std::pair{1, 0}, std::pair{0, 1}}) {
        if (p->Col + dCol >= b.Cols || p->Row + dRow >= b.Rows) continue;
        const TPuzzle& q = *at[size_t((p->Row + dRow) * b.Cols + p->Col + dCol)];
        if (q.Group != p->Group) continue;
        ASSERT_EQ(q.Quarter, p->Quarter) << "pieces " << p->Col << "," << p->Row;
        ASSERT_EQ(TopLeft(q), SnapPlace(b, *p, q)) << "pieces " << p->Col << "," << p->Row;
      }
    ASSERT_EQ(b.Finished, CountGroups(b) == 1);
  }

  // A full redraw of the present state, made in spare buffers swapped in for the time, so
  // that the game's own stay as they were.
  const Surface& FreshScene() {
    if (spareScene_.Bounds() != b.Surfaces.SceneDC->Bounds()) spareScene_ = *b.Surfaces.SceneDC;
    if (spareBack_.Bounds() != b.Surfaces.BackDC->Bounds()) spareBack_ = *b.Surfaces.BackDC;
    std::swap(*b.Surfaces.SceneDC, spareScene_);
    std::swap(*b.Surfaces.BackDC, spareBack_);
    const int invalidations = ui.invalidations;
    ComposeScene(b);
    ui.invalidations = invalidations;
    std::swap(*b.Surfaces.SceneDC, spareScene_);
    std::swap(*b.Surfaces.BackDC, spareBack_);
    return spareScene_;
  }

  // Whether the window shows expected over the whole board; the first row that differs fails.
  void CheckWindowShows(const Surface& expected) {
    const int32_t width = std::min(b.BoardWidth, b.Surfaces.Window.Width());
    const int32_t height = std::min(b.BoardHeight, b.Surfaces.Window.Height());
    ASSERT_GT(width, 0);
    for (int32_t y = 0; y < height; ++y)
      ASSERT_EQ(
          std::memcmp(b.Surfaces.Window.Row(y), expected.Row(y), size_t(width) * sizeof(Pixel)), 0)
          << "window row " << y;
  }

  // The scene and the window show what a full redraw of the same state gives.
  void CheckBoardShown() {
    Paint();
    if (!b.Surfaces.SceneDC) return;
    const Surface& fresh = FreshScene();
    ASSERT_NO_FATAL_FAILURE(CheckWindowShows(fresh));
    for (int32_t y = 0; y < b.BoardHeight; ++y)
      ASSERT_EQ(std::memcmp(b.Surfaces.SceneDC->Row(y), fresh.Row(y),
                            size_t(b.BoardWidth) * sizeof(Pixel)),
                0)
          << "scene row " << y;
  }

  // While a group is dragged, the window shows the board without it, as a full redraw gives it,
  // with the group's shadows and then the group drawn over it.
  void CheckDragShown() {
    if (!b.Surfaces.SceneDC || !b.Held.GrabbedPiece) return;
    Surface expected = FreshScene();
    Surface scratch(96, 96);
    for (const TPuzzle* g : b.Held.DragGroup)
      DrawShadow(*g, expected);
    for (const TPuzzle* g : b.Held.DragGroup)
      DrawPiece(*g, expected, scratch, *b.PieceImage);
    ASSERT_NO_FATAL_FAILURE(CheckWindowShows(expected));
  }

  // Takes in what the game has shown and played since the last call.
  void TallyOutput() {
    for (const test::ShownMessage& m : ui.messages)
      congratulations_ +=
          m.icon == MsgIcon::Information && m.text.rfind("Congratulations.", 0) == 0;
    for (const std::string& sound : ui.sounds) {
      solvedSounds_ += sound == "<solved>";
      drops_ += sound == dropSound_;
    }
    ui.messages.clear();
    ui.sounds.clear();
    ui.windowUpdates.clear();
  }

  // One random action, then the checks.
  void RandomAction(int index) {
    const bool wasFinished = b.Finished;
    TallyOutput();
    const size_t dropsBefore = drops_;
    bool turn = false, showsScene = false;
    std::string what;
    const uint32_t pick = rng_() % 100;
    if (pick < 28) {
      // A press: mostly the left button, sometimes turning.
      const uint32_t which = rng_() % 10;
      const MouseButton button = which < 7   ? MouseButton::Left
                                 : which < 9 ? MouseButton::Right
                                             : MouseButton::Middle;
      if (held_.count(button)) return RandomAction(index);
      KeyState keys;
      if (button == MouseButton::Left && rng_() % 5 == 0) keys.Ctrl = true;
      const bool idle = b.Held.GrabbedPiece == nullptr;
      turn = idle && (button == MouseButton::Right || keys.Ctrl);
      showsScene = turn;
      const Point at = PressPoint();
      what = "press " + std::to_string(int(button)) + (keys.Ctrl ? " ctrl" : "") + " at " +
             std::to_string(at.X) + "," + std::to_string(at.Y);
      Press(button, keys, at);
    } else if (pick < 66) {
      std::optional<Point> to;
      if (b.Held.GrabbedPiece && rng_() % 3 != 0) to = TowardsANeighbour();
      if (!to)
        to = rng_() % 4 == 0 ? AnyBoardPoint()
                             : Point{mouse_.X + int32_t(rng_() % 61) - 30,
                                     mouse_.Y + int32_t(rng_() % 61) - 30};
      to = InReach(*to);
      what = "move to " + std::to_string(to->X) + "," + std::to_string(to->Y);
      Move(*to);
    } else if (pick < 92) {
      if (held_.empty()) return RandomAction(index);
      auto it = held_.begin();
      std::advance(it, rng_() % held_.size());
      what = "release " + std::to_string(int(*it));
      Release(*it);
      showsScene = true;
    } else {
      // Menu commands come while no button is held.
      if (!held_.empty()) return RandomAction(index);
      const uint32_t command = rng_() % 20;
      if (command < 5) {
        what = "arrange in grid";
        ArrangeGridMenuClick(b);
      } else if (command < 10) {
        what = "arrange at random";
        RandomMenuClick(b);
      } else if (command < 15) {
        what = "arrange at the edge";
        RandomEdgeMenuClick(b);
      } else if (command < 19) {
        what = "ghost image";
        ShoworiginalMenuClick(b);
      } else {
        what = "new game";
        NewGameMenuClick(b);
      }
      showsScene = true;
    }
    SCOPED_TRACE("action " + std::to_string(index) + ": " + what);
    ASSERT_NO_FATAL_FAILURE(CheckInvariants());
    if (!wasFinished && b.Finished) ++solves_;
    TallyOutput();
    ASSERT_EQ(congratulations_, solves_);
    ASSERT_EQ(solvedSounds_, solves_);
    if (turn) ASSERT_EQ(drops_, dropsBefore) << "a turn played the drop sound";
    if (showsScene && !b.Held.GrabbedPiece) ASSERT_NO_FATAL_FAILURE(CheckBoardShown());
    if (b.Held.GrabbedPiece) ASSERT_NO_FATAL_FAILURE(CheckDragShown());
  }

  // The cursor area of a drag: the board without its outer pixel ring.
  Rect CursorArea() const {
    return Rect{1, 1, ui.clientWidth - 2, ui.clientHeight - ui.statusBarHeight - 2};
  }
  bool OnTop(int16_t group, Point p) const {
    for (auto it = b.Pieces->rbegin(); it != b.Pieces->rend(); ++it)
      if (HitTest(**it, p)) return (*it)->Group == group;
    return false;
  }
  // A point where the group lies on top and from which a drag by shift stays in the cursor
  // area; nothing when there is none.
  std::optional<Point> GripPoint(int16_t group, Point shift) const {
    const Rect area = CursorArea();
    for (const auto& p : *b.Pieces) {
      if (p->Group != group) continue;
      for (int32_t y = p->Rect.Top; y < p->Rect.Bottom; y += 3)
        for (int32_t x = p->Rect.Left; x < p->Rect.Right; x += 3) {
          const Point at{x, y}, to{x + shift.X, y + shift.Y};
          if (area.Contains(at) && area.Contains(to) && OnTop(group, at)) return at;
        }
    }
    return std::nullopt;
  }

  // Drags the group of g so that g lies exactly at place; false when it can not be reached.
  bool DragTo(const TPuzzle& g, Point place) {
    const Point shift{place.X - g.Rect.Left, place.Y - g.Rect.Top};
    const std::optional<Point> grip = GripPoint(g.Group, shift);
    if (!grip) return false;
    Press(MouseButton::Left, KeyState{}, *grip);
    EXPECT_EQ(b.Held.GrabbedPiece ? b.Held.GrabbedPiece->Group : -1, g.Group);
    Move(Point{grip->X + shift.X / 2, grip->Y + shift.Y / 2});
    Move(Point{grip->X + shift.X, grip->Y + shift.Y});
    Release(MouseButton::Left);
    return true;
  }

  // Turns the group of g a quarter turn towards quarter; false when it can not be reached.
  bool TurnTowards(const TPuzzle& g, int quarter) {
    const std::optional<Point> grip = GripPoint(g.Group, Point{0, 0});
    if (!grip) return false;
    // Counter-clockwise raises Quarter; the right button turns clockwise.
    const bool clockwise = (quarter - g.Quarter + 4) % 4 == 3;
    KeyState ctrl;
    ctrl.Ctrl = true;
    const MouseButton button = clockwise ? MouseButton::Right : MouseButton::Left;
    Press(button, clockwise ? KeyState{} : ctrl, *grip);
    Release(button);
    return true;
  }

  // Solves the puzzle through the mouse: the middle piece is dragged to the middle of the
  // board, then one group after another is turned like its neighbour there and dropped exactly
  // beside it.
  void SolveThroughTheMouse() {
    const TPuzzle* anchor = nullptr;
    for (const auto& p : *b.Pieces)
      if (p->Col == b.Cols / 2 && p->Row == b.Rows / 2) anchor = p.get();
    ASSERT_NE(anchor, nullptr);
    const Point middle{b.BoardWidth / 2 - b.CellSize / 2, b.BoardHeight / 2 - b.CellSize / 2};
    ASSERT_TRUE(DragTo(*anchor, middle));
    for (int round = 0; round < 200 && CountGroups(b) > 1; ++round) {
      SCOPED_TRACE("solving round " + std::to_string(round));
      // The neighbours from the picture of the anchor's group, in the picture's order.
      std::vector<std::pair<const TPuzzle*, const TPuzzle*>> next;
      for (const auto& p : *b.Pieces)
        for (const auto& a : *b.Pieces)
          if (p->Group != anchor->Group && a->Group == anchor->Group && SnapPlace(b, *a, *p))
            next.emplace_back(p.get(), a.get());
      std::sort(next.begin(), next.end(), [](const auto& x, const auto& y) {
        return std::tuple{x.first->Row, x.first->Col, x.second->Row, x.second->Col} <
               std::tuple{y.first->Row, y.first->Col, y.second->Row, y.second->Col};
      });
      bool moved = false;
      for (const auto& [p, a] : next) {
        moved = p->Quarter != a->Quarter ? TurnTowards(*p, a->Quarter)
                                         : DragTo(*p, *SnapPlace(b, *a, *p));
        if (moved) break;
      }
      // Everything left lies hidden: lay the loose pieces out afresh.
      if (!moved) ArrangeGridMenuClick(b);
      ASSERT_NO_FATAL_FAILURE(CheckInvariants());
      ASSERT_NO_FATAL_FAILURE(CheckBoardShown());
    }
  }

  test::ScopedTempDir dir;
  test::FakePlatform ui;
  BoardState b{ui};
  // What the game has shown and played so far.
  size_t congratulations_ = 0, solvedSounds_ = 0, drops_ = 0;

 private:
  std::mt19937 rng_{kPlaySeed};
  Surface spareScene_, spareBack_;
  std::set<MouseButton> held_;
  Point mouse_;
  int paintedAt_ = 0;
  size_t solves_ = 0;
  const std::string dropSound_ = JoinPath(dir.Path(), kDropSound);
};

TEST_F(SoakGame, ThousandsOfRandomActionsKeepTheBoardConsistentAndTheGameIsSolved) {
  ASSERT_FALSE(dir.Path().empty());
  ASSERT_TRUE(NewGame(b, b.PictureFile));
  ASSERT_EQ(b.Cols, 6);
  ASSERT_EQ(b.Rows, 4);
  ASSERT_NO_FATAL_FAILURE(CheckInvariants());
  ASSERT_NO_FATAL_FAILURE(CheckBoardShown());

  for (int i = 0; i < kActions; ++i)
    ASSERT_NO_FATAL_FAILURE(RandomAction(i));
  ASSERT_NO_FATAL_FAILURE(ReleaseAll());

  // Solve a fresh game, through the mouse alone.
  NewGameMenuClick(b);
  Paint();
  ASSERT_FALSE(b.Finished);
  TallyOutput();
  const size_t congratulationsBefore = congratulations_;
  ASSERT_NO_FATAL_FAILURE(SolveThroughTheMouse());
  EXPECT_EQ(CountGroups(b), 1u);
  EXPECT_TRUE(b.Finished);
  TallyOutput();
  EXPECT_EQ(congratulations_, congratulationsBefore + 1);

  // The solved picture can still be dragged and turned; nothing more is shown.
  const std::optional<Point> gripped = GripPoint(b.Pieces->back()->Group, Point{7, -3});
  ASSERT_TRUE(gripped);
  const Point grip = *gripped;
  Press(MouseButton::Left, KeyState{}, grip);
  Move(Point{grip.X + 7, grip.Y - 3});
  Release(MouseButton::Left);
  KeyState ctrl;
  ctrl.Ctrl = true;
  Press(MouseButton::Left, ctrl, Point{grip.X + 7, grip.Y - 3});
  Release(MouseButton::Left);
  ASSERT_NO_FATAL_FAILURE(CheckInvariants());
  ASSERT_NO_FATAL_FAILURE(CheckBoardShown());
  TallyOutput();
  EXPECT_EQ(congratulations_, congratulationsBefore + 1);
}

TEST_F(SoakGame, ANewGameStartedWhileAGroupIsHeldLetsTheGroupGo) {
  ASSERT_TRUE(NewGame(b, b.PictureFile));
  Paint();
  const Point at = OnBoard(BodyPoint(*b.Pieces->back()));
  Press(MouseButton::Left, KeyState{}, at);
  ASSERT_NE(b.Held.GrabbedPiece, nullptr);
  Move(Point{at.X + 9, at.Y + 4});
  // The new-game key, pressed with the mouse button still down.
  NewGameMenuClick(b);
  EXPECT_EQ(b.Held.GrabbedPiece, nullptr);
  EXPECT_TRUE(b.Held.DragGroup.empty());
  EXPECT_FALSE(ui.confined);
  // The old pieces are gone: moving on and letting go touch none of them.
  Move(Point{at.X + 20, at.Y + 8});
  Release(MouseButton::Left);
  ASSERT_NO_FATAL_FAILURE(CheckInvariants());
  ASSERT_NO_FATAL_FAILURE(CheckBoardShown());
  TallyOutput();
  EXPECT_EQ(drops_, 0u);
}

}  // namespace
}  // namespace tessora
