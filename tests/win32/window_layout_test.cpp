/*
 * Tests for the window layout helpers. WindowStyleOf picks the Win32 style bits for a FrameStyle,
 * and WindowPlaceOf picks the rectangle the window covers. OuterRectShowing grows a target
 * rectangle by the window's invisible borders. ClientScale converts between the logical pixels the
 * game works in and the window's device pixels, for a screen density and a board density given in
 * quarters. The tests trace each conversion's rounding through worked cases, and close with the
 * thumbnail length and the status bar's part edges.
 */
#include "win32/window_layout.h"

#include <gtest/gtest.h>

#include <utility>

#include "win32/windows_api.h"

namespace tessora {
namespace {

TEST(WindowLayoutTest, FramedWindowHasACaptionButCanNeitherBeSizedNorMaximised) {
  const uint32_t style = WindowStyleOf(FrameStyle::Single);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. EXPECT_TRUE would pass with only one of
  // them set, so the masked value must equal the whole caption.
  EXPECT_EQ(style & WS_CAPTION, uint32_t(WS_CAPTION));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_POPUP);
  // The status bar is a child window the board never paints over.
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
}

// A popup carries no frame bit, so the client area fills the whole window.
TEST(WindowLayoutTest, FullScreenWindowHasNoFrameAtAll) {
  const uint32_t style = WindowStyleOf(FrameStyle::None);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME));
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
}

// The cases cover a taskbar along the bottom (work area 770 of 800), one along the top (work area
// starting at 30), and a second monitor to the right at x 1920.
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

// The expected outer rectangle is the work area grown by the gaps between the window and its
// visible part, each side on its own. For example, window {0,0,1280,770} with visible
// {7,0,1273,763} gives gaps of 7 left, 0 top, 7 right and 7 bottom, so the outer rectangle is
// {-7,0,1287,777}.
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
    // An empty visible rectangle, one that reaches outside the window, and one whose size differs
    // by a scale (1600 / 1280 = 1.25) must all leave the work area unchanged.
    EXPECT_EQ(OuterRectShowing(work, c.window, c.visible), c.outer)
        << c.visible.Left << "," << c.visible.Top << "," << c.visible.Right << ","
        << c.visible.Bottom;
  }
}

// Screens of densities 1, 1.5 and 2 (96, 144 and 192 dots per inch).
TEST(ClientScaleTest, DesignedLengthsGrowWithTheDensityRoundedToTheNearest) {
  struct Case {
    int32_t logical;
    uint32_t dpi;
    int32_t pixels;
  };
  // Lengths are multiplied by dpi / 96 and rounded to the nearest, with halves away from zero. At
  // 144, 323 × 1.5 = 484.5 gives 485, and -3 × 1.5 = -4.5 gives -5. At 120, 2 × 1.25 = 2.5 gives
  // 3.
  for (const Case& c :
       {Case{323, 96, 323}, Case{469, 96, 469}, Case{323, 144, 485}, Case{469, 144, 704},
        Case{323, 192, 646}, Case{469, 192, 938}, Case{16, 144, 24}, Case{3, 144, 5},
        Case{-3, 144, -5}, Case{0, 192, 0}, Case{2, 120, 3}, Case{8, 120, 10}}) {
    EXPECT_EQ(ScaledToDpi(c.logical, c.dpi), c.pixels) << c.logical << " at " << c.dpi;
  }
  // Each coordinate is scaled on its own: 313 × 1.5 = 469.5 gives 470, and 433 × 1.5 = 649.5 gives
  // 650.
  EXPECT_EQ(ScaledToDpi(Rect{10, 416, 313, 433}, 144), (Rect{15, 624, 470, 650}));
}

// The board is drawn at quarters / 4, so it maps one to one exactly when dpi / 96 equals that. For
// example, 120 / 96 = 1.25 = 5 / 4 matches, while 110 with 4 quarters does not.
TEST(ClientScaleTest, TheBoardGoesOnTheWindowPixelForPixelOnlyAtTheDensityItWasDrawnFor) {
  struct Case {
    uint32_t dpi;
    int32_t quarters;
    bool oneToOne;
  };
  for (const Case& c : {Case{96, 4, true}, Case{144, 6, true}, Case{192, 8, true},
                        Case{120, 5, true}, Case{192, 4, false}, Case{96, 8, false},
                        Case{144, 8, false}, Case{144, 5, false}, Case{110, 4, false}}) {
    EXPECT_EQ(ClientScale(c.dpi, PixelScale{c.quarters}).OneToOne(), c.oneToOne)
        << c.dpi << " / " << c.quarters;
  }
  // Without a game, and with nonsense, a density of 1.
  EXPECT_TRUE(ClientScale(96, PixelScale{}).OneToOne());
  // A density of 0 falls back to 96, and Ratio is dpi / 96.
  EXPECT_EQ(ClientScale(0, PixelScale{}).Dpi(), 96u);
  EXPECT_DOUBLE_EQ(ClientScale(144, PixelScale{}).Ratio(), 1.5);
}

