#include <gtest/gtest.h>

#include "play/board.h"
#include "play/drag.h"
#include "play/play_board.h"
#include "support/fake_platform.h"

namespace tessora {
namespace {

// Letting go of the pieces lets go of the held group first, and of the cursor it holds; a board
// without pieces has nothing to let go.
TEST(BoardOwners, ClearingThePiecesLetsTheHeldGroupGoFirst) {
  struct Case {
    const char* name;
    bool holding;
  } cases[] = {{"a group held", true}, {"nothing held", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PlayBoard t(3, 2);
    t.AddAtHome(0, 0, Point{20, 20});
    t.AddAtHome(1, 0, Point{20, 20});
    t.Show();
    if (c.holding) {
      const Rect r = t.Piece(0, 0).Rect;
      FormMouseDown(t.b, MouseButton::Left, {}, r.Left + 24, r.Top + 24);
      ASSERT_TRUE(t.b.Held.Holding());
      ASSERT_TRUE(t.ui.confined);
      ASSERT_NE(t.b.Held.Lifted, nullptr);
    }
    t.ui.confined = true;  // a release shows as the flag going down
    t.b.ClearPieces();
    EXPECT_EQ(t.b.Pieces, nullptr);
    EXPECT_TRUE(t.b.Finished);
    EXPECT_FALSE(t.b.Held.Holding());
    EXPECT_TRUE(t.b.Held.DragGroup.empty());
    EXPECT_EQ(t.b.Held.Lifted, nullptr);
    EXPECT_EQ(t.b.Held.DragState, DragPhase::Idle);
    EXPECT_EQ(t.ui.confined, !c.holding);

    t.ui.confined = true;
    t.b.ClearPieces();  // no list any more: nothing happens
    EXPECT_TRUE(t.ui.confined);
  }
}

TEST(BoardOwners, TheClockCountsPlayedTimeAcrossPausesAndEarlierRuns) {
  GameClock clock;
  clock.PlayedBefore = 5000;
  clock.Start(100000);
  EXPECT_FALSE(clock.ClockPaused);
  EXPECT_EQ(clock.Elapsed(101000, false), 6000u);
  clock.Pause(102000);
  EXPECT_TRUE(clock.ClockPaused);
  clock.Resume(110000);  // eight seconds away do not count
  EXPECT_FALSE(clock.ClockPaused);
  EXPECT_EQ(clock.Elapsed(111000, false), 8000u);
  clock.Stop(112000);
  EXPECT_EQ(clock.Elapsed(999999, true), 9000u);
}

// Buffers of the right size are reused and cleared below the board; other sizes are made anew;
// a background layer that is not kept goes.
TEST(BoardOwners, SurfacesAreReusedAtTheSameSizeAndLookNew) {
  BoardSurfaces s;
  s.Make(40, 30, 25);
  ASSERT_TRUE(s.CanCompose());
  Surface* scene = s.SceneDC.get();
  scene->Fill(scene->Bounds(), PixelFromColor(0x00FFFFFF));
  s.Make(40, 30, 25);
  EXPECT_EQ(s.SceneDC.get(), scene);
  EXPECT_EQ(s.SceneDC->PixelAt(3, 24), PixelFromColor(0x00FFFFFF));  // the board: composed later
  EXPECT_EQ(s.SceneDC->PixelAt(3, 25), kBlack);
  EXPECT_EQ(s.SceneDC->PixelAt(39, 29), kBlack);
  s.Make(41, 30, 25);
  EXPECT_EQ(s.SceneDC->Width(), 41);

  ASSERT_NE(s.BackDC, nullptr);
  s.KeepBackDC = false;
  s.Make(41, 30, 25);
  EXPECT_EQ(s.BackDC, nullptr);
  EXPECT_TRUE(s.CanCompose());
  Surface& back = s.Back();  // made when a drag step needs it
  EXPECT_EQ(back.Width(), 41);
  EXPECT_EQ(back.Height(), 30);
}

}  // namespace
}  // namespace tessora
