// Games drawn for screens with more device pixels than logical ones: the same game as at a
// ratio of 1 in logical pixels, drawn and played in device pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/commands.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "play/drag.h"
#include "play/piece_store.h"
#include "play/play_board.h"
#include "play/render.h"
#include "puzzle/puzzle.h"
#include "support/fake_platform.h"
#include "support/picture_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

Image24 DetailedPicture(int32_t width, int32_t height) {
  Image24 picture(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      picture.SetPixel(x, y, PixelFromBgr(uint8_t((x * 7) ^ (y * 3)), uint8_t(x + 2 * y), 90));
  return picture;
}

// A game dealt on a 720 x 500 window of a screen of the given ratio.
class DenseGame {
 public:
  DenseGame(double ratio, int32_t sizeIndex, Arrangement mode, bool rotation,
            const std::string& dir, bool ghost = true) {
    b.Options.GhostOn = ghost;
    ui.devicePixelRatio = ratio;
    ui.clientWidth = 720;
    ui.clientHeight = 500;
    ui.statusBarHeight = 20;
    ApplySizeIndex(b, sizeIndex);
    b.Options.ArrangeMode = mode;
    b.Options.RotationOn = rotation;
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    b.BoardWidth = ui.clientWidth + 1;
    b.BoardHeight = ui.clientHeight - ui.statusBarHeight;
    b.TempDir = dir;
    b.Rng.Seed(77);
    b.PictureFile = dir + "picture.bmp";
    test::WriteBmp24(b.PictureFile, DetailedPicture(430, 290));
    EXPECT_TRUE(NewGame(b, b.PictureFile));
  }

  TPuzzle& Piece(int32_t col, int32_t row) {
    for (auto& p : *b.Pieces)
      if (p->Col == col && p->Row == row) return *p;
    ADD_FAILURE() << "no piece " << col << "," << row;
    return *b.Pieces->front();
  }

  test::FakePlatform ui;
  BoardState b{ui};
};

// Presses the left button at from, drags to to in two steps and lets go there.
void DragAndDrop(Board& b, Point from, Point to) {
  FormMouseDown(b, MouseButton::Left, KeyState{}, from.X, from.Y);
  FormMouseMove(b, KeyState{}, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
  FormMouseMove(b, KeyState{}, to.X, to.Y);
  FormMouseUp(b, MouseButton::Left, KeyState{}, to.X, to.Y);
}

// The scene and the window are what a full redraw of the same state gives.
void ExpectBoardAsRecomposed(Board& b) {
  const Surface scene = *b.Surfaces.SceneDC;
  const Surface window = b.Surfaces.Window;
  const Rect board{0, 0, b.Dev(b.BoardWidth), b.Dev(b.BoardHeight)};
  ComposeScene(b);
  EXPECT_TRUE(test::SameRegion(scene, *b.Surfaces.SceneDC, board)) << "scene";
  FormPaint(b);
  EXPECT_TRUE(test::SameRegion(window, b.Surfaces.Window, board)) << "window";
}

// Same grid, same draws, same arrangement: every piece lies at the device pixel of its place at
// a ratio of 1, turned the same way, with a cell and a picture r times as large.
TEST(DevicePixels, TheGameIsLaidOutAsAtRatioOne) {
  struct Case {
    double Ratio;
    int32_t Size;
    Arrangement Mode;
  } const kCases[] = {
      {2, 1, Arrangement::AtEdge},    {2, 3, Arrangement::Random},
      {1.5, 2, Arrangement::Grid},    {1.5, 4, Arrangement::AtEdge},
      {3, 3, Arrangement::AtEdge},    {1.25, 1, Arrangement::Random},
      {1.75, 4, Arrangement::Grid},   {2.5, 2, Arrangement::AtEdge},
      {1.25, 2, Arrangement::Grid},   {1.25, 3, Arrangement::AtEdge},
      {1.75, 2, Arrangement::Random}, {1.75, 3, Arrangement::Grid},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.Ratio << " size " << c.Size);
    test::ScopedTempDir dir1, dirR;
    DenseGame one(1.0, c.Size, c.Mode, true, dir1.Path());
    DenseGame dense(c.Ratio, c.Size, c.Mode, true, dirR.Path());
    const PixelScale s = dense.b.Scale;
    EXPECT_EQ(s.Ratio(), c.Ratio);
    EXPECT_EQ(dense.b.Cols, one.b.Cols);
    EXPECT_EQ(dense.b.Rows, one.b.Rows);
    EXPECT_EQ(dense.b.RightTrim, one.b.RightTrim);
    EXPECT_EQ(dense.b.BottomTrim, one.b.BottomTrim);
    EXPECT_EQ(dense.b.Options.PictureScale, one.b.Options.PictureScale);
    EXPECT_EQ(dense.b.Rng.Next(), one.b.Rng.Next()) << "the same random draws";
    ASSERT_EQ(dense.b.Pieces->size(), one.b.Pieces->size());
    auto d = dense.b.Pieces->begin();
    for (const auto& p : *one.b.Pieces) {
      const TPuzzle& q = **d++;
      ASSERT_EQ(q.Col, p->Col);
      ASSERT_EQ(q.Row, p->Row);
      EXPECT_EQ(q.Rect, (Rect{s.Of(p->Rect.Left), s.Of(p->Rect.Top),
                              s.Of(p->Rect.Left) + s.Of(p->Rect.Width()),
                              s.Of(p->Rect.Top) + s.Of(p->Rect.Height())}));
      EXPECT_EQ(q.Quarter, p->Quarter);
      EXPECT_EQ(q.Group, p->Group);
      EXPECT_EQ(q.Mask.Width(), s.Of(p->Mask.Width()));
    }
    const int32_t gw = one.b.GhostImage->Width(), gh = one.b.GhostImage->Height();
    EXPECT_EQ(dense.b.GhostImage->Width(), s.Of(gw));
    EXPECT_EQ(dense.b.GhostImage->Height(), s.Of(gh));
    EXPECT_EQ(dense.b.Surfaces.SceneDC->Width(), s.Of(one.b.Surfaces.SceneDC->Width()));
  }
}

// With the ghost off, a picture drawn larger than it was decoded is never made whole: the pieces,
// the thumbnail and the arrangement around the ghost's place are those of a start with the ghost
// on, and the ghost, made when it is first shown, is that start's to the bit. A picture decoded
// at the size it is drawn is its own ghost at once.
TEST(DevicePixels, AGhostNotShownAtTheStartIsMadeWhenShownAsAtTheStart) {
  struct Case {
    double Ratio;
    Arrangement Mode;
    bool Deferred;
  } const kCases[] = {
      {2, Arrangement::AtEdge, true},
      {1.5, Arrangement::Grid, true},
      {3, Arrangement::Random, true},
      {1, Arrangement::Grid, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.Ratio);
    test::ScopedTempDir dirOn, dirOff;
    DenseGame on(c.Ratio, 2, c.Mode, true, dirOn.Path(), true);
    DenseGame off(c.Ratio, 2, c.Mode, true, dirOff.Path(), false);
    ASSERT_TRUE(on.b.GhostImage && off.b.GhostImage);
    EXPECT_EQ(off.b.GhostImage->IsEmpty(), c.Deferred);
    EXPECT_EQ(off.b.GhostSource != nullptr, c.Deferred);
    EXPECT_EQ(GhostRect(off.b), GhostRect(on.b));
    EXPECT_EQ(LogicalGhostRect(off.b), LogicalGhostRect(on.b));
    EXPECT_TRUE(*off.b.PieceImage == *on.b.PieceImage);
    EXPECT_TRUE(*off.b.Picture == *on.b.Picture) << "thumbnail";
    auto p = off.b.Pieces->begin();
    for (const auto& q : *on.b.Pieces)
      ASSERT_EQ((*p++)->Rect, q->Rect);
    ShoworiginalMenuClick(off.b);
    ASSERT_TRUE(off.b.Options.GhostOn);
    EXPECT_EQ(off.b.GhostSource, nullptr);
    EXPECT_TRUE(*off.b.GhostImage == *on.b.GhostImage);
    const Rect board{0, 0, on.b.Dev(on.b.BoardWidth), on.b.Dev(on.b.BoardHeight)};
    ComposeScene(on.b);
    EXPECT_TRUE(test::SameRegion(*off.b.Surfaces.SceneDC, *on.b.Surfaces.SceneDC, board));
  }
}

// A drag that snaps a piece to its neighbour, and one that drops a piece on the open board,
// leave the board as a full recomposition of the same state draws it; where the tab is half a
// pixel more than whole, the snapped piece lies at its cell's own pitch from its neighbour.
TEST(DevicePixels, ADragAndADropGiveWhatAFullRecompositionGives) {
  struct Case {
    double Ratio;
    int32_t Size;
    int32_t Column;  // of the piece dragged to its left neighbour in row 0
  } const kCases[] = {{2.0, 3, 1}, {1.25, 2, 1}, {1.25, 2, 2}, {1.75, 3, 1}, {1.75, 3, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "ratio " << c.Ratio << " size " << c.Size << " column " << c.Column);
    test::ScopedTempDir dir;
    DenseGame g(c.Ratio, c.Size, Arrangement::Grid, false, dir.Path());
    Board& b = g.b;
    ASSERT_EQ(b.Scale.Ratio(), c.Ratio);
    TPuzzle& left = g.Piece(c.Column - 1, 0);
    TPuzzle& right = g.Piece(c.Column, 0);
    const int32_t pitch = right.Home.X - left.Home.X;
    ASSERT_LE(std::abs(pitch - (b.CellSize - b.TabSize) * c.Ratio), 0.5);
    const Point exact{left.Rect.Left + pitch, left.Rect.Top};
    // Grabbed at its body's middle, dropped 4 logical pixels right of and 3 above its place.
    const Point grip{right.Rect.Width() / 2, right.Rect.Height() / 2};
    const Point from{right.Rect.Left + grip.X, right.Rect.Top + grip.Y};
    const Point to{exact.X + grip.X + b.Dev(4), exact.Y + grip.Y - b.Dev(3)};
    DragAndDrop(b, from, to);
    EXPECT_EQ(right.Rect.TopLeft(), exact);
    EXPECT_EQ(right.Group, left.Group);
    FormPaint(b);
    ExpectBoardAsRecomposed(b);

    // Six logical pixels off is too far to snap at a ratio of 1, and so it is here.
    TPuzzle& below = g.Piece(c.Column - 1, 1);
    const Point home{left.Rect.Left, left.Rect.Top + below.Home.Y - left.Home.Y};
    const Point at{below.Rect.Left + grip.X, below.Rect.Top + grip.Y};
    const Point far{home.X + grip.X + b.Dev(6), home.Y + grip.Y};
    DragAndDrop(b, at, far);
    EXPECT_NE(below.Group, left.Group);
    EXPECT_EQ(below.Rect.TopLeft(), (Point{home.X + b.Dev(6), home.Y}));
    FormPaint(b);
    ExpectBoardAsRecomposed(b);

    // Five is near enough: it snaps below its neighbour, whose cell lies a row's pitch above.
    const Point near{home.X + grip.X + b.Dev(5), home.Y + grip.Y};
    DragAndDrop(b, far, near);
    EXPECT_EQ(below.Group, left.Group);
    EXPECT_EQ(below.Rect.TopLeft(), home);
    FormPaint(b);
    ExpectBoardAsRecomposed(b);
  }
}

// Neighbours turned alike snap where their cells lie from each other, turned: where the tab is
// half a pixel more than whole, at that pair's own pitch, which differs from the next pair's.
TEST(DevicePixels, TurnedNeighboursSnapAtTheirOwnPitch) {
  for (const auto& [ratio, size] : {std::pair{1.25, 2}, {1.75, 3}, {1.25, 3}})
    for (int32_t column : {1, 2}) {
      SCOPED_TRACE(testing::Message()
                   << "ratio " << ratio << " size " << size << " column " << column);
      test::ScopedTempDir dir;
      DenseGame g(ratio, size, Arrangement::Grid, true, dir.Path());
      Board& b = g.b;
      TPuzzle& left = g.Piece(column - 1, 0);
      TPuzzle& right = g.Piece(column, 0);
      // One counter-clockwise turn: the right neighbour comes to lie above.
      for (TPuzzle* p : {&left, &right})
        while (p->Quarter != 1) {
          const Point at = test::PlayBoard::BodyPoint(*p);
          FormMouseDown(b, MouseButton::Right, KeyState{}, at.X, at.Y);
        }
      const int32_t pitch = right.Home.X - left.Home.X;
      const Point exact{left.Rect.Left, left.Rect.Top - pitch};
      const Point from = test::PlayBoard::BodyPoint(right);
      const Point to{exact.X + right.Rect.Width() / 2 - b.Dev(3),
                     exact.Y + right.Rect.Height() / 2 + b.Dev(4)};
      DragAndDrop(b, from, to);
      EXPECT_EQ(right.Rect.TopLeft(), exact);
      EXPECT_EQ(right.Group, left.Group);
      FormPaint(b);
      ExpectBoardAsRecomposed(b);
    }
}

// A click anywhere on what a piece covers at a ratio of 1 (a logical pixel whose neighbours are
// all on it too) picks that piece, at every device pixel of that logical pixel; a click where it
// covers nothing and no other piece lies picks none.
TEST(DevicePixels, AClickOnEveryPixelOfAPiecesLogicalAreaPicksIt) {
  for (const auto& [ratio, size] : {std::pair{2.0, 3}, {1.5, 3}, {1.25, 3}, {1.75, 2}}) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio << " size " << size);
    test::ScopedTempDir dir1, dirR;
    DenseGame one(1.0, size, Arrangement::Random, true, dir1.Path());
    DenseGame dense(ratio, size, Arrangement::Random, true, dirR.Path());
    Board& b = dense.b;
    const PixelScale s = b.Scale;
    // The topmost piece, compared with its twin at a ratio of 1.
    const TPuzzle& p1 = *one.b.Pieces->back();
    const TPuzzle* target = dense.b.Pieces->back().get();
    ASSERT_EQ(target->Home, Point(s.Of(p1.Home.X), s.Of(p1.Home.Y)));
    const auto onAt = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < p1.Mask.Width() && y < p1.Mask.Height() &&
             !p1.Mask.IsWhite(x, y);
    };
    const auto otherAt = [&](Point logical) {
      for (const auto& q : *one.b.Pieces)
        if (q.get() != &p1 && q->Rect.Inflated(1).Contains(logical)) return true;
      return false;
    };
    int32_t inside = 0;
    for (int32_t y = -1; y <= p1.Mask.Height(); ++y)
      for (int32_t x = -1; x <= p1.Mask.Width(); ++x) {
        int on = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx)
            on += onAt(x + dx, y + dy);
        const Point logical{p1.Rect.Left + x, p1.Rect.Top + y};
        if (on != 9 && (on != 0 || otherAt(logical))) continue;
        inside += on == 9;
        for (int32_t dy = s.Of(logical.Y); dy < s.Of(logical.Y + 1); ++dy)
          for (int32_t dx = s.Of(logical.X); dx < s.Of(logical.X + 1); ++dx) {
            const bool picked = PickPiece(b, Point{dx, dy});
            const TPuzzle* got = b.Held.GrabbedPiece;
            b.Held.LetGo();
            if (on == 9)
              ASSERT_EQ(got, target)
                  << "logical " << x << "," << y << " device " << dx << "," << dy;
            else
              ASSERT_FALSE(picked) << "logical " << x << "," << y;
          }
      }
    EXPECT_GT(inside, 500);  // the body at least
  }
}

}  // namespace
}  // namespace tessora
