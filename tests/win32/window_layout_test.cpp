#include "win32/window_layout.h"

#include <gtest/gtest.h>

#include "win32/windows_api.h"

namespace tessora {
namespace {

TEST(WindowLayoutTest, FramedWindowHasACaptionButCanNeitherBeSizedNorMaximised) {
  const uint32_t style = WindowStyleOf(FrameStyle::Single);
  EXPECT_EQ(style & WS_CAPTION, uint32_t(WS_CAPTION));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_POPUP);
  // The status bar is a child window the board never paints over.
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
}

TEST(WindowLayoutTest, FullScreenWindowHasNoFrameAtAll) {
  const uint32_t style = WindowStyleOf(FrameStyle::None);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME));
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
}

TEST(WindowLayoutTest, WindowCoversTheWorkAreaFramedAndTheMonitorWithout) {
  struct Case {
    Rect work, monitor;
  };
  for (const Case& c :
       {Case{{0, 0, 1280, 770}, {0, 0, 1280, 800}}, Case{{0, 30, 1280, 800}, {0, 0, 1280, 800}},
        Case{{1920, 0, 3840, 1040}, {1920, 0, 3840, 1080}}}) {
    EXPECT_EQ(WindowPlaceOf(FrameStyle::Single, c.work, c.monitor), c.work);
    EXPECT_EQ(WindowPlaceOf(FrameStyle::None, c.work, c.monitor), c.monitor);
  }
}

TEST(WindowLayoutTest, InvisibleBordersReachBeyondTheTarget) {
  const Rect work{0, 0, 1280, 770};
  struct Case {
    Rect window, visible, outer;
  };
  for (const Case& c : {
           // Everything visible (wine, older systems): the window is the target.
           Case{{0, 0, 1280, 770}, {0, 0, 1280, 770}, work},
           // Windows 10's shadowed borders: 7 pixels left, right and bottom, none at the top.
           Case{{0, 0, 1280, 770}, {7, 0, 1273, 763}, {-7, 0, 1287, 777}},
           // Measured at another place: only the differences count.
           Case{{100, 50, 900, 650}, {102, 50, 898, 648}, {-2, 0, 1282, 772}},
           // Nonsense answers change nothing.
           Case{{0, 0, 1280, 770}, {}, work},
           Case{{0, 0, 1280, 770}, {-5, 0, 1280, 770}, work},
           // A rectangle in other units than the window's.
           Case{{0, 0, 1280, 770}, {0, 0, 1600, 962}, work},
           Case{{0, 0, 1600, 962}, {0, 0, 1280, 770}, work},
       }) {
    EXPECT_EQ(OuterRectShowing(work, c.window, c.visible), c.outer)
        << c.visible.Left << "," << c.visible.Top << "," << c.visible.Right << ","
        << c.visible.Bottom;
  }
}

TEST(WindowLayoutTest, StatusPartsAreTimeThenSizeThenTheRest) {
  EXPECT_EQ(StatusPartEdges(200, 200), (std::array<int, 3>{200, 400, -1}));
  EXPECT_EQ(StatusPartEdges(231, 205), (std::array<int, 3>{231, 436, -1}));
}

}  // namespace
}  // namespace tessora
