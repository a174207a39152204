#include <gtest/gtest.h>

#include "platform/image24.h"
#include "puzzle/puzzle.h"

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

// A piece made from its grid place: its place in the picture, the sides on the border and the
// profiles it is given; no group, upright, no outline yet.
TEST(MakePiece, TakesItsPlaceInTheGridAndItsProfiles) {
  struct Case {
    int32_t col, row;
    EdgeProfiles edges;
    Point home;
    bool atTop, atLeft, atRight, atBottom;
  } cases[] = {
      {0, 0, {false, false, true, false}, {-10, -10}, true, true, false, false},
      {2, 0, {false, true, false, true}, {98, -10}, true, false, true, false},
      {1, 1, {true, false, false, false}, {44, 44}, false, false, false, true},
      {2, 1, {true, true, true, true}, {98, 44}, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.col << "," << c.row);
    // A 3 x 2 grid of 64-pixel cells overlapping by 10.
    const std::unique_ptr<TPuzzle> p = MakePiece(c.col, c.row, 3, 2, 64, 10, Point{7, -3}, c.edges);
    EXPECT_EQ(p->Rect, (Rect{7, -3, 71, 61}));
    EXPECT_EQ(p->Col, c.col);
    EXPECT_EQ(p->Row, c.row);
    EXPECT_EQ(p->Home, c.home);
    EXPECT_EQ(p->TopEdge, c.edges.Top);
    EXPECT_EQ(p->LeftEdge, c.edges.Left);
    EXPECT_EQ(p->RightEdge, c.edges.Right);
    EXPECT_EQ(p->BottomEdge, c.edges.Bottom);
    EXPECT_EQ(p->AtTop, c.atTop);
    EXPECT_EQ(p->AtLeft, c.atLeft);
    EXPECT_EQ(p->AtRight, c.atRight);
    EXPECT_EQ(p->AtBottom, c.atBottom);
    EXPECT_EQ(p->Group, 0);
    EXPECT_EQ(p->Quarter, 0);
    EXPECT_TRUE(p->Mask.IsEmpty());
  }
}

// A piece whose four sides all lie on the border needs no edge drawing: its outline and rim come
// from the straight border rules alone.
struct BorderPiece {
  Image24 image{96, 96};
  TPuzzle piece{300, 200, 96, 96};
  explicit BorderPiece(uint8_t value, int32_t rightTrim = 16, int32_t bottomTrim = 16) {
    for (int32_t y = 0; y < 96; ++y)
      for (int32_t x = 0; x < 96; ++x)
        image.SetPixel(x, y, PixelFromBgr(value, value, value));
    piece.AtTop = piece.AtLeft = piece.AtRight = piece.AtBottom = true;
    BuildShape(piece, Rect{16, 16, 80, 80}, image, 1, rightTrim, bottomTrim, true);
  }
  uint8_t Byte(int32_t x, int32_t y) const { return image.Row(y)[x * 3]; }
};

TEST(BuildShape, BevelLightensAndDarkensWithClamping) {
  struct Case {
    uint8_t value, lightened, darkened;
  } cases[] = {{205, 255, 155}, {206, 255, 156}, {100, 150, 50}, {50, 100, 0},
               {49, 99, 0},     {0, 50, 0},      {255, 255, 205}};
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
      {{r.Left + 40, r.Top + 40}, true},    {{r.Left, r.Top}, false},
      {{r.Right - 1, r.Top}, false},        {{r.Left, r.Bottom - 1}, false},
      {{r.Right - 1, r.Bottom - 1}, false}, {{r.Right, r.Top + 40}, false},
      {{r.Left + 40, r.Bottom}, false},     {{r.Left + 16, r.Top + 16}, true},
      {{r.Left + 15, r.Top + 40}, false},   {{r.Left - 1, r.Top + 40}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    EXPECT_EQ(HitTest(f.piece, c.p), c.hit);
  }
}

}  // namespace
}  // namespace tessora
