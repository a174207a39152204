#include "play/render.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace tessora {
namespace {

constexpr int32_t kCell = 8;

// A piece in cell (1, 0) of a two-cell picture, with a mask that leaves its corners and a notch
// off the piece.
struct PieceFixture {
  Image24 image{2 * kCell, kCell};
  TPuzzle piece{5, 6, kCell, kCell};
  Surface scratch{96, 96, 0xFF777777};

  PieceFixture() {
    for (int32_t y = 0; y < kCell; ++y)
      for (int32_t x = 0; x < 2 * kCell; ++x)
        image.SetPixel(x, y, PixelFromBgr(uint8_t(10 + x), uint8_t(100 + y), uint8_t(x * y)));
    piece.Col = 1;
    piece.Mask = MonoBitmap(kCell, kCell, false);
    for (Point p : {Point{0, 0}, Point{7, 0}, Point{0, 7}, Point{7, 7}, Point{3, 0}, Point{4, 0}})
      piece.Mask.Set(p.X, p.Y, true);
    piece.InvMask.AssignInverse(piece.Mask);
  }
  bool OnPiece(int32_t x, int32_t y) const {
    return piece.Rect.Contains(Point{x, y}) &&
           !piece.Mask.IsWhite(x - piece.Rect.Left, y - piece.Rect.Top);
  }
  Pixel CellPixel(int32_t x, int32_t y) const {
    return image.PixelAt(kCell + x - piece.Rect.Left, y - piece.Rect.Top);
  }
};

Surface Background() {
  Surface s(24, 20);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 24; ++x)
      s.SetPixel(x, y, PixelFromBgr(uint8_t(x * 9), 50, uint8_t(y * 11)));
  return s;
}

TEST(DrawPiece, CopiesTheCellOnThePieceAndNothingElse) {
  PieceFixture f;
  const Surface before = Background();
  Surface dst = before;
  DrawPiece(f.piece, dst, f.scratch, f.image);
  for (int32_t y = 0; y < dst.Height(); ++y)
    for (int32_t x = 0; x < dst.Width(); ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(dst.PixelAt(x, y), f.OnPiece(x, y) ? f.CellPixel(x, y) : before.PixelAt(x, y));
    }
}

