#include "game/kept_game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/commands.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "play/clock.h"
#include "play/drag.h"
#include "play/play_board.h"
#include "support/fake_platform.h"
#include "support/package_files.h"
#include "support/picture_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;

// What a puzzle file is made of.
struct PuzzleRecipe {
  int32_t width = 300, height = 220;  // 8 x 6 pieces of 48 pixels
  std::vector<uint8_t> music = test::PatternBytes(200, 9, test::kMidiHead);
  std::vector<uint8_t> program = test::PatternBytes(1000, 1, test::kElfHead);
  std::function<void(PackageTrailer&)> options = [](PackageTrailer&) {};
};

// One start of the player on a fake window: the board reads the puzzle and starts its first
// game, as the main window's first show does.
struct Player {
  test::FakePlatform ui;
  BoardState b{ui};

  void CloseProgressWindow() {
    ui.progressVisible = false;
    StartClock(b);
  }
  // Drags the piece from a point on its body by (dx, dy).
  void Drag(const TPuzzle& piece, int32_t dx, int32_t dy) {
    const Point at = test::PlayBoard::BodyPoint(piece);
    FormMouseDown(b, MouseButton::Left, {}, at.X, at.Y);
    ASSERT_EQ(b.Held.GrabbedPiece, &piece);
    FormMouseMove(b, {}, at.X + dx / 2, at.Y + dy / 2);
    FormMouseMove(b, {}, at.X + dx, at.Y + dy);
    FormMouseUp(b, MouseButton::Left, {}, at.X + dx, at.Y + dy);
    FollowBoardChanges(b);
  }
  void TurnClockwise(const TPuzzle& piece) {
    const Point at = test::PlayBoard::BodyPoint(piece);
    FormMouseDown(b, MouseButton::Right, {}, at.X, at.Y);
    FollowBoardChanges(b);
    FormMouseUp(b, MouseButton::Right, {}, at.X, at.Y);
    FollowBoardChanges(b);
  }
  TPuzzle& Piece(int32_t col, int32_t row) {
    for (auto& p : *b.Pieces)
      if (p->Col == col && p->Row == row) return *p;
    ADD_FAILURE() << "no piece " << col << "," << row;
    return *b.Pieces->front();
  }
  // Whether a question was asked.
  [[nodiscard]] bool Asked() const {
    for (const test::ShownMessage& m : ui.messages)
      if (m.icon == MsgIcon::Question) return true;
    return false;
  }
};

class KeptGameTest : public testing::Test {
 protected:
  KeptGameTest() { MakePuzzle({}); }

  void MakePuzzle(const PuzzleRecipe& recipe) {
    const std::vector<uint8_t> picture =
        test::EncodeBmp24(test::GradientPicture(recipe.width, recipe.height));
    PackageTrailer t = test::TrailerFor(picture.size(), recipe.music.size());
    t.SizeCode = 4;
    t.PictureIsBitmap = 1;
    t.ArrangeMode = 2;
    t.PictureScale = 100;
    t.RotationAllowed = 1;
    recipe.options(t);
    test::WriteTestFile(puzzle_, test::AssemblePackage(recipe.program, recipe.music, picture, t));
  }

  std::unique_ptr<Player> Start(MsgResult answer = MsgResult::Yes, int32_t clientWidth = 800,
                                int32_t clientHeight = 600) {
    auto p = std::make_unique<Player>();
    p->ui.devicePixelRatio = ratio_;
    p->ui.clientWidth = clientWidth;
    p->ui.clientHeight = clientHeight;
    p->ui.answer = answer;
    BoardState& b = p->b;
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    b.BoardWidth = clientWidth;
    b.BoardHeight = clientHeight;
    b.Rng.Seed(uint32_t(++starts_));
    b.TempDir = dir_.File("tmp" + std::to_string(starts_) + "/");
    fs::create_directory(b.TempDir);
    b.Kept.Dir = stateDir_;
    EXPECT_TRUE(ReadPackage(b, puzzle_));
    EXPECT_TRUE(StartFirstGame(b));
    return p;
  }

