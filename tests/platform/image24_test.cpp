#include "platform/image24.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/large_buffer.h"
#include "platform/surface.h"

namespace tessora {
namespace {

// Every pixel its own colour, so that a pixel moved to a wrong place shows.
Image24 Numbered(int32_t w, int32_t h) {
  Image24 img(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      img.SetPixel(x, y, PixelFromBgr(uint8_t(x), uint8_t(y), uint8_t(x * 7 + y * 13)));
  return img;
}

TEST(Image24, SetSizeKeepsTheTopLeftAndBlackensTheRest) {
  struct Case {
    const char* name;
    int32_t w, h;  // from 37 x 23
  } cases[] = {
      {"narrower and lower (in its own memory)", 20, 9},
      {"narrower only", 11, 23},
      {"lower only", 37, 4},
      {"one pixel", 1, 1},
      {"nothing", 0, 0},
      {"wider and higher", 40, 30},
      {"wider, lower", 50, 10},
      {"narrower, higher", 10, 40},
  };
  const Image24 original = Numbered(37, 23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image24 img = original;
    img.SetSize(c.w, c.h);
    ASSERT_EQ(img.Width(), c.w);
    ASSERT_EQ(img.Height(), c.h);
    EXPECT_EQ(img, CropTopLeft(original, c.w, c.h));
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        ASSERT_EQ(img.PixelAt(x, y), x < 37 && y < 23 ? original.PixelAt(x, y) : kBlack)
            << x << "," << y;
  }
}

TEST(Image24, LargePicturesShrinkAndCopyLikeSmallOnes) {
  // Above the size that gets memory of its own from the system.
  const int32_t w = 1500, h = 1000;
  ASSERT_GE(size_t(w) * 3 * size_t(h), kLargeBufferBytes);
  Image24 img = Numbered(w, h);
  const Image24 copy = img;
  EXPECT_EQ(copy, img);
  img.SetSize(w - 3, h - 500);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 4, 0}, std::pair{17, h - 501},
                             std::pair{w - 4, h - 501}})
    EXPECT_EQ(img.PixelAt(x, y), copy.PixelAt(x, y)) << x << "," << y;
  EXPECT_EQ(img, CropTopLeft(copy, w - 3, h - 500));
}

TEST(Surface, LargeSurfacesHoldEveryPixel) {
  const int32_t w = 1921, h = 1080;
  ASSERT_GE(size_t(w) * h * sizeof(Pixel), kLargeBufferBytes);
  Surface s(w, h, 0xFF102030u);
  EXPECT_EQ(s.PixelAt(0, 0), 0xFF102030u);
  EXPECT_EQ(s.PixelAt(w - 1, h - 1), 0xFF102030u);
  s.SetPixel(w - 1, h - 1, 0xFFABCDEFu);
  Surface t = s;
  EXPECT_EQ(t, s);
  t.Fill(Rect{0, 0, w, h}, kBlack);
  EXPECT_NE(t, s);
  t.CopyFrom(0, 0, w, h, s, 0, 0);
  EXPECT_EQ(t, s);
  EXPECT_EQ(t.PixelAt(w - 1, h - 1), 0xFFABCDEFu);
}

}  // namespace
}  // namespace tessora
