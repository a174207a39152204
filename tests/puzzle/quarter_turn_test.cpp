#include "puzzle/quarter_turn.h"

#include <gtest/gtest.h>

namespace tessora {
namespace {

// A 2 x 1 strip of 4-pixel cells; the piece sits in cell (1, 0) with an asymmetric mask.
struct TurnFixture {
  Image24 image{8, 4};
  TPuzzle piece{0, 0, 4, 4};

  TurnFixture() {
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 8; ++x)
        image.SetPixel(x, y, PixelFromBgr(uint8_t(x * 30), uint8_t(y * 60), 7));
    piece.Col = 1;
    piece.Mask = MonoBitmap(4, 4, true);
    piece.Mask.Set(0, 0, false);
    piece.Mask.Set(1, 0, false);
    piece.Mask.Set(0, 1, false);
    piece.Mask.Set(3, 3, false);
    piece.InvMask.AssignInverse(piece.Mask);
  }
  Pixel Cell(int32_t x, int32_t y) const { return image.PixelAt(4 + x, y); }
};

TEST(QuarterTurn, TwoByTwoExampleBothWays) {
  // Top row A B, bottom row C D.
  for (int32_t angle : {kTurnClockwise, kTurnCounterClockwise}) {
    SCOPED_TRACE(angle);
    Image24 image(2, 2);
    const Pixel A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD;
    image.SetPixel(0, 0, A);
    image.SetPixel(1, 0, B);
    image.SetPixel(0, 1, C);
    image.SetPixel(1, 1, D);
    TPuzzle p(0, 0, 2, 2);
    p.Mask = MonoBitmap(2, 2, true);
    p.Mask.Set(0, 0, false);  // only A's pixel on the piece
    p.InvMask.AssignInverse(p.Mask);
    QuarterTurn(p, angle, image);
    if (angle == kTurnClockwise) {  // C A / D B
      EXPECT_EQ(image.PixelAt(0, 0), C);
      EXPECT_EQ(image.PixelAt(1, 0), A);
      EXPECT_EQ(image.PixelAt(0, 1), D);
      EXPECT_EQ(image.PixelAt(1, 1), B);
      EXPECT_FALSE(p.Mask.IsWhite(1, 0));
      EXPECT_EQ(p.Quarter, 3);
    } else {  // B D / A C
      EXPECT_EQ(image.PixelAt(0, 0), B);
      EXPECT_EQ(image.PixelAt(1, 0), D);
      EXPECT_EQ(image.PixelAt(0, 1), A);
      EXPECT_EQ(image.PixelAt(1, 1), C);
      EXPECT_FALSE(p.Mask.IsWhite(0, 1));
      EXPECT_EQ(p.Quarter, 1);
    }
    // The mask follows the pixel it covered.
    MonoBitmap inverse;
    inverse.AssignInverse(p.Mask);
    EXPECT_EQ(p.InvMask, inverse);
  }
}

TEST(QuarterTurn, TurnsRestoreAndOtherCellsStay) {
  struct Case {
    const char* name;
    std::vector<int32_t> turns;
    bool restores;
    uint8_t quarter;
  } cases[] = {
      {"four clockwise", {270, 270, 270, 270}, true, 0},
      {"four counter-clockwise", {90, 90, 90, 90}, true, 0},
      {"there and back", {270, 90}, true, 0},
      {"one counter-clockwise", {90}, false, 1},
      {"one clockwise wraps to 3", {270}, false, 3},
      {"three counter-clockwise", {90, 90, 90}, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TurnFixture f;
    const Image24 before = f.image;
    const MonoBitmap mask = f.piece.Mask;
    const Rect rect = f.piece.Rect;
    for (int32_t a : c.turns)
      QuarterTurn(f.piece, a, f.image);
    EXPECT_EQ(f.piece.Quarter, c.quarter);
    EXPECT_EQ(f.piece.Rect, rect);
    EXPECT_EQ(f.image == before, c.restores);
    EXPECT_EQ(f.piece.Mask == mask, c.restores) << f.piece.Mask.ToText();
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(f.image.PixelAt(x, y), before.PixelAt(x, y));
  }
}

TEST(QuarterTurn, TwoTurnsEitherWayAgree) {
  TurnFixture a, b;
  QuarterTurn(a.piece, 90, a.image);
  QuarterTurn(a.piece, 90, a.image);
  QuarterTurn(b.piece, 270, b.image);
  QuarterTurn(b.piece, 270, b.image);
  EXPECT_EQ(a.image, b.image);
  EXPECT_EQ(a.piece.Mask, b.piece.Mask);
  EXPECT_EQ(a.piece.Quarter, 2);
  EXPECT_EQ(b.piece.Quarter, 2);
}

TEST(QuarterTurn, MaskStaysAlignedWithPixels) {
  TurnFixture f;
  // Mark the masked pixels in the picture so alignment can be read back after turns.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      if (!f.piece.Mask.IsWhite(x, y)) f.image.SetPixel(4 + x, y, 0xFF123456);
  for (int32_t a : {90, 90, 270, 90, 90}) {
    QuarterTurn(f.piece, a, f.image);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(f.Cell(x, y) == 0xFF123456, !f.piece.Mask.IsWhite(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace tessora