  // A game with every kind of piece: turned, joined, lying on top of others and partly off the
  // board, played for 65 seconds and kept.
  std::unique_ptr<Player> PlayAndKeep() {
    std::unique_ptr<Player> p = Start();
    EXPECT_FALSE(p->Asked());
    p->CloseProgressWindow();
    BoardState& b = p->b;
    // Laid out in a grid, no piece hides another.
    ArrangeGridMenuClick(b);
    // Turned in play.
    p->TurnClockwise(p->Piece(5, 5));
    // Joined: the right neighbour turned like the piece and dropped where it expects it.
    TPuzzle& a = p->Piece(2, 1);
    TPuzzle& n = p->Piece(3, 1);
    while (n.Quarter != a.Quarter)
      p->TurnClockwise(n);
    // The offset (pitch, 0) of an upright pair, turned with the pair.
    int32_t dx = b.Pitch(), dy = 0;
    for (int q = 0; q < a.Quarter; ++q)
      dx = std::exchange(dy, -dx);
    p->Drag(n, a.Rect.Left + dx - n.Rect.Left + 2, a.Rect.Top + dy - n.Rect.Top - 3);
    EXPECT_EQ(n.Group, a.Group);
    // On top of two others.
    TPuzzle& over = p->Piece(0, 3);
    const TPuzzle& under = p->Piece(6, 0);
    p->Drag(over, under.Rect.Left + 30 - over.Rect.Left, under.Rect.Top + 10 - over.Rect.Top);
    // Partly off the board, to the left and to the bottom.
    TPuzzle& off = p->Piece(7, 4);
    p->Drag(off, -20 - off.Rect.Left, b.BoardHeight - 30 - off.Rect.Top);
    EXPECT_LT(off.Rect.Left, 0);
    EXPECT_GT(off.Rect.Bottom, b.BoardHeight);
    p->ui.tick += 65'000;
    KeepGame(b);
    EXPECT_TRUE(fs::exists(KeptGamePath(b)));
    return p;
  }

  [[nodiscard]] std::string KeptFile() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(stateDir_))
      names.push_back(e.path().string());
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? std::string() : names[0];
  }

  test::ScopedTempDir dir_;
  double ratio_ = 1.0;  // the device pixel ratio of the screen of the next start
  std::string puzzle_ = dir_.File("puzzle");
  std::string stateDir_ = dir_.File("state/tessora/");
  int starts_ = 0;
};

void ExpectSameBoard(const BoardState& kept, const BoardState& restored) {
  ASSERT_EQ(restored.Pieces->size(), kept.Pieces->size());
  auto k = kept.Pieces->begin();
  for (const auto& r : *restored.Pieces) {
    const TPuzzle& p = **k++;
    SCOPED_TRACE(std::to_string(p.Col) + "," + std::to_string(p.Row));
    EXPECT_EQ(r->Col, p.Col);
    EXPECT_EQ(r->Row, p.Row);
    EXPECT_EQ(r->Rect, p.Rect);
    EXPECT_EQ(r->Home, p.Home);
    EXPECT_EQ(r->Group, p.Group);
    EXPECT_EQ(r->Quarter, p.Quarter);
    EXPECT_EQ(std::vector<bool>({r->TopEdge, r->LeftEdge, r->RightEdge, r->BottomEdge, r->AtTop,
                                 r->AtLeft, r->AtRight, r->AtBottom}),
              std::vector<bool>({p.TopEdge, p.LeftEdge, p.RightEdge, p.BottomEdge, p.AtTop,
                                 p.AtLeft, p.AtRight, p.AtBottom}));
    EXPECT_TRUE(r->Mask == p.Mask);
    EXPECT_TRUE(r->InvMask == p.InvMask);
  }
  EXPECT_TRUE(*restored.PieceImage == *kept.PieceImage);
  EXPECT_TRUE(*restored.GhostImage == *kept.GhostImage);
  EXPECT_TRUE(test::SameRegion(*restored.Surfaces.SceneDC, *kept.Surfaces.SceneDC,
                               Rect{0, 0, kept.BoardWidth, kept.BoardHeight}));
}

TEST_F(KeptGameTest, YesRestoresTheBoardPixelForPixelAndTheClockGoesOn) {
  std::unique_ptr<Player> first = PlayAndKeep();
  const std::string file = KeptFile();
  EXPECT_EQ(file, KeptGamePath(first->b));
  EXPECT_EQ(fs::path(file).filename().string(), HexDigest(first->b.Kept.Package) + ".kept");
#ifndef _WIN32
  // Private to the user (on Windows an access list, tested with the platform layer).
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms(0600));
  EXPECT_EQ(fs::status(stateDir_).permissions() & fs::perms::mask, fs::perms(0700));