TEST(ClientScaleTest, TheGameGetsLogicalSizesCoveringEveryPixelOfTheWindow) {
  struct Case {
    uint32_t dpi;
    int32_t pixels, logical;
  };
  // Logical rounds up, so the logical size covers every device pixel. At 144, 2560 / 1.5 = 1706.67
  // gives 1707 and 2559 / 1.5 = 1706 stays. At 192, 3839 / 2 = 1919.5 gives 1920 and 1 / 2 gives
  // 1.
  for (const Case& c :
       {Case{96, 1280, 1280}, Case{144, 2560, 1707}, Case{144, 2559, 1706}, Case{144, 3, 2},
        Case{192, 3840, 1920}, Case{192, 3839, 1920}, Case{192, 1, 1}, Case{192, 0, 0}}) {
    EXPECT_EQ(ClientScale(c.dpi, PixelScale{}).Logical(c.pixels), c.logical)
        << c.pixels << " at " << c.dpi;
  }
}

TEST(ClientScaleTest, PaintsOfTheWindowBecomeTheLogicalPixelsTheyTouch) {
  struct Case {
    uint32_t dpi;
    Rect pixels, logical;
  };
  // LogicalCover divides by the ratio, takes the floor of left and top and the ceiling of right
  // and bottom. At 192, {3,5,7,9} becomes {1.5,2.5,3.5,4.5} and then {1,2,4,5}. At 144, {3,6,4,7}
  // becomes {2,4,2.67,4.67} and then {2,4,3,5}.
  for (const Case& c :
       {Case{96, {3, 5, 7, 9}, {3, 5, 7, 9}}, Case{144, {0, 0, 3, 3}, {0, 0, 2, 2}},
        Case{144, {1, 1, 2, 2}, {0, 0, 2, 2}}, Case{144, {3, 6, 4, 7}, {2, 4, 3, 5}},
        Case{192, {3, 5, 7, 9}, {1, 2, 4, 5}}, Case{192, {4, 4, 6, 6}, {2, 2, 3, 3}},
        Case{192, {0, 0, 3840, 2100}, {0, 0, 1920, 1050}}}) {
    EXPECT_EQ(ClientScale(c.dpi, PixelScale{}).LogicalCover(c.pixels), c.logical) << c.dpi;
  }
}

TEST(ClientScaleTest, MousePositionsAreLogicalWithTheirFractions) {
  struct Case {
    uint32_t dpi;
    int32_t pixel;
    double logical;
  };
  // Positions are divided by the ratio without rounding, so the fraction survives; 4 at 144 is
  // 2.67.
  for (const Case& c : {Case{96, 7, 7.0}, Case{144, 3, 2.0}, Case{144, 4, 4 / 1.5},
                        Case{192, 3, 1.5}, Case{192, -3, -1.5}, Case{192, 3840, 1920.0}}) {
    EXPECT_DOUBLE_EQ(ClientScale(c.dpi, PixelScale{}).LogicalPosition(c.pixel), c.logical)
        << c.pixel << " at " << c.dpi;
  }
}

TEST(ClientScaleTest, TheMouseIsKeptOnThePixelsInsideALogicalRectangle) {
  struct Case {
    uint32_t dpi;
    Rect logical, pixels;
  };
  // PixelsInside takes the ceiling of each logical edge times the ratio, with the right edge
  // exclusive. At 144, {1,1,3,3} gives 1.5 → 2 and 4.5 → 5. At 120, 1.25 → 2 and 3.75 → 4.
  for (const Case& c :
       {Case{96, {10, 20, 110, 220}, {10, 20, 110, 220}},
        Case{144, {10, 20, 110, 220}, {15, 30, 165, 330}}, Case{144, {1, 1, 3, 3}, {2, 2, 5, 5}},
        Case{192, {10, 20, 110, 220}, {20, 40, 220, 440}}, Case{120, {1, 1, 3, 3}, {2, 2, 4, 4}}}) {
    const ClientScale scale(c.dpi, PixelScale{});
    const Rect inside = scale.PixelsInside(c.logical);
    EXPECT_EQ(inside, c.pixels) << c.dpi;
    // Every pixel inside lies in the logical rectangle, and the ones just outside do not.
    for (int32_t x : {inside.Left, inside.Right - 1})
      EXPECT_TRUE(scale.LogicalPosition(x) >= c.logical.Left &&
                  scale.LogicalPosition(x) < c.logical.Right);
    // These two checks fix the rounding: a ceiling one pixel too far in either direction would
    // fail one of them.
    EXPECT_LT(scale.LogicalPosition(inside.Left - 1), c.logical.Left);
    EXPECT_GE(scale.LogicalPosition(inside.Right), c.logical.Right);
  }
}

