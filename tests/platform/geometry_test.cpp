/*
 * Tests Rect's centring, its top-left corner and its subtraction. Centred is checked against a
 * table of worked results. Less is checked by brute force: every pixel in a one-pixel margin
 * around the outer rectangle must lie in exactly one part if it is outside the inner rectangle,
 * and in none otherwise.
 */
#include <gtest/gtest.h>

#include "platform/geometry.h"

namespace tessora {
namespace {

TEST(Rect, CentredPlacesASizeInTheMiddle) {
  // Rects read left, top, right, bottom; with odd room 11 wide and a width of 4, the 7 spare
  // columns split 3 to the left and 4 to the right.
  struct Case {
    const char* name;
    Rect outer;
    int32_t width, height;
    Rect want;
  } cases[] = {
      {"even room", {0, 0, 10, 8}, 4, 2, {3, 3, 7, 5}},
      {"odd room rounds up and left", {0, 0, 11, 9}, 4, 2, {3, 3, 7, 5}},
      {"offset", {100, 50, 110, 58}, 4, 2, {103, 53, 107, 55}},
      {"larger sticks out evenly", {0, 0, 4, 4}, 8, 6, {-2, -1, 6, 5}},
      {"same size", {5, 6, 9, 10}, 4, 4, {5, 6, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.outer.Centred(c.width, c.height), c.want);
  }
  EXPECT_EQ((Rect{7, -3, 20, 20}.TopLeft()), (Point{7, -3}));
}

// The parts of a rectangle less an inner one hold every pixel of it outside the inner one, each
// exactly once.
TEST(Rect, LessCoversTheRestExactlyOnce) {
  const Rect outer{10, 20, 30, 35};
  const Rect inners[] = {
      {12, 22, 20, 30}, {10, 20, 30, 35}, {10, 20, 15, 35}, {25, 30, 30, 35}, {11, 21, 12, 22}};
  for (const Rect& inner : inners) {
    SCOPED_TRACE(testing::Message()
                 << inner.Left << "," << inner.Top << " " << inner.Right << "," << inner.Bottom);
    const auto parts = outer.Less(inner);
    // Starting one before Left and Top and ending at Right and Bottom also checks the pixels just
    // outside, which no part may cover.
    for (int32_t y = outer.Top - 1; y <= outer.Bottom; ++y)
      for (int32_t x = outer.Left - 1; x <= outer.Right; ++x) {
        int in = 0;
        for (const Rect& part : parts)
          in += part.IsEmpty() ? 0 : part.Contains(Point{x, y});
        const bool want = outer.Contains(Point{x, y}) && !inner.Contains(Point{x, y});
        ASSERT_EQ(in, want ? 1 : 0) << "pixel " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace tessora
