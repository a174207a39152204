// Golden record of whole games: a seeded game at every size class and first arrangement, played
// through a fixed script of drags (many of them ending beside a true neighbour, so that groups
// snap and join), turns in both directions, arrangements and ghost switches. After every step
// the window's pixels and every piece's state (drawing order, place, turn, group) are hashed, and
// the chained hash is compared with the one recorded at checkpoints. Any change in what the game
// does, pixel for pixel or draw for draw, changes these values.
//
// When a change is meant to alter what the game shows, the failure prints the new table to paste
// over kGolden; a reorganisation of the code must leave it as it is.
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/commands.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "play/drag.h"
#include "play/render.h"
#include "puzzle/puzzle.h"
#include "support/fake_platform.h"
#include "support/picture_files.h"
#include "support/shown_window.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

constexpr int kSteps = 40;
constexpr int kStepsPerCheckpoint = 8;
constexpr int kCheckpoints = kSteps / kStepsPerCheckpoint + 1;  // and one after the deal

struct GoldenCase {
  int32_t sizeIndex;
  int32_t arrangeMode;
  bool rotation;
  std::array<uint64_t, kCheckpoints> hashes;
};

// clang-format off
constexpr GoldenCase kGolden[] = {
    {1, 1, true, {0xfde422056c55de79, 0xbcdf06b824768487, 0xc15455b969ae8c03, 0xbcfa6a89e093abce, 0x2f5c96fe3d57d684, 0x7c55b48c92273748}},
    {1, 2, true, {0x66552102af1a92f6, 0x9ed15965b4da8dec, 0x847b34352731da8e, 0xcc6d165e37eea134, 0x3595f6edb947a2ca, 0xd0b92a204b0182b1}},
    {1, 3, true, {0xba1757a679572506, 0x2f320e5e63711d8b, 0x1ed84a343320f582, 0x682001a06f36333b, 0x15f7611d185b97d3, 0xf2a36f54ddeaa484}},
    {2, 1, true, {0x698ca9d030d5616f, 0xaa6b256c2c95f02c, 0xb2049de65c192f0f, 0xf5197027bd827122, 0x99b412294a639a6b, 0xd2c7f03982e63e20}},
    {2, 2, true, {0x3edb87338ee7dd32, 0xdbf7047d79087e61, 0x36e0dca6613305b6, 0xbca03922b046d5b4, 0x502fc769e488b54d, 0x3ddf94d5cb25d181}},
    {2, 3, true, {0x9023a32f082242c7, 0x4dfb03f90443f907, 0x9c03032359f8f0ab, 0xbfa765795a6d0567, 0x7535e1f80057b06b, 0x00c4ce3834d70a32}},
    {3, 1, true, {0x6d13cc76c44a3d3e, 0x573a57d101e979d0, 0xf5398760913f2377, 0xe45a80a347ad9aed, 0xe6f1430eebb61f66, 0xe295a7901f3e06f4}},
    {3, 2, true, {0x1898594309545d6b, 0x5065e791c1b9b421, 0x951245419dd29d19, 0x1d98850dbe5fbb43, 0x8cdf769ecb4b6be3, 0x8084509d06dc6090}},
    {3, 3, true, {0xb8b9683db2517f3d, 0x7769e5459713f243, 0xbe5ec0c0343e6d8c, 0x5d5fdd337c89efa2, 0x6d684acb376321a8, 0xdd62899f45d98b71}},
    {4, 1, true, {0x847cef0b3498232a, 0x1eaa9b8800880aaf, 0x257e2c6f3b7bbf83, 0x3ee1b78e746ebe97, 0x017e08b78c9e706e, 0x72c8976d7cfc0343}},
    {4, 2, true, {0x627c727a8a002d2d, 0x6fd697ff47651c76, 0x724d010d4513c552, 0x090ee41358faedf0, 0x8211744063ad0ce8, 0xa7fd07435b31639b}},
    {4, 3, true, {0x0f8d954a27d0963a, 0x292db10bd1234e66, 0x8212ed69d467feb5, 0x73a2a14ccd3fe2bd, 0x7d316a0c302ed7e8, 0xd0c83b40d0f285f0}},
    {3, 2, false, {0x776e8aa7c8678c95, 0x8a35bf8fb1dcc6d3, 0x8e78f1f28fa0350b, 0x4753fbf3d4d8ccb7, 0x186019a6f19d72de, 0x47bd783f41235b7a}},
};
// clang-format on

class Fnv1a {
 public:
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      value_ ^= p[i];
      value_ *= 0x100000001B3ull;
    }
  }
  void Add(int64_t v) { Add(&v, sizeof v); }
  [[nodiscard]] uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 0xCBF29CE484222325ull;
};

