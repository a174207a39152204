/*
 * Tests that NewGame cuts a bitmap into a shuffled board, checking piece counts and image sizes,
 * numbering, start positions drawn from the seeded generator, the faded ghost and the thumbnail,
 * scale fallback, and what a failed load leaves behind. GameFixture gives each test a fake
 * platform and a 1024 x 760 board with a fixed seed. Tests set options such as size index,
 * arrangement and rotation before they call NewGame. PaintingThumbnail stands in for a thumbnail
 * window that reads its picture at every message pass, so a picture released while still shown is
 * caught inside NewGame itself.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/new_game.h"
#include "game/read_package.h"
#include "play/render.h"
#include "puzzle/cutting.h"
#include "support/fake_platform.h"
#include "support/picture_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

// Each test gets a fresh temporary directory, fake platform and board, so values NewGame keeps in
// the board, such as the picture scale, carry over only between calls within one test.
struct GameFixture : testing::Test {
  test::ScopedTempDir dir;
  test::FakePlatform ui;
  BoardState b{ui};

  GameFixture() {
    ui.clientWidth = 1024;
    ui.clientHeight = 760;
    ui.statusBarHeight = 20;
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    b.BoardWidth = 1024;
    b.BoardHeight = 760;
    // A fixed seed makes every deal in a test repeatable.
    b.Rng.Seed(42);
    // Music plays only from a package that has some.
    b.MusicFile = dir.File("tessora.mid");
  }
  // Each call overwrites picture.bmp in the temporary directory, so a test that needs two pictures
  // at once writes them under other names.
  std::string Picture(int32_t w, int32_t h) {
    std::string path = dir.File("picture.bmp");
    test::WriteBmp24(path, test::GradientPicture(w, h));
    return path;
  }
  // Copies the board's list order, which is the reverse of the order the pieces were made in.
  std::vector<const TPuzzle*> InOrder() const {
    std::vector<const TPuzzle*> v;
    for (const auto& p : *b.Pieces)
      v.push_back(p.get());
    return v;
  }
};

// At a 640 x 480 picture, size index 1 gives 48 pieces and size index 3 gives 108. The piece
// image, ghost and thumbnail sizes are exact numbers, so any change in the cutting arithmetic
// shows up here.
TEST_F(GameFixture, SizesOfTheWorkedCuts) {
  struct Case {
    int32_t sizeIndex;
    int32_t pieces, pieceImageW, pieceImageH, ghostW, ghostH, thumbW, thumbH;
  } cases[] = {
      {1, 48, 768, 576, 624, 464, 312, 232},
      {3, 108, 768, 576, 637, 474, 318, 237},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeIndex);
    ApplySizeIndex(b, c.sizeIndex);
    b.Options.ArrangeMode = Arrangement(0);
    ASSERT_TRUE(NewGame(b, Picture(640, 480)));
    EXPECT_EQ(int32_t(b.Pieces->size()), c.pieces);
    // Progress counts from 0, so its maximum and final position are one less than the piece count.
    EXPECT_EQ(ui.progressMax, c.pieces - 1);
    EXPECT_EQ(ui.progressPosition, c.pieces - 1);
    EXPECT_TRUE(ui.progressButton);
    EXPECT_TRUE(ui.progressVisible);
    EXPECT_EQ(b.PieceImage->Width(), c.pieceImageW);
    EXPECT_EQ(b.PieceImage->Height(), c.pieceImageH);
    EXPECT_EQ(b.GhostImage->Width(), c.ghostW);
    EXPECT_EQ(b.GhostImage->Height(), c.ghostH);
    EXPECT_EQ(b.Picture->Width(), c.thumbW);
    EXPECT_EQ(b.Picture->Height(), c.thumbH);
    EXPECT_FALSE(b.Finished);
    EXPECT_EQ(ui.thumbnail, b.Picture.get());
    // The pointer difference is the case's index, so music starts once per game: 1 after the first
    // case, 2 after the second.
    EXPECT_EQ(ui.musicStarts, int(&c - cases) + 1);
    EXPECT_FALSE(ui.timerOn);
    EXPECT_FALSE(ui.hourglass);
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(GameFixture, PiecesAreNumberedInRowOrderAndListedInReverse) {
  b.Options.ArrangeMode = Arrangement(0);
  b.Options.RotationOn = false;
  ASSERT_TRUE(NewGame(b, Picture(640, 480)));  // 8 x 6 at size class 1
  auto order = InOrder();
  ASSERT_EQ(order.size(), 48u);
  EXPECT_EQ(order.front()->Col, 7);
  EXPECT_EQ(order.front()->Row, 5);
  EXPECT_EQ(order.back()->Col, 0);
  EXPECT_EQ(order.back()->Row, 0);
  std::set<std::pair<int, int>> cells;
  for (size_t k = 0; k < order.size(); ++k) {
    const TPuzzle& p = *order[k];
    // The first listed piece carries the highest number. With k = 0 the group is 48, which is
    // column 7, row 5 (5 * 8 + 7 + 1).
    EXPECT_EQ(p.Group, 48 - int(k));
    EXPECT_EQ(p.Group, p.Row * 8 + p.Col + 1);
    // Home places step by a pitch of 80 while each rectangle is 96 wide, so neighbouring cells
    // overlap. Column 0 sits at -16 and column 1 at 64.
    EXPECT_EQ(p.Home, (Point{p.Col * 80 - 16, p.Row * 80 - 16}));
    EXPECT_EQ(p.AtTop, p.Row == 0);
    EXPECT_EQ(p.AtLeft, p.Col == 0);
    EXPECT_EQ(p.AtRight, p.Col == 7);
    EXPECT_EQ(p.AtBottom, p.Row == 5);
    if (p.Row == 0) EXPECT_FALSE(p.TopEdge);
    if (p.Col == 0) EXPECT_FALSE(p.LeftEdge);
    EXPECT_EQ(p.Quarter, 0);
    EXPECT_EQ(p.Rect.Width(), 96);
    EXPECT_EQ(p.Rect.Height(), 96);
    cells.insert({p.Col, p.Row});
  }
  EXPECT_EQ(cells.size(), 48u);
  // Neighbours always have opposite profiles on their common side.
  auto at = [&](int col, int row) -> const TPuzzle& {
    for (const TPuzzle* p : order)
      if (p->Col == col && p->Row == row) return *p;
    throw std::logic_error("no piece");
  };
  // On each shared side one piece's flag must differ from its neighbour's, so a tab always meets a
  // blank.
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 8; ++col) {
      if (col > 0) EXPECT_NE(at(col, row).LeftEdge, at(col - 1, row).RightEdge);
      if (row > 0) EXPECT_NE(at(col, row).TopEdge, at(col, row - 1).BottomEdge);
    }
}

// Replays the generator with the same seed to check that each piece, taken in making order, uses
// exactly its own draws: x, y, the bottom flag, the right flag, then a quarter draw when rotation
// is on. Inserting or reordering any draw in NewGame shifts every later piece and fails here.
TEST_F(GameFixture, StartPositionsFollowTheDrawsInTheirFixedOrder) {
  for (bool rotation : {false, true}) {
    SCOPED_TRACE(rotation);
    b.Options.ArrangeMode = Arrangement(0);
    b.Options.RotationOn = rotation;
    b.Rng.Seed(7);
    Random replay;
    replay.Seed(7);
    ASSERT_TRUE(NewGame(b, Picture(640, 480)));
    // Client 1024 x 760, picture 640 x 480, cell 96: spread 918 x 654.
    const int32_t spreadW = 918, spreadH = 654;
    // The pieces were made in row order; the list holds them in reverse.
    auto order = InOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      int32_t x = replay.Next() % spreadW, y = replay.Next() % spreadH;
      bool bottom = replay.Next() & 1, right = replay.Next() & 1;
      EXPECT_EQ((*it)->Rect.Left, x);
      EXPECT_EQ((*it)->Rect.Top, y);
      EXPECT_EQ((*it)->BottomEdge, bottom);
      EXPECT_EQ((*it)->RightEdge, right);
      if (rotation) {
        // The draw modulo 3 maps 0 to quarter 1, 1 to quarter 3 and 2 to quarter 2, so a freshly
        // dealt piece under rotation is never upright.
        int32_t t = replay.Next() % 3;
        EXPECT_EQ((*it)->Quarter, t == 0 ? 1 : t == 1 ? 3 : 2);
      } else {
        EXPECT_EQ((*it)->Quarter, 0);
      }
    }
  }
}

TEST_F(GameFixture, GhostIsTheFadedCoveredPicture) {
  b.Options.ArrangeMode = Arrangement(0);
  const Image24 source = test::GradientPicture(640, 480);
  test::WriteBmp24(dir.File("g.bmp"), source);
  ASSERT_TRUE(NewGame(b, dir.File("g.bmp")));
  ASSERT_EQ(b.GhostImage->Width(), 624);
  // The ghost is 624 wide, not the source's 640, yet its pixels line up with the source from the
  // top-left. Each colour channel is compared through Fade, sampling every 37th row and every 41st
  // column.
  for (int32_t y = 0; y < 464; y += 37)
    for (int32_t x = 0; x < 624; x += 41) {
      Pixel s = source.PixelAt(x, y), g = b.GhostImage->PixelAt(x, y);
      for (int shift : {0, 8, 16})
        EXPECT_EQ((g >> shift) & 0xFF, Fade(uint8_t(s >> shift))) << x << "," << y;
    }
  // The thumbnail copies pixels of the covered picture, never blends them.
  for (int32_t y = 0; y < b.Picture->Height(); y += 23)
    for (int32_t x = 0; x < b.Picture->Width(); x += 19) {
      Pixel t = b.Picture->PixelAt(x, y);
      // The 312 x 232 thumbnail is every second source pixel in each direction: thumbnail (10, 5)
      // is source (20, 10).
      EXPECT_EQ(t, source.PixelAt(x * 2, y * 2)) << x << "," << y;
    }
}

// Pins Fade at both ends and in the middle: 0 goes to 85, 255 to 170, and 128 comes down to 127.
TEST(Fade, Table) {
  const std::pair<int, int> cases[] = {{0, 85},    {2, 85},    {3, 86},
                                       {128, 127}, {254, 169}, {255, 170}};
  for (auto [v, faded] : cases)
    EXPECT_EQ(Fade(uint8_t(v)), faded) << v;
}

// An 800 x 550 board can not fit the 800 x 600 picture at full size, and the fallback steps settle
// on 80.
TEST_F(GameFixture, ScaleFallsBackThroughTheSteps) {
  b.BoardWidth = 800;
  b.BoardHeight = 550;
  ui.clientWidth = 800;
  ui.clientHeight = 570;
  ASSERT_TRUE(NewGame(b, Picture(800, 600)));
  EXPECT_EQ(b.Options.PictureScale, 80);
  // The scale stays for the next game.
  b.BoardWidth = 5000;
  b.BoardHeight = 5000;
  ASSERT_TRUE(NewGame(b, Picture(800, 600)));
  EXPECT_EQ(b.Options.PictureScale, 80);
}

TEST_F(GameFixture, ScaleArithmeticIsExact) {
  struct Case {
    int32_t scale, width, expectScale, expectWidth;
  } cases[] = {
      {90, 333, 90, 299},
      {-5, 333, 100, -1},          // a negative scale plays as stored
      {2147483647, 400, 125, -1},  // no overflow: too large, so the steps decide
      {0, 400, 0, -1},             // an empty picture: no grid
  };
  // With scale 90, a width of 333 becomes 299 because 333 * 90 / 100 = 299.7 is cut down. A scale
  // of -5 ends as 100. The largest int gives way to the steps (125 here) without overflowing. A
  // scale of 0 stays 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    b.Options.PictureScale = c.scale;
    b.BoardWidth = 1024;
    b.BoardHeight = 760;
    std::string path = Picture(c.width, 333);
    // NewGame reports failure only for the case whose scale ends at 0.
    EXPECT_EQ(NewGame(b, path), c.expectScale != 0);
    EXPECT_EQ(b.Options.PictureScale, c.expectScale);
    if (c.expectWidth >= 0) EXPECT_EQ(b.PictureWidth, c.expectWidth);
  }
}

TEST_F(GameFixture, LoadFailuresLeaveNoPuzzleAndKeepTheEarlierSizes) {
  ASSERT_TRUE(NewGame(b, Picture(640, 480)));
  const int32_t cols = b.Cols, rows = b.Rows, pw = b.PictureWidth, scale = b.Options.PictureScale;
  const uint32_t startTick = b.Clock.StartTick;
  // Moving the tick forward makes a failed load that restarted the clock show up as a changed
  // start tick.
  ui.tick += 5000;
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", dir.File("nothing.bmp")},
      {"no extension", dir.Path() + "picture"},
      {"empty path", ""},
      {"not a jpeg", dir.File("picture.bmp")},  // renamed below
      {"damaged bitmap", dir.File("broken.bmp")},
  };
  // After this rename, the "no extension" case names a real bitmap and picture.bmp no longer
  // exists. The "not a jpeg" path is then replaced by bitmap bytes saved under a .jpg name.
  std::rename(dir.File("picture.bmp").c_str(), (dir.Path() + "picture").c_str());
  cases[3].path = dir.File("fake.jpg");
  test::WriteBmp24(cases[3].path, test::GradientPicture(10, 10));
  std::vector<uint8_t> broken = test::EncodeBmp24(test::GradientPicture(300, 300));
  // Cutting the file to 200 bytes keeps the start of the bitmap but drops its pixels.
  broken.resize(200);
  WriteFileBytes(cases[4].path, broken.data(), broken.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    int musicBefore = ui.musicStarts;
    // Every case fails the same way. It shows one error message naming the path, leaves no pieces
    // or images, marks the board finished, and keeps the earlier grid, scale and clock.
    EXPECT_FALSE(NewGame(b, c.path));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Unable to open " + c.path + ".");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(b.Pieces, nullptr);
    EXPECT_EQ(b.Picture, nullptr);
    EXPECT_EQ(b.PieceImage, nullptr);
    EXPECT_EQ(b.GhostImage, nullptr);
    EXPECT_TRUE(b.Finished);
    EXPECT_EQ(b.Cols, cols);
    EXPECT_EQ(b.Rows, rows);
    EXPECT_EQ(b.PictureWidth, pw);
    EXPECT_EQ(b.Options.PictureScale, scale);
    EXPECT_EQ(b.Clock.StartTick, startTick);
    EXPECT_EQ(ui.musicStarts, musicBefore);
    EXPECT_EQ(ui.thumbnail, nullptr);
    EXPECT_FALSE(ui.hourglass);
  }
}

// A picture 102 pixels wide is too narrow for two columns. The board reports "Not enough memory."
// and Cols ends at 1.
TEST_F(GameFixture, TooSmallAGridIsReported) {
  EXPECT_FALSE(NewGame(b, Picture(102, 300)));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Not enough memory.");
  EXPECT_EQ(b.Picture, nullptr);
  EXPECT_TRUE(b.Finished);
  EXPECT_EQ(b.Cols, 1);
}

// At size index 4, the mask's white pixels mark where the cell lies off the piece. Those pixels
// must be white in the piece image, the inverse mask must be the exact complement, and all four
// cell corners must lie off the piece.
TEST_F(GameFixture, EveryPixelOfACellOffThePieceIsWhiteAndTheMasksAgree) {
  ApplySizeIndex(b, 4);
  b.Options.ArrangeMode = Arrangement(0);
  b.Options.RotationOn = false;
  ASSERT_TRUE(NewGame(b, Picture(400, 300)));
  for (const auto& p : *b.Pieces) {
    const int32_t s = b.CellSize;
    MonoBitmap inverse;
    inverse.AssignInverse(p->Mask);
    ASSERT_EQ(p->InvMask, inverse);
    for (int32_t y = 0; y < s; ++y)
      for (int32_t x = 0; x < s; ++x)
        if (p->Mask.IsWhite(x, y))
          ASSERT_EQ(b.PieceImage->PixelAt(p->Col * s + x, p->Row * s + y), kWhite);
    for (Point c : {Point{0, 0}, Point{s - 1, 0}, Point{0, s - 1}, Point{s - 1, s - 1}})
      EXPECT_TRUE(p->Mask.IsWhite(c.X, c.Y));
  }
}

// A thumbnail window that paints the picture it was handed whenever the game lets window
// messages through: the one pass while cutting, and every message box.
class PaintingThumbnail : public test::FakePlatform {
 public:
  // Must be set before the first paint while a thumbnail is open, since Paint compares the
  // thumbnail against the board's picture.
  const BoardState* board = nullptr;
  int paints = 0;
  int stalePaints = 0;  // paints of a picture that is not the board's current one
  // Summed only so that every pixel read has an effect.
  uint32_t checksum = 0;

  MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    Paint();
    return FakePlatform::ShowMessage(text, icon, buttons);
  }
  void ProcessMessages() override {
    Paint();
    FakePlatform::ProcessMessages();
  }

 private:
  // Counts every paint, even with no thumbnail open, so a test can see that window messages were
  // let through at all.
  void Paint() {
    ++paints;
    if (!thumbnail) return;
    if (thumbnail != board->Picture.get()) ++stalePaints;
    // Every pixel, as the window's stretch reads them: a released picture is a use after free
    // that the address sanitizer reports here.
    for (int32_t y = 0; y < thumbnail->Height(); ++y)
      for (int32_t x = 0; x < thumbnail->Width(); ++x)
        checksum += thumbnail->PixelAt(x, y);
  }
};

// Whatever the outcome of a second NewGame, the thumbnail must never paint a picture that is not
// the board's current one. It ends up showing the new picture, or nothing.
TEST(ThumbnailLifetime, TheThumbnailNeverPaintsAReleasedPicture) {
  test::ScopedTempDir dir;
  const std::string good = dir.File("good.bmp"), narrow = dir.File("narrow.bmp");
  test::WriteBmp24(good, test::GradientPicture(400, 300));
  test::WriteBmp24(narrow, test::GradientPicture(102, 300));
  struct Case {
    const char* name;
    std::string path;
    bool built;
  } cases[] = {
      {"a rebuild that succeeds", good, true},
      {"a picture that can not be opened", dir.File("missing.bmp"), false},
      {"a picture too narrow for two columns", narrow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintingThumbnail ui;
    ui.clientWidth = 1024;
    ui.clientHeight = 760;
    BoardState b{ui};
    ui.board = &b;
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    b.BoardWidth = 1024;
    b.BoardHeight = 760;
    b.Rng.Seed(7);
    // The thumbnail is open and shows the first game's picture.
    ASSERT_TRUE(NewGame(b, good));
    ASSERT_NE(ui.thumbnail, nullptr);
    ASSERT_EQ(ui.thumbnail, b.Picture.get());
    // Resets the count so it measures only the paints of the second game.
    ui.paints = 0;

    EXPECT_EQ(NewGame(b, c.path), c.built);
    EXPECT_GT(ui.paints, 0);
    EXPECT_EQ(ui.stalePaints, 0);
    EXPECT_EQ(ui.thumbnail, b.Picture.get());
    // A failed rebuild leaves the thumbnail with no picture rather than the old one.
    EXPECT_EQ(ui.thumbnail != nullptr, c.built);
  }
}

}  // namespace
}  // namespace tessora