#endif
  EXPECT_LT(fs::file_size(file), 2000u);

  std::unique_ptr<Player> second = Start(MsgResult::Yes);
  ASSERT_FALSE(second->ui.messages.empty());
  const test::ShownMessage& asked = second->ui.messages.front();
  EXPECT_EQ(
      asked.text,
      "You did not finish this puzzle last time. Do you want to continue where you left off?");
  EXPECT_EQ(asked.icon, MsgIcon::Question);
  EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
  EXPECT_EQ(second->ui.messages.size(), 1u);

  BoardState& b = second->b;
  ExpectSameBoard(first->b, b);
  EXPECT_FALSE(b.Finished);
  // The progress window comes as always; the status bar shows the time played from the start.
  EXPECT_TRUE(second->ui.progressVisible);
  EXPECT_TRUE(second->ui.progressButton);
  EXPECT_EQ(second->ui.status[kTimePanel], "Elapsed time: 00:01:05");
  EXPECT_EQ(second->ui.status[kSizePanel], "6 x 8 (48 pieces)");
  second->ui.tick += 30'000;  // the progress window stays up a while: not counted
  second->CloseProgressWindow();
  second->ui.tick += 2'000;
  TimerTimer(b);
  EXPECT_EQ(second->ui.status[kTimePanel], "Elapsed time: 00:01:07");
  // Kept as it is at the next quit, even without a change.
  EXPECT_TRUE(b.Kept.Changed);
}

TEST_F(KeptGameTest, RestoredOnALargerScreenAsItWas) {
  std::unique_ptr<Player> first = PlayAndKeep();
  std::unique_ptr<Player> second = Start(MsgResult::Yes, 1024, 768);
  EXPECT_TRUE(second->Asked());
  ExpectSameBoard(first->b, second->b);
}

