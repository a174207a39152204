#include "platform/image24.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{w - 4, 0}, std::pair{17, h - 501}, std::pair{w - 4, h - 501}})
    EXPECT_EQ(img.PixelAt(x, y), copy.PixelAt(x, y)) << x << "," << y;
  EXPECT_EQ(img, CropTopLeft(copy, w - 3, h - 500));
}

// Each pixel of a stretch is a copy of the source pixel at (x * sw / w, y * sh / h) of the
// stretched part sw x sh; an empty source gives black.
TEST(StretchNearest, EveryPixelComesFromItsSourcePixel) {
  struct Case {
    const char* name;
    int32_t sw, sh;  // the part of the 37 x 23 source stretched
    int32_t w, h;
  } cases[] = {
      {"to half size", 37, 23, 18, 11},
      {"larger (the last columns come from the source's last column)", 37, 23, 80, 50},
      {"one column wide", 37, 23, 1, 5},
      {"to one pixel", 37, 23, 1, 1},
      {"a part, to half size", 30, 20, 15, 10},
      {"a part ending at the last column, larger", 37, 10, 74, 30},
      {"a part one pixel wide", 1, 23, 3, 40},
      {"a part larger than the source (clipped)", 50, 30, 25, 15},
  };
  const Image24 source = Numbered(37, 23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image24 out = c.sw == 37 && c.sh == 23 ? StretchNearest(source, c.w, c.h)
                                                 : StretchNearest(source, c.sw, c.sh, c.w, c.h);
    ASSERT_EQ(out.Width(), c.w);
    ASSERT_EQ(out.Height(), c.h);
    const int32_t sw = std::min(c.sw, 37), sh = std::min(c.sh, 23);
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        ASSERT_EQ(out.PixelAt(x, y), source.PixelAt(x * sw / c.w, y * sh / c.h)) << x << "," << y;
  }
  EXPECT_EQ(StretchNearest(source, 37, 23), source);
  EXPECT_EQ(StretchNearest(Image24(), 4, 3), Image24(4, 3));
  EXPECT_EQ(StretchNearest(source, 0, 23, 4, 3), Image24(4, 3));
}

// Shrinking through a row operation: every kept row reaches its new place through it, in
// order, and the rest of the picture is gone.
// Noise over the whole byte range: smooth pictures hide rounding faults.
Image24 Noise(int32_t w, int32_t h, uint32_t seed) {
  Image24 img = Image24::Unwritten(w, h);
  uint32_t s = seed;
  for (int32_t y = 0; y < h; ++y)
    for (size_t i = 0; i < img.Stride(); ++i) {
      s = s * 1664525u + 1013904223u;
      img.Row(y)[i] = uint8_t(s >> 24);
    }
  return img;
}

// The w x h area at (x, y) of a picture read alone from a ScaledPicture.
Image24 ReadArea(const ScaledPicture& picture, int32_t x, int32_t y, int32_t w, int32_t h) {
  Image24 out = Image24::Unwritten(w, h);
  picture.Read(x, y, w, h, out.Data(), out.Stride());
  return out;
}

// The w x h area at (x, y) of whole (black outside it).
Image24 AreaOf(const Image24& whole, int32_t x, int32_t y, int32_t w, int32_t h) {
  Image24 out(w, h);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      out.SetPixel(c, r, whole.PixelAt(x + c, y + r));
  return out;
}