// A picture with detail everywhere: a misplaced or misturned pixel of any piece shows.
Image24 DetailedPicture(int32_t width, int32_t height) {
  Image24 picture(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      picture.SetPixel(x, y,
                       PixelFromBgr(uint8_t((x * 7) ^ (y * 3)), uint8_t(x + 2 * y),
                                    uint8_t((x / 9 + y / 13) * 37)));
  return picture;
}

Point BodyPoint(const TPuzzle& p) {
  return Point{p.Rect.Left + p.Rect.Width() / 2, p.Rect.Top + p.Rect.Height() / 2};
}

// The board offset of the picture step (dCol, dRow) once turned by quarter counter-clockwise
// quarter turns on the screen.
Point TurnedStep(int32_t dCol, int32_t dRow, int quarter) {
  Point p{dCol, dRow};
  for (int i = 0; i < quarter; ++i)
    p = Point{p.Y, -p.X};
  return p;
}

class GoldenGame {
 public:
  GoldenGame(const GoldenCase& c, const std::string& dir)
      : rng_(uint32_t(c.sizeIndex * 10 + c.arrangeMode)) {
    ui.clientWidth = 720;
    ui.clientHeight = 500;
    ui.statusBarHeight = 20;
    ApplySizeIndex(b, c.sizeIndex);
    b.Options.ArrangeMode = Arrangement(c.arrangeMode);
    b.Options.RotationOn = c.rotation;
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    b.BoardWidth = ui.clientWidth + 1;
    b.BoardHeight = ui.clientHeight - ui.statusBarHeight;
    b.TempDir = dir;
    b.Rng.Seed(uint32_t(1000 + c.sizeIndex * 10 + c.arrangeMode));
    b.PictureFile = dir + "picture.bmp";
    test::WriteBmp24(b.PictureFile, DetailedPicture(430, 290));
  }

  // The window's pixels over the board and every piece's state, front to back.
  uint64_t StateHash() {
    FormPaint(b);
    Fnv1a h;
    if (b.Pieces) {
      for (const auto& p : *b.Pieces)
        for (int64_t v : {int64_t(p->Col), int64_t(p->Row), int64_t(p->Rect.Left),
                          int64_t(p->Rect.Top), int64_t(p->Rect.Right), int64_t(p->Rect.Bottom),
                          int64_t(p->Quarter), int64_t(p->Group)})
          h.Add(v);
    }
    h.Add(int64_t(b.Finished));
    const int32_t width = std::min(b.BoardWidth, b.Surfaces.Window.Width());
    const int32_t height = std::min(b.BoardHeight, b.Surfaces.Window.Height());
    for (int32_t y = 0; y < height; ++y)
      h.Add(b.Surfaces.Window.Row(y), size_t(width) * sizeof(Pixel));
    return h.Value();
  }

  // One step of the script; the hash of the window while a drag is under way is part of it.
  void Step(Fnv1a& chain) {
    const uint32_t pick = rng_() % 100;
    if (pick < 45) {
      DragTowardsNeighbour(chain);
    } else if (pick < 60) {
      TPuzzle& p = AnyPiece();
      const Point from = OnBoard(BodyPoint(p));
      Drag(
          from,
          OnBoard(Point{from.X + int32_t(rng_() % 201) - 100, from.Y + int32_t(rng_() % 161) - 80}),
          chain);
    } else if (pick < 75) {
      const Point at = OnBoard(BodyPoint(AnyPiece()));
      FormMouseDown(b, MouseButton::Right, KeyState{}, at.X, at.Y);
      FormMouseUp(b, MouseButton::Right, KeyState{}, at.X, at.Y);
    } else if (pick < 85) {
      KeyState ctrl;
      ctrl.Ctrl = true;
      const Point at = OnBoard(BodyPoint(AnyPiece()));
      FormMouseDown(b, MouseButton::Left, ctrl, at.X, at.Y);
      FormMouseUp(b, MouseButton::Left, KeyState{}, at.X, at.Y);
    } else if (pick < 95) {
      switch (rng_() % 3) {
        case 0:
          ArrangeGridMenuClick(b);
          break;
        case 1:
          RandomMenuClick(b);
          break;
        default:
          RandomEdgeMenuClick(b);
          break;
      }
    } else {
      ShoworiginalMenuClick(b);
    }
    chain.Add(int64_t(StateHash()));
  }

  test::FakePlatform ui;
  BoardState b{ui};

 private:
  TPuzzle& AnyPiece() {
    auto it = b.Pieces->begin();
    std::advance(it, rng_() % b.Pieces->size());
    return **it;
  }
  Point OnBoard(Point p) const {
    return Point{std::clamp(p.X, 1, b.BoardWidth - 3), std::clamp(p.Y, 1, b.BoardHeight - 2)};
  }

  void Drag(Point from, Point to, Fnv1a& chain) {
    FormMouseDown(b, MouseButton::Left, KeyState{}, from.X, from.Y);
    const Point half{(from.X + to.X) / 2, (from.Y + to.Y) / 2};
    FormMouseMove(b, KeyState{}, half.X, half.Y);
    FormMouseMove(b, KeyState{}, to.X, to.Y);
    chain.Add(int64_t(StateHash()));
    FormMouseUp(b, MouseButton::Left, KeyState{}, to.X, to.Y);
  }

  // A point where the group lies on top, inside the board; nothing when it is all hidden.
  std::optional<Point> GripPoint(int16_t group) const {
    for (const auto& p : *b.Pieces) {
      if (p->Group != group) continue;
      for (int32_t y = p->Rect.Top; y < p->Rect.Bottom; y += 3)
        for (int32_t x = p->Rect.Left; x < p->Rect.Right; x += 3) {
          const Point at{x, y};
          if (OnBoard(at) != at) continue;
          for (auto it = b.Pieces->rbegin(); it != b.Pieces->rend(); ++it)
            if (HitTest(**it, at)) {
              if ((*it)->Group == group) return at;
              break;
            }
        }
    }
    return std::nullopt;
  }

  // Turns a random piece's group like one of its neighbours from the picture, then carries it
  // so that the piece lies beside that neighbour, now and then a few pixels off.
  void DragTowardsNeighbour(Fnv1a& chain) {
    TPuzzle& g = AnyPiece();
    const TPuzzle* q = nullptr;
    for (const auto& p : *b.Pieces)
      if (p->Group != g.Group && std::abs(p->Col - g.Col) + std::abs(p->Row - g.Row) == 1) {
        q = p.get();
        if (rng_() % 2) break;
      }
    if (!q) return;
    for (int turns = 0; turns < 3 && g.Quarter != q->Quarter; ++turns) {
      const std::optional<Point> grip = GripPoint(g.Group);
      if (!grip) return;
      // The right button turns clockwise, lowering the quarter; Ctrl-left the other way.
      const bool clockwise = (q->Quarter - g.Quarter + 4) % 4 == 3;
      KeyState ctrl;
      ctrl.Ctrl = !clockwise;
      const MouseButton button = clockwise ? MouseButton::Right : MouseButton::Left;
      FormMouseDown(b, button, ctrl, grip->X, grip->Y);
      FormMouseUp(b, button, KeyState{}, grip->X, grip->Y);
    }
    const std::optional<Point> grip = GripPoint(g.Group);
    if (!grip) return;
    const Point step = TurnedStep(g.Col - q->Col, g.Row - q->Row, q->Quarter);
    Point place{q->Rect.Left + step.X * b.Pitch(), q->Rect.Top + step.Y * b.Pitch()};
    if (rng_() % 4 == 0) place.X += int32_t(rng_() % 7) - 3;
    Drag(*grip, OnBoard(Point{grip->X + place.X - g.Rect.Left, grip->Y + place.Y - g.Rect.Top}),
         chain);
  }

  std::minstd_rand rng_;
};

TEST(GoldenGames, EverySizeClassAndArrangementPlaysAsRecorded) {
  std::string table;
  bool allMatch = true;
  for (const GoldenCase& c : kGolden) {
    const std::string name = "size " + std::to_string(c.sizeIndex) + ", arrangement " +
                             std::to_string(c.arrangeMode) + (c.rotation ? "" : ", no turning");
    SCOPED_TRACE(name);
    test::ScopedTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    GoldenGame game(c, dir.Path());
    ASSERT_TRUE(NewGame(game.b, game.b.PictureFile));
    ASSERT_GT(game.b.Cols * game.b.Rows, 4);

    std::array<uint64_t, kCheckpoints> got{};
    Fnv1a chain;
    chain.Add(int64_t(game.StateHash()));
    got[0] = chain.Value();
    for (int i = 1; i <= kSteps; ++i) {
      game.Step(chain);
      if (i % kStepsPerCheckpoint == 0) got[size_t(i / kStepsPerCheckpoint)] = chain.Value();
    }
    // The script is worth its record only when drops joined pieces and turns turned some.
    std::set<int16_t> groups;
    bool turned = false;
    for (const auto& p : *game.b.Pieces) {
      groups.insert(p->Group);
      turned |= p->Quarter != 0;
    }
    EXPECT_LT(groups.size() + 2, game.b.Pieces->size()) << "too few joins to record";
    EXPECT_EQ(turned, c.rotation);
    for (size_t k = 0; k < got.size(); ++k)
      if (got[k] != c.hashes[k]) {
        ADD_FAILURE() << "first different checkpoint: " << k << " (after step "
                      << k * kStepsPerCheckpoint << ")";
        allMatch = false;
        break;
      }
    char line[512];
    std::snprintf(line, sizeof line,
                  "    {%d, %d, %s, {0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64
                  ", 0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 "}},\n",
                  c.sizeIndex, c.arrangeMode, c.rotation ? "true" : "false", got[0], got[1], got[2],
                  got[3], got[4], got[5]);
    table += line;
  }
  if (!allMatch) std::printf("The games as played now:\n%s", table.c_str());
}