// Where the tab is half a device pixel more than whole, the pitch between cells alternates by a
// device pixel. A group kept at such a ratio, or kept at another and restored at one, comes back
// with its pieces each exactly where its cell lies from the others' (tiling without gap or
// overlap), the group where its kept logical place puts it.
TEST_F(KeptGameTest, AJoinedGroupComesBackJoinedToThePixelAtAnyRatio) {
  PuzzleRecipe recipe;
  recipe.options = [](PackageTrailer& t) {
    t.SizeCode = 2;
    t.RotationAllowed = 0;
  };
  MakePuzzle(recipe);
  struct Case {
    double KeptAt, RestoredAt;
  } const kCases[] = {{1.25, 1.25}, {1.75, 1.25}, {1.0, 1.75}, {1.75, 1.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kept at " << c.KeptAt << ", restored at " << c.RestoredAt);
    ratio_ = c.KeptAt;
    std::unique_ptr<Player> first = Start(MsgResult::No);
    first->CloseProgressWindow();
    BoardState& b = first->b;
    ASSERT_EQ(b.Scale.Ratio(), c.KeptAt);
    // Four pieces of two columns and two rows joined at an odd device place.
    const TPuzzle& anchor = first->Piece(1, 1);
    const Point base{b.Dev(101) + 1, b.Dev(57) + 1};
    for (auto [col, row] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
      TPuzzle& p = first->Piece(col, row);
      p.Rect = p.Rect.Translated(base.X + p.Home.X - anchor.Home.X - p.Rect.Left,
                                 base.Y + p.Home.Y - anchor.Home.Y - p.Rect.Top);
      p.Group = anchor.Group;
    }
    b.BoardChanged();
    FollowBoardChanges(b);
    first->ui.tick += 5'000;
    KeepGame(b);

    ratio_ = c.RestoredAt;
    std::unique_ptr<Player> second = Start(MsgResult::Yes);
    ASSERT_TRUE(second->Asked());
    const BoardState& r = second->b;
    ASSERT_EQ(r.Scale.Ratio(), c.RestoredAt);
    const TPuzzle& a = second->Piece(1, 1);
    // Placed from whichever of the four was kept first: within the rounding to logical pixels.
    EXPECT_LE(std::abs(a.Rect.Left - r.Dev(b.Scale.Logical(base.X))), 2);
    EXPECT_LE(std::abs(a.Rect.Top - r.Dev(b.Scale.Logical(base.Y))), 2);
    for (auto [col, row] : {std::pair{2, 1}, {1, 2}, {2, 2}}) {
      const TPuzzle& p = second->Piece(col, row);
      EXPECT_EQ(p.Group, a.Group);
      EXPECT_EQ(p.Rect.TopLeft(),
                (Point{a.Rect.Left + p.Home.X - a.Home.X, a.Rect.Top + p.Home.Y - a.Home.Y}))
          << col << "," << row;
    }
    fs::remove(KeptFile());
  }
}

TEST_F(KeptGameTest, NoGivesANewDealAndThrowsTheKeptGameAway) {
  std::unique_ptr<Player> first = PlayAndKeep();
  std::unique_ptr<Player> second = Start(MsgResult::No);
  EXPECT_TRUE(second->Asked());
  EXPECT_FALSE(fs::exists(KeptGamePath(second->b)));
  EXPECT_FALSE(second->b.Kept.Changed);
  EXPECT_EQ(second->ui.status[kTimePanel], "Elapsed time: 00:00:00");
  // A new deal: the pieces lie elsewhere than in the kept game.
  int same = 0;
  auto k = first->b.Pieces->begin();
  for (const auto& p : *second->b.Pieces)
    same += p->Rect == (*k++)->Rect;
  EXPECT_LT(same, 5);
  // Nothing is kept before the new game changes, so the next start asks nothing.
  KeepGame(second->b);
  EXPECT_FALSE(Start()->Asked());
}

TEST_F(KeptGameTest, AKeptGameBelongsToItsPackageOnly) {
  std::unique_ptr<Player> first = PlayAndKeep();
  const Sha256Digest kept = first->b.Kept.Package;
  struct Case {
    const char* name;
    std::function<void(PuzzleRecipe&)> change;
    bool samePuzzle;
  } cases[] = {
      {"other program bytes before the package", [](PuzzleRecipe& s) { s.program.resize(77); },
       true},
      {"other arrangement",
       [](PuzzleRecipe& s) { s.options = [](PackageTrailer& t) { t.ArrangeMode = 1; }; }, false},
      {"other colour",
       [](PuzzleRecipe& s) { s.options = [](PackageTrailer& t) { t.BackColor ^= 1; }; }, false},
      {"other text in the trailer",
       [](PuzzleRecipe& s) { s.options = [](PackageTrailer& t) { t.Text1[3] ^= 0x40; }; }, false},
      {"other music", [](PuzzleRecipe& s) { s.music.back() ^= 1; }, false},
      {"no music", [](PuzzleRecipe& s) { s.music.clear(); }, false},
      {"other picture", [](PuzzleRecipe& s) { s.width = 301; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleRecipe recipe;
    c.change(recipe);
    MakePuzzle(recipe);
    std::unique_ptr<Player> other = Start();
    EXPECT_EQ(other->b.Kept.Package == kept, c.samePuzzle);
    EXPECT_EQ(other->Asked(), c.samePuzzle);
    // Another puzzle's start leaves this one's kept game alone.
    if (!c.samePuzzle) EXPECT_TRUE(fs::exists(KeptGamePath(first->b)));
  }
}

// The kept file's body without its check, and the file made whole again.
std::vector<uint8_t> WithCheck(std::vector<uint8_t> body) {
  const Sha256Digest check = Sha256Of(body);
  body.insert(body.end(), check.begin(), check.end());
  return body;
}

TEST_F(KeptGameTest, BadKeptFilesEndInANewGameAndAreRemoved) {
  std::unique_ptr<Player> first = PlayAndKeep();
  const std::string path = KeptGamePath(first->b);
  const std::vector<uint8_t> good = test::ReadTestFile(path);
  const std::vector<uint8_t> body(good.begin(), good.end() - 32);
  const KeptGame game = *ParseKeptGame(good);
  auto changed = [&](const std::function<void(KeptGame&)>& change) {
    KeptGame g = game;
    change(g);
    return SerializeKeptGame(g);
  };
  auto bytesChanged = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = body;
    b[at] = value;
    return WithCheck(b);
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte damaged",
       [&] {
         auto b = good;
         b[good.size() / 2] ^= 0x10;
         return b;
       }()},
      {"check damaged",
       [&] {
         auto b = good;
         b.back() ^= 1;
         return b;
       }()},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
      {"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"one byte more",
       [&] {
         auto b = body;
         b.push_back(0);
         return WithCheck(b);
       }()},
      {"not a kept game", bytesChanged(0, 'X')},
      {"other version", bytesChanged(8, 2)},
      {"another puzzle", changed([](KeptGame& g) { g.Package[0] ^= 1; })},
      {"other piece size", changed([](KeptGame& g) { g.SizeIndex = 3; })},
      {"other rotation", changed([](KeptGame& g) {
         g.RotationOn = false;
         for (KeptPiece& p : g.Pieces)
           p.Quarter = 0;
       })},
      {"other grid", changed([](KeptGame& g) { ++g.Cols; })},
      {"grid not of the picture", changed([](KeptGame& g) { g.LoadedWidth += 60; })},
      // 301 pixels give the grid of 300: only the picture itself tells.
      {"picture of another size", changed([](KeptGame& g) { g.LoadedWidth = 301; })},
      {"scale not of the grid", changed([](KeptGame& g) { g.PictureScale = 90; })},
      {"other trim", changed([](KeptGame& g) { g.RightTrim += 1; })},
      {"piece missing", changed([](KeptGame& g) { g.Pieces.pop_back(); })},
      {"piece twice", changed([](KeptGame& g) { g.Pieces[1] = g.Pieces[0]; })},
      {"column out of range", changed([](KeptGame& g) { g.Pieces[4].Col = int16_t(g.Cols); })},
      {"negative row", changed([](KeptGame& g) { g.Pieces[4].Row = -1; })},
      {"quarter out of range", changed([](KeptGame& g) { g.Pieces[7].Quarter = 4; })},
      {"group 0", changed([](KeptGame& g) { g.Pieces[2].Group = 0; })},
      {"group beyond the pieces", changed([](KeptGame& g) { g.Pieces[2].Group = 49; })},
      {"far off the board", changed([](KeptGame& g) { g.Pieces[3].Left = 1 << 21; })},
      {"solved", changed([](KeptGame& g) {
         for (KeptPiece& p : g.Pieces)
           p.Group = 1;
       })},
      {"picture too large", changed([](KeptGame& g) { g.LoadedWidth = 1 << 20; })},
      {"zero scale", changed([](KeptGame& g) { g.PictureScale = 0; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteTestFile(path, c.bytes);
    std::unique_ptr<Player> p = Start();
    EXPECT_FALSE(p->Asked());
    EXPECT_TRUE(p->ui.messages.empty());
    EXPECT_EQ(p->b.Pieces->size(), 48u);
    EXPECT_FALSE(p->b.Finished);
    EXPECT_FALSE(p->b.Kept.Changed);
    EXPECT_FALSE(fs::exists(path));
  }
  // The good file still restores: the cases above failed for their change alone.
  test::WriteTestFile(path, good);
  EXPECT_TRUE(Start()->Asked());
}

TEST_F(KeptGameTest, AGameDealtOnALargerBoardIsKeptButNotOffered) {
  std::unique_ptr<Player> first = PlayAndKeep();
  const std::string path = KeptGamePath(first->b);
  const std::vector<uint8_t> kept = test::ReadTestFile(path);
  struct Case {
    const char* name;
    int32_t width, height;
  } cases[] = {{"narrower", 799, 600}, {"lower", 800, 599}, {"smaller", 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Player> p = Start(MsgResult::Yes, c.width, c.height);
    EXPECT_FALSE(p->Asked());
    EXPECT_EQ(p->b.Pieces->size(), 48u);
    EXPECT_FALSE(p->b.Kept.Changed);
    EXPECT_EQ(test::ReadTestFile(path), kept);
  }
  // Back on the screen it was dealt on, it is offered again.
  std::unique_ptr<Player> p = Start();
  EXPECT_TRUE(p->Asked());
  ExpectSameBoard(first->b, p->b);
}

TEST_F(KeptGameTest, KeptOnlyAfterChangesThatTheBoardShows) {
  std::unique_ptr<Player> p = Start();
  p->CloseProgressWindow();
  BoardState& b = p->b;
  // A new deal is not worth keeping.
  KeepGame(b);
  EXPECT_FALSE(fs::exists(stateDir_));

  TPuzzle& piece = *b.Pieces->back();
  const Point at = test::PlayBoard::BodyPoint(piece);
  FormMouseDown(b, MouseButton::Left, {}, at.X, at.Y);
  FollowBoardChanges(b);
  FormMouseMove(b, {}, at.X + 7, at.Y + 9);
  FollowBoardChanges(b);
  EXPECT_EQ(p->ui.keepRequests, 0);  // never while the mouse moves
  FormMouseUp(b, MouseButton::Left, {}, at.X + 7, at.Y + 9);
  FollowBoardChanges(b);
  EXPECT_EQ(p->ui.keepRequests, 1);
  // A release over nothing changes nothing.
  FormMouseDown(b, MouseButton::Left, {}, b.BoardWidth - 2, b.BoardHeight - 2);
  FormMouseUp(b, MouseButton::Left, {}, b.BoardWidth - 2, b.BoardHeight - 2);
  FollowBoardChanges(b);
  EXPECT_EQ(p->ui.keepRequests, 1);
  p->TurnClockwise(piece);
  EXPECT_EQ(p->ui.keepRequests, 2);
  RandomMenuClick(b);
  EXPECT_EQ(p->ui.keepRequests, 3);
  // The request is answered by KeepGame, which writes what the board holds then.
  KeepGame(b);
  std::optional<KeptGame> kept = ParseKeptGame(test::ReadTestFile(KeptGamePath(b)));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Pieces, GatherKeptGame(b).Pieces);
}

TEST_F(KeptGameTest, NewGameReplacesTheKeptGameOnceItChanges) {
  std::unique_ptr<Player> first = PlayAndKeep();
  const std::string path = KeptGamePath(first->b);
  const std::vector<uint8_t> old = test::ReadTestFile(path);
  std::unique_ptr<Player> p = Start(MsgResult::Yes);
  BoardState& b = p->b;
  NewGameMenuClick(b);
  EXPECT_FALSE(b.Kept.Changed);
  KeepGame(b);  // a quit now keeps the old game
  EXPECT_EQ(test::ReadTestFile(path), old);
  p->CloseProgressWindow();
  p->Drag(*b.Pieces->back(), 11, 5);
  KeepGame(b);
  std::optional<KeptGame> kept = ParseKeptGame(test::ReadTestFile(path));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Pieces, GatherKeptGame(b).Pieces);
  EXPECT_NE(kept->Pieces, ParseKeptGame(old)->Pieces);
}

TEST_F(KeptGameTest, ASolvedPuzzleLeavesNothingKept) {
  // 2 x 2 pieces, not turned: three drags solve it.
  MakePuzzle({.width = 75, .height = 75, .options = [](PackageTrailer& t) {
                t.RotationAllowed = 0;
                t.ArrangeMode = 1;
              }});
  std::unique_ptr<Player> p = Start();
  p->CloseProgressWindow();
  BoardState& b = p->b;
  ASSERT_EQ(b.Pieces->size(), 4u);
  // The top-left piece goes to a free place, away from the row of the others.
  TPuzzle& base = p->Piece(0, 0);
  p->Drag(base, 300 - base.Rect.Left, 300 - base.Rect.Top);
  TPuzzle& right = p->Piece(1, 0);
  p->Drag(right, 300 + b.Pitch() - right.Rect.Left, 300 - right.Rect.Top);
  EXPECT_EQ(right.Group, base.Group);
  KeepGame(b);
  ASSERT_TRUE(fs::exists(KeptGamePath(b)));
  for (const auto& [col, row] : {std::pair{0, 1}, std::pair{1, 1}}) {
    TPuzzle& piece = p->Piece(col, row);
    p->Drag(piece, base.Rect.Left + col * b.Pitch() - piece.Rect.Left,
            base.Rect.Top + row * b.Pitch() - piece.Rect.Top);
  }
  ASSERT_TRUE(b.Finished);
  EXPECT_EQ(p->ui.messages.back().icon, MsgIcon::Information);
  EXPECT_FALSE(fs::exists(KeptGamePath(b)));
  // A quit after the solve keeps nothing either.
  KeepGame(b);
  EXPECT_FALSE(fs::exists(KeptGamePath(b)));
  EXPECT_FALSE(Start()->Asked());
}

TEST_F(KeptGameTest, AGameThatCanNotBeKeptGoesOnAndSaysSoOnce) {
  std::unique_ptr<Player> p = Start();
  BoardState& b = p->b;
  // A file where the directory should be: not even root can make it.
  test::WriteTestFile(dir_.File("blocked"), {1});
  b.Kept.Dir = dir_.File("blocked/tessora/");
  p->Drag(*b.Pieces->back(), 20, 20);
  KeepGame(b);
  const std::string message = p->ui.status[kMessagePanel];
  EXPECT_EQ(message.rfind("This game can not be kept for later: ", 0), 0u) << message;
  EXPECT_NE(message.find("blocked"), std::string::npos) << message;
  EXPECT_TRUE(p->ui.messages.empty());
  p->ui.status.erase(kMessagePanel);
  p->Drag(*b.Pieces->back(), 20, 20);
  KeepGame(b);
  EXPECT_FALSE(p->ui.status.contains(kMessagePanel));
  EXPECT_FALSE(b.Finished);
  EXPECT_EQ(b.Pieces->size(), 48u);
  // Without any place for kept games, the same.
  std::unique_ptr<Player> q = Start();
  q->b.Kept.Dir.clear();
  q->Drag(*q->b.Pieces->back(), 20, 20);
  KeepGame(q->b);
  EXPECT_NE(q->ui.status[kMessagePanel].find("can not be kept"), std::string::npos);
}

TEST(KeptGameFile, RoundTripOfEveryField) {
  KeptGame g;
  for (size_t i = 0; i < g.Package.size(); ++i)
    g.Package[i] = uint8_t(i * 7 + 1);
  g.SizeIndex = 2;
  g.RotationOn = true;
  g.LoadedWidth = 1000;
  g.LoadedHeight = 700;
  g.PictureScale = 80;
  g.Cols = 3;
  g.Rows = 2;
  g.RightTrim = 20;
  g.BottomTrim = 31;
  g.PictureWidth = 800;
  g.PictureHeight = 560;
  g.DealtWidth = 1281;
  g.DealtHeight = 740;
  g.PlayedMs = 0xFEDCBA98;
  g.Pieces = {{2, 1, -70000, 900000, 6, 3, true, false}, {0, 0, 1, 2, 1, 0, false, true},
              {1, 0, -5, -6, 1, 1, true, true},          {2, 0, 300, 200, 3, 2, false, false},
              {0, 1, 47, -1, 6, 3, true, false},         {1, 1, 0, 0, 4, 0, false, false}};
  const std::vector<uint8_t> bytes = SerializeKeptGame(g);
  std::optional<KeptGame> back = ParseKeptGame(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, g);
  // Every byte counts: a change anywhere is refused.
  for (size_t at = 0; at < bytes.size(); at += 7) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> damaged = bytes;
    damaged[at] ^= 0x01;
    EXPECT_FALSE(ParseKeptGame(damaged));
  }
}

TEST(KeptGameFile, PruningKeepsTheNewestAndRemovesLeftovers) {
  test::ScopedTempDir dir;
  const std::string hex(63, 'a');
  auto age = [&](const std::string& name, int minutes) {
    test::WriteTestFile(dir.File(name), {1});
    std::error_code ec;
    fs::last_write_time(dir.File(name),
                        fs::file_time_type::clock::now() - std::chrono::minutes(minutes), ec);
    ASSERT_FALSE(ec) << ec.message();
  };
  for (int i = 0; i < 6; ++i)
    age(hex + char('0' + i) + ".kept", 100 - i);  // 5 is the newest
  age(".aaaa.kept.tmp-Xy12Ab", 30);               // a write that died long ago
  age(".aaab.kept.tmp-Zz99Qq", 0);                // a write going on now
  age("notes.txt", 500);                          // not ours
  PruneKeptGames(dir.Path(), 4);
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{".aaab.kept.tmp-Zz99Qq", hex + "2.kept", hex + "3.kept",
                                      hex + "4.kept", hex + "5.kept", "notes.txt"}));
}

}  // namespace
}  // namespace tessora
