#include <gtest/gtest.h>

#include "puzzle/puzzle.h"
#include "platform/image24.h"

namespace tessora {
namespace {

TEST(TPuzzle, NewPieceHasItsRectAndNothingElse) {
  TPuzzle p(10, 20, 96, 80);
  EXPECT_EQ(p.Rect, (Rect{10, 20, 106, 100}));
  EXPECT_EQ(p.Home, (Point{0, 0}));
  EXPECT_FALSE(p.TopEdge || p.LeftEdge || p.RightEdge || p.BottomEdge);
  EXPECT_FALSE(p.AtTop || p.AtLeft || p.AtRight || p.AtBottom);
  EXPECT_EQ(p.Quarter, 0);
  EXPECT_EQ(p.Group, 0);
  EXPECT_TRUE(p.Mask.IsEmpty());
  EXPECT_TRUE(p.InvMask.IsEmpty());
}

// A piece whose four sides all lie on the border needs no edge drawing: its outline and rim come
// from the straight border rules alone.
struct BorderPiece {
  Image24 image{96, 96};
  TPuzzle piece{300, 200, 96, 96};
  explicit BorderPiece(uint8_t value, int32_t rightTrim = 16, int32_t bottomTrim = 16) {
    for (int32_t y = 0; y < 96; ++y)
      for (int32_t x = 0; x < 96; ++x) image.SetPixel(x, y, PixelFromBgr(value, value, value));
    piece.AtTop = piece.AtLeft = piece.AtRight = piece.AtBottom = true;
    BuildShape(piece, Rect{16, 16, 80, 80}, image, 1, rightTrim, bottomTrim, true);
  }
  uint8_t Byte(int32_t x, int32_t y) const { return image.Row(y)[x * 3]; }
};

TEST(BuildShape, BevelLightensAndDarkensWithClamping) {
  struct Case {
    uint8_t value, lightened, darkened;
  } cases[] = {{205, 255, 155}, {206, 255, 156}, {100, 150, 50}, {50, 100, 0}, {49, 99, 0},
               {0, 50, 0},      {255, 255, 205}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.value));
    BorderPiece f(c.value);
    EXPECT_EQ(f.Byte(40, 16), c.lightened);  // top rim
    EXPECT_EQ(f.Byte(16, 40), c.lightened);  // left rim
    EXPECT_EQ(f.Byte(40, 79), c.darkened);   // bottom rim
    EXPECT_EQ(f.Byte(79, 40), c.darkened);   // right rim
    EXPECT_EQ(f.Byte(40, 40), c.value);      // inside: untouched
    EXPECT_EQ(f.Byte(16, 16), c.lightened);
  }
}

TEST(BuildShape, BorderRimsEndWhereTheyShould) {
  BorderPiece f(100, 20, 24);
  // The right rim covers the top rim where they cross.
  EXPECT_EQ(f.Byte(96 - 20 - 1, 16), 50);
  // The left and right rims end at row h - BottomTrim - 2; the bottom rim runs along the row
  // below, from column 0.
  EXPECT_EQ(f.Byte(16, 96 - 24 - 2), 150);
  EXPECT_EQ(f.Byte(16, 96 - 24 - 1), 50);
  EXPECT_EQ(f.Byte(75, 96 - 24 - 2), 50);
  // The top rim starts at column TabSize.
  EXPECT_EQ(f.piece.Mask.IsWhite(15, 16), true);
  // The mask: body black, trims white.
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 96; ++x) {
      bool on = x >= 16 && x < 96 - 20 && y >= 16 && y < 96 - 24;
      ASSERT_EQ(f.piece.Mask.IsWhite(x, y), !on) << x << "," << y;
      if (!on) ASSERT_EQ(f.image.PixelAt(x, y), kWhite) << x << "," << y;
    }
  MonoBitmap inverse;
  inverse.AssignInverse(f.piece.Mask);
  EXPECT_EQ(f.piece.InvMask, inverse);
}

TEST(HitTest, InsideTheRectAndOnTheMask) {
  BorderPiece f(100);
  const Rect r = f.piece.Rect;
  struct Case {
    Point p;
    bool hit;
  } cases[] = {
      {{r.Left + 40, r.Top + 40}, true},  {{r.Left, r.Top}, false},
      {{r.Right - 1, r.Top}, false},      {{r.Left, r.Bottom - 1}, false},
      {{r.Right - 1, r.Bottom - 1}, false}, {{r.Right, r.Top + 40}, false},
      {{r.Left + 40, r.Bottom}, false},   {{r.Left + 16, r.Top + 16}, true},
      {{r.Left + 15, r.Top + 40}, false}, {{r.Left - 1, r.Top + 40}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    EXPECT_EQ(HitTest(f.piece, c.p), c.hit);
  }
}

}  // namespace
}  // namespace tessora