TEST(DrawPieceClipped, LimitsTheMaskedCopyToTheClip) {
  struct Case {
    const char* name;
    Rect clip;
  } cases[] = {
      {"misses the piece", Rect{0, 0, 5, 20}},
      {"holds the whole piece", Rect{0, 0, 24, 20}},
      {"cuts through it", Rect{7, 8, 11, 30}},
      {"one pixel", Rect{9, 9, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PieceFixture f;
    const Surface before = Background();
    Surface dst = before;
    DrawPieceClipped(f.piece, dst, c.clip, f.scratch, f.image);
    for (int32_t y = 0; y < dst.Height(); ++y)
      for (int32_t x = 0; x < dst.Width(); ++x) {
        bool drawn = f.OnPiece(x, y) && c.clip.Contains(Point{x, y});
        ASSERT_EQ(dst.PixelAt(x, y), drawn ? f.CellPixel(x, y) : before.PixelAt(x, y))
            << x << "," << y;
      }
  }
}

TEST(DrawShadow, BlackensTheShiftedSilhouetteOnly) {
  PieceFixture f;
  const Surface before = Background();
  Surface dst = before;
  DrawShadow(f.piece, dst);
  for (int32_t y = 0; y < dst.Height(); ++y)
    for (int32_t x = 0; x < dst.Width(); ++x)
      ASSERT_EQ(dst.PixelAt(x, y), f.OnPiece(x - 2, y - 2) ? kBlack : before.PixelAt(x, y))
          << x << "," << y;
}

struct BoardFixture {
  test::FakePlatform ui;
  BoardState b{ui};
  BoardFixture() {
    ui.clientWidth = 40;
    ui.clientHeight = 30;
    ui.statusBarHeight = 6;
    b.ScratchBitmap = std::make_unique<Surface>(96, 96);
    SetBackColor(b, 0x00112233);
  }
};

TEST(FormPaint, BeforeAnyBufferShowsTheBackgroundColour) {
  BoardFixture f;
  FormPaint(f.b);
  EXPECT_EQ(f.b.Window, Surface(40, 30, PixelFromColor(0x00112233)));
}

TEST(RebuildBuffers, SizesTheBoardFromTheClientArea) {
  BoardFixture f;
  RebuildBuffers(f.b);
  EXPECT_EQ(f.b.BoardWidth, 41);
  EXPECT_EQ(f.b.BoardHeight, 24);
  ASSERT_NE(f.b.SceneDC, nullptr);
  EXPECT_EQ(f.b.SceneDC->Width(), 41);
  EXPECT_EQ(f.b.SceneDC->Height(), 30);
  EXPECT_GT(f.ui.invalidations, 0);
  // A hidden window keeps its buffers.
  f.ui.clientWidth = 60;
  FormResize(f.b, false);
  EXPECT_EQ(f.b.BoardWidth, 41);
  FormResize(f.b, true);
  EXPECT_EQ(f.b.BoardWidth, 61);
}

TEST(ComposeScene, GhostOnlyWhenSwitchedOnAndCentred) {
  BoardFixture f;
  RebuildBuffers(f.b);
  f.b.GhostImage = std::make_unique<Image24>(10, 4);
  for (int32_t x = 0; x < 10; ++x)
    for (int32_t y = 0; y < 4; ++y)
      f.b.GhostImage->SetPixel(x, y, 0xFFABCDEF);
  f.b.GhostOn = false;
  ComposeScene(f.b);
  EXPECT_EQ(*f.b.SceneDC, *f.b.BackDC);
  EXPECT_EQ(f.b.SceneDC->PixelAt(20, 12), PixelFromColor(0x00112233));
  f.b.GhostOn = true;
  ComposeScene(f.b);
  // Board 41 x 24: left (41 - 10) / 2 = 15, top (24 - 4) / 2 = 10.
  EXPECT_EQ(GhostRect(f.b), (Rect{15, 10, 25, 14}));
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 41; ++x)
      ASSERT_EQ(
          f.b.SceneDC->PixelAt(x, y),
          (Rect{15, 10, 25, 14}.Contains(Point{x, y}) ? 0xFFABCDEF : PixelFromColor(0x00112233)));
}

TEST(ComposeScene, GhostLargerThanTheBoardIsCutAtTheEdges) {
  BoardFixture f;
  RebuildBuffers(f.b);
  f.b.GhostImage = std::make_unique<Image24>(50, 40);
  f.b.GhostImage->SetPixel(4, 8, 0xFF010203);  // lands at (4 - 4, 8 - 8)
  ComposeScene(f.b);
  EXPECT_EQ(GhostRect(f.b).Left, -4);
  EXPECT_EQ(GhostRect(f.b).Top, -8);
  EXPECT_EQ(f.b.SceneDC->PixelAt(0, 0), 0xFF010203u);
}

TEST(ComposeScene, LaterPiecesLieOverEarlierOnes) {
  BoardFixture f;
  RebuildBuffers(f.b);
  f.b.PieceImage = std::make_unique<Image24>(2 * kCell, kCell);
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < 2 * kCell; ++x)
      f.b.PieceImage->SetPixel(x, y, x < kCell ? 0xFF0000FF : 0xFFFF0000);
  f.b.Pieces = std::make_unique<PieceList>();
  for (int16_t col : {0, 1}) {
    auto p = std::make_unique<TPuzzle>(10 + 3 * col, 10, kCell, kCell);
    p->Col = col;
    p->Home = Point{col, 0};
    p->Mask = MonoBitmap(kCell, kCell, false);
    p->Mask.Set(0, 0, true);  // the upper piece is transparent at (13, 10)
    p->InvMask.AssignInverse(p->Mask);
    f.b.Pieces->push_back(std::move(p));
  }
  ComposeScene(f.b);
  EXPECT_EQ(f.b.SceneDC->PixelAt(10, 12), 0xFF0000FFu);  // only the lower piece
  EXPECT_EQ(f.b.SceneDC->PixelAt(14, 12), 0xFFFF0000u);  // the upper piece wins
  EXPECT_EQ(f.b.SceneDC->PixelAt(13, 10), 0xFF0000FFu);  // seen through the upper one
  EXPECT_EQ(f.b.BackDC->PixelAt(14, 12), PixelFromColor(0x00112233));
}

}  // namespace
}  // namespace tessora