// The player keeps no back buffer ready (a drag makes one when it needs it): its games are the
// recorded games all the same.
TEST(GoldenGames, PlayAsRecordedWithoutAKeptBackBuffer) {
  for (const GoldenCase& c : kGolden) {
    SCOPED_TRACE("size " + std::to_string(c.sizeIndex) + ", arrangement " +
                 std::to_string(c.arrangeMode) + (c.rotation ? "" : ", no turning"));
    test::ScopedTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    GoldenGame game(c, dir.Path());
    game.b.Surfaces.KeepBackDC = false;
    ASSERT_TRUE(NewGame(game.b, game.b.PictureFile));
    EXPECT_EQ(game.b.Surfaces.BackDC, nullptr);
    Fnv1a chain;
    chain.Add(int64_t(game.StateHash()));
    ASSERT_EQ(chain.Value(), c.hashes[0]) << "after the deal";
    for (int i = 1; i <= kSteps; ++i) {
      game.Step(chain);
      if (i % kStepsPerCheckpoint == 0)
        ASSERT_EQ(chain.Value(), c.hashes[size_t(i / kStepsPerCheckpoint)]) << "after step " << i;
    }
  }
}

// The player keeps no window surface either: the screen gets the window made from the scene,
// with what a drag lays over it, as it is sent. Every rectangle the game shows, and the whole
// board as every step leaves it, must reach the screen as from the kept window surface.
TEST(GoldenGames, SendTheSamePixelsWithoutAKeptWindowSurface) {
  // What the screen gets of r, over the board.
  auto sent = [](const Board& b, const Rect& r) {
    Fnv1a h;
    for (int64_t v : {int64_t(r.Left), int64_t(r.Top), int64_t(r.Right), int64_t(r.Bottom)})
      h.Add(v);
    test::ForEachShownRow(b, r.Intersected(Rect{0, 0, b.BoardWidth, b.BoardHeight}),
                          [&](int32_t, const Pixel* row, int32_t width) {
                            h.Add(row, size_t(width) * sizeof(Pixel));
                          });
    return h.Value();
  };
  for (const GoldenCase& c : kGolden) {
    SCOPED_TRACE("size " + std::to_string(c.sizeIndex) + ", arrangement " +
                 std::to_string(c.arrangeMode) + (c.rotation ? "" : ", no turning"));
    test::ScopedTempDir keptDir, sentDir;
    ASSERT_FALSE(keptDir.Path().empty());
    ASSERT_FALSE(sentDir.Path().empty());
    GoldenGame kept(c, keptDir.Path()), player(c, sentDir.Path());
    player.b.Surfaces.KeepBackDC = false;
    player.b.Surfaces.KeepWindow = false;
    std::vector<uint64_t> keptSent, playerSent;
    kept.ui.onWindowUpdated = [&](const Rect& r) { keptSent.push_back(sent(kept.b, r)); };
    player.ui.onWindowUpdated = [&](const Rect& r) { playerSent.push_back(sent(player.b, r)); };
    ASSERT_TRUE(NewGame(kept.b, kept.b.PictureFile));
    ASSERT_TRUE(NewGame(player.b, player.b.PictureFile));
    Fnv1a keptChain, playerChain;
    keptChain.Add(int64_t(kept.StateHash()));
    playerChain.Add(int64_t(player.StateHash()));
    ASSERT_EQ(keptChain.Value(), c.hashes[0]) << "after the deal";
    for (int i = 1; i <= kSteps; ++i) {
      kept.Step(keptChain);
      player.Step(playerChain);
      // Every step ends with a full repaint: the whole board as the screen gets it then.
      const Rect whole = kept.b.Surfaces.WindowBounds();
      keptSent.push_back(sent(kept.b, whole));
      playerSent.push_back(sent(player.b, whole));
      ASSERT_EQ(playerSent, keptSent) << "after step " << i;
      ASSERT_EQ(player.b.Surfaces.Window.Width() * player.b.Surfaces.Window.Height(), 0);
      if (i % kStepsPerCheckpoint == 0)
        ASSERT_EQ(keptChain.Value(), c.hashes[size_t(i / kStepsPerCheckpoint)])
            << "after step " << i;
    }
    // Drags, turns and drops showed rectangles of their own.
    EXPECT_GT(keptSent.size(), size_t(2 * kSteps));
  }
}

}  // namespace
}  // namespace tessora
