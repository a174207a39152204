#include "qt/app/screen_blit.h"

#include <gtest/gtest.h>

namespace tessora {
namespace {

// The board goes straight to its X window only where every device pixel of the game is one
// pixel of the window; anywhere else the toolkit paints (and scales) it.
TEST(PaintsStraight, OnlyWhereTheGameDrawsAtTheWindowsRatio) {
  struct Case {
    bool ScreenTakesPixels;
    double WindowRatio;
    int32_t GameQuarters;
    bool Straight;
  } const kCases[] = {
      {true, 1.0, 4, true},
      {true, 2.0, 8, true},
      {true, 1.5, 6, true},
      {true, 1.25, 5, true},
      {true, 3.0, 12, true},
      // No exact drawing scale of the size class at 1.25: drawn at 1 and scaled.
      {true, 1.25, 4, false},
      // Moved to a screen of another ratio since the game was dealt.
      {true, 1.0, 8, false},
      {true, 2.0, 4, false},
      {true, 1.5, 8, false},
      // A ratio no drawing scale has: the nearest scale is not the window's.
      {true, 1.1, 4, false},
      {true, 2.2, 9, false},
      // Not an X screen that takes the surfaces' pixels (Wayland, another visual).
      {false, 1.0, 4, false},
      {false, 2.0, 8, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.ScreenTakesPixels << ", window ratio "
                                    << c.WindowRatio << ", game " << c.GameQuarters << "/4");
    EXPECT_EQ(PaintsStraight(c.ScreenTakesPixels, c.WindowRatio, PixelScale{c.GameQuarters}),
              c.Straight);
  }
}

}  // namespace
}  // namespace tessora