TEST(ClientScaleTest, ABoardOfAnotherDensityIsStretchedWithoutGapsOrOverlaps) {
  struct Case {
    uint32_t dpi;
    int32_t quarters;
    Rect device, shown, cover;
  };
  // Shown scales by (dpi / 96) / (quarters / 4) and rounds each edge to the nearest, halves up.
  // ShownCover takes the floor of left and top and the ceiling of right and bottom. At 96 with 8
  // quarters, {11,20,31,41} halves to {5.5,10,15.5,20.5}, which gives shown {6,10,16,21} and cover
  // {5,10,16,21}. At 192 with 6 quarters the factor is 4/3, so {3,0,6,9} becomes {4,0,8,12}.
  for (const Case& c : {
           // Drawn for this screen: as it is.
           Case{192, 8, {11, 20, 31, 41}, {11, 20, 31, 41}, {11, 20, 31, 41}},
           Case{144, 6, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}},
           // Dealt at 1, now on a screen of 2: twice as large.
           Case{192, 4, {10, 20, 30, 40}, {20, 40, 60, 80}, {20, 40, 60, 80}},
           // Dealt at 2, now at 1: half, halves rounded up; the cover holds every touched pixel.
           Case{96, 8, {11, 20, 31, 41}, {6, 10, 16, 21}, {5, 10, 16, 21}},
           // Dealt at 1, now at 1.5.
           Case{144, 4, {1, 1, 2, 2}, {2, 2, 3, 3}, {1, 1, 3, 3}},
           Case{144, 4, {0, 0, 3, 7}, {0, 0, 5, 11}, {0, 0, 5, 11}},
           // Dealt at 1.5, now at 2.
           Case{192, 6, {3, 0, 6, 9}, {4, 0, 8, 12}, {4, 0, 8, 12}},
       }) {
    const ClientScale scale(c.dpi, PixelScale{c.quarters});
    EXPECT_EQ(scale.Shown(c.device), c.shown) << c.dpi << " / " << c.quarters;
    EXPECT_EQ(scale.ShownCover(c.device), c.cover) << c.dpi << " / " << c.quarters;
  }
  // Neighbouring parts of the board meet on the window: a row of one-pixel parts covers the
  // stretched row exactly once.
  for (const auto& [dpi, quarters] : {std::pair{144u, 4}, std::pair{192u, 6}, std::pair{96u, 8},
                                      std::pair{192u, 4}, std::pair{120u, 8}}) {
    const ClientScale scale(dpi, PixelScale{quarters});
    // The empty rectangle at x 0 yields where device x 0 lands, the left edge the first part must
    // meet.
    int32_t right = scale.Shown(Rect{0, 0, 0, 1}).Right;
    for (int32_t x = 0; x < 200; ++x) {
      const Rect part = scale.Shown(Rect{x, 0, x + 1, 1});
      // Each edge depends only on its own coordinate, so a part's left edge must equal its
      // neighbour's right edge with no gap or overlap.
      ASSERT_EQ(part.Left, right) << dpi << " / " << quarters << " at " << x;
      right = part.Right;
    }
    // The sum of the parts must end where the whole row does.
    EXPECT_EQ(right, scale.Shown(Rect{0, 0, 200, 1}).Right);
  }
}

TEST(ClientScaleTest, TheThumbnailShowsAPictureOfItsDensityPixelForPixel) {
  struct Case {
    int32_t picture;
    double pixelRatio;
    uint32_t dpi;
    int32_t length;
  };
  // The expected length is picture / pixelRatio × dpi / 96, rounded up, with at least 1 and a
  // ratio of 0 taken as 1. For example, 301 / 2 = 150.5 gives 151, 1 / 2 gives 1, 0 gives 1, and
  // 300 at ratio 0 and 144 gives 450.
  for (const Case& c : {Case{300, 1, 96, 300}, Case{300, 2, 192, 300}, Case{301, 1.5, 144, 301},
                        Case{300, 1, 192, 600}, Case{300, 2, 96, 150}, Case{301, 2, 96, 151},
                        Case{1, 2, 96, 1}, Case{0, 1, 96, 1}, Case{300, 0, 144, 450}}) {
    EXPECT_EQ(ThumbnailLength(c.picture, c.pixelRatio, c.dpi), c.length)
        << c.picture << " / " << c.pixelRatio << " at " << c.dpi;
  }
}

TEST(WindowLayoutTest, StatusPartsAreTimeThenSizeThenTheRest) {
  // Each edge is the running sum of the widths (200, then 200 + 200). The final -1 is the Win32
  // status bar's marker for a part reaching the right edge.
  EXPECT_EQ(StatusPartEdges(200, 200), (std::array<int, 3>{200, 400, -1}));
  EXPECT_EQ(StatusPartEdges(231, 205), (std::array<int, 3>{231, 436, -1}));
}

}  // namespace
}  // namespace tessora