// Any area of a scaled picture read alone holds the bytes the whole scaled picture has there:
// growing, shrinking, growing one way and shrinking the other, one side kept; areas at odd
// places, single pixels, strips, and areas at and past every border.
TEST(ScaledPicture, AnAreaReadAloneIsThatAreaOfTheWholePicture) {
  struct Case {
    const char* name;
    int32_t sw, sh, w, h;
  } cases[] = {
      {"doubled", 40, 25, 80, 50},
      {"grown by an odd factor", 37, 23, 111, 70},
      {"grown by 1.25", 48, 32, 60, 40},
      {"halved", 80, 50, 40, 25},
      {"shrunk by an odd factor", 101, 67, 29, 19},
      {"wider, lower", 30, 60, 75, 31},
      {"narrower, higher", 70, 20, 33, 47},
      {"width kept, grown down", 33, 20, 33, 51},
      {"height kept, shrunk across", 90, 21, 41, 21},
      {"same size", 31, 17, 31, 17},
      {"one source pixel", 1, 1, 9, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image24 source = Noise(c.sw, c.sh, uint32_t(c.w * 31 + c.h));
    for (const Fit fit : {Fit::Smooth, Fit::Nearest}) {
      SCOPED_TRACE(fit == Fit::Smooth ? "smooth" : "nearest");
      const Image24 whole =
          fit == Fit::Smooth ? ResampleSmooth(source, c.w, c.h) : StretchNearest(source, c.w, c.h);
      const ScaledPicture picture(source, c.w, c.h, fit);
      ASSERT_EQ(picture.Make(), whole);
      const struct {
        int32_t x, y, w, h;
      } areas[] = {
          {0, 0, c.w, c.h},                // all of it
          {0, 0, 1, 1},                    // the first pixel
          {c.w - 1, c.h - 1, 1, 1},        // the last
          {3, 5, c.w / 2, c.h / 3},        // inside, at odd places
          {c.w / 3, 1, c.w - c.w / 3, 4},  // to the right border
          {1, c.h / 2, 5, c.h - c.h / 2},  // to the bottom border
          {c.w - 3, c.h - 2, 9, 6},        // past the bottom-right corner
          {-4, -3, 7, 5},                  // before the top-left corner
          {c.w / 2, 0, 1, c.h},            // one column
          {0, c.h / 2, c.w, 1},            // one row
          {c.w + 2, 1, 3, 3},              // wholly outside
      };
      for (const auto& a : areas) {
        SCOPED_TRACE(::testing::Message() << a.x << "," << a.y << " " << a.w << "x" << a.h);
        ASSERT_EQ(ReadArea(picture, a.x, a.y, a.w, a.h), AreaOf(whole, a.x, a.y, a.w, a.h));
      }
    }
  }
}

// Only the top-left part set as seen shows; past the scaled picture it is black. Make passes
// every byte through its operation once.
TEST(ScaledPicture, ShowsWhatIsSeenAndMakesItWhole) {
  const Image24 source = Noise(23, 41, 5);
  const Image24 whole = ResampleSmooth(source, 46, 97);
  ScaledPicture picture(source, 46, 97, Fit::Smooth);
  for (const auto& [w, h] : {std::pair{40, 90}, std::pair{46, 97}, std::pair{50, 100},
                             std::pair{3, 100}, std::pair{0, 5}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    picture.SetSeen(w, h);
    EXPECT_EQ(picture.Width(), w);
    EXPECT_EQ(picture.Height(), h);
    EXPECT_EQ(picture.Make(), CropTopLeft(whole, w, h));
    EXPECT_EQ(ReadArea(picture, w - 2, h - 2, 4, 4),
              AreaOf(CropTopLeft(whole, w, h), w - 2, h - 2, 4, 4));
  }
  // Cut or grown: black where it grows.
  picture.SetSeen(40, 90);
  picture.Resize(44, 88);
  EXPECT_EQ(picture.Make(), CropTopLeft(CropTopLeft(whole, 40, 88), 44, 88));
  picture.SetSeen(46, 97);
  Image24 inverted = whole;
  for (int32_t y = 0; y < inverted.Height(); ++y)
    for (size_t i = 0; i < inverted.Stride(); ++i)
      inverted.Row(y)[i] = uint8_t(~inverted.Row(y)[i]);
  EXPECT_EQ(picture.Make([](uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
      bytes[i] = uint8_t(~bytes[i]);
  }),
            inverted);
  // A picture at its own size reads its rows straight; an empty one is black.
  const ScaledPicture own(source);
  EXPECT_TRUE(own.IsSource());
  EXPECT_EQ(own.SourcePixels(2, 3), own.Source().Row(3) + 6);
  EXPECT_EQ(own.SourcePixels(23, 0), nullptr);
  EXPECT_FALSE(picture.IsSource());
  EXPECT_EQ(picture.SourcePixels(0, 0), nullptr);
  EXPECT_EQ(ScaledPicture(Image24(), 4, 3, Fit::Smooth).Make(), Image24(4, 3));
}

TEST(Image24, ShrinkRowsPassesEveryKeptRowThroughTheOperation) {
  const Image24 original = Numbered(37, 23);
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{20, 9}, std::pair{37, 4},
                             std::pair{11, 23}, std::pair{60, 30}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Image24 img = original;
    int rows = 0;
    img.ShrinkRows(w, h, [&](uint8_t* to, const uint8_t* from, size_t bytes) {
      ++rows;
      for (size_t i = 0; i < bytes; ++i)
        to[i] = uint8_t(~from[i]);
    });
    const int32_t kw = std::min(w, 37), kh = std::min(h, 23);
    ASSERT_EQ(img.Width(), kw);
    ASSERT_EQ(img.Height(), kh);
    EXPECT_EQ(rows, kh);
    for (int32_t y = 0; y < kh; ++y)
      for (int32_t x = 0; x < kw; ++x)
        ASSERT_EQ(img.PixelAt(x, y) & 0xFFFFFFu, ~original.PixelAt(x, y) & 0xFFFFFFu)
            << x << "," << y;
  }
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
