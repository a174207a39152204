#include "open/picture_prep.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bmp_reader.h"
#include "platform/jpeg_reader.h"
#include "support/exif_fixtures.h"
#include "support/jpeg_fixtures.h"
#include "support/picture_files.h"

namespace tessora {
namespace {

using test::EncodeBmp24;
using test::EncodeJpeg;
using test::ExifSegment;
using test::InsertAfterSoi;
using test::JpegKind;
using test::OrientationTiff;

constexpr BoardSpace kRoomy{1000, 1000};

// Colours far apart, so that JPEG's small errors never confuse them.
constexpr Pixel kRed = PixelFromBgr(0, 0, 255);
constexpr Pixel kGreen = PixelFromBgr(0, 255, 0);
constexpr Pixel kBlue = PixelFromBgr(255, 0, 0);
constexpr Pixel kYellow = PixelFromBgr(0, 255, 255);

// A picture in four flat quarters: top-left, top-right, bottom-left, bottom-right.
Image24 Quarters(int32_t w, int32_t h, Pixel tl, Pixel tr, Pixel bl, Pixel br) {
  Image24 img(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      img.SetPixel(x, y, y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br));
  return img;
}

bool Near(Pixel a, Pixel b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40) return false;
  return true;
}

// The colour of each quarter of img, sampled in its middle.
std::string QuarterColours(const Image24& img) {
  auto name = [](Pixel p) -> std::string {
    for (auto [c, n] : {std::pair{kRed, "red"}, {kGreen, "green"}, {kBlue, "blue"},
                        {kYellow, "yellow"}})
      if (Near(p, c)) return n;
    return "other";
  };
  const int32_t w = img.Width(), h = img.Height();
  return name(img.PixelAt(w / 4, h / 4)) + " " + name(img.PixelAt(3 * w / 4, h / 4)) + " / " +
         name(img.PixelAt(w / 4, 3 * h / 4)) + " " + name(img.PixelAt(3 * w / 4, 3 * h / 4));
}

TEST(PreparePicture, EveryExifOrientationIsPackedUpright) {
  // The photo as it was taken: 96 x 64, red | green over blue | yellow. Each row says how a
  // camera stores it for that orientation: the colours of the stored quarters, read the same way.
  struct Case {
    int orientation;
    bool bigEndian;
    bool sideways;  // stored 64 x 96
    Pixel tl, tr, bl, br;
  };
  const Case cases[] = {
      {1, false, false, kRed, kGreen, kBlue, kYellow},
      {2, true, false, kGreen, kRed, kYellow, kBlue},
      {3, false, false, kYellow, kBlue, kGreen, kRed},
      {4, true, false, kBlue, kYellow, kRed, kGreen},
      {5, false, true, kRed, kBlue, kGreen, kYellow},
      {6, true, true, kGreen, kYellow, kRed, kBlue},
      {7, false, true, kYellow, kGreen, kBlue, kRed},
      {8, true, true, kBlue, kRed, kYellow, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation) +
                 (c.bigEndian ? " (big-endian)" : " (little-endian)"));
    const Image24 stored =
        Quarters(c.sideways ? 64 : 96, c.sideways ? 96 : 64, c.tl, c.tr, c.bl, c.br);
    const std::vector<uint8_t> file =
        InsertAfterSoi(EncodeJpeg(stored, JpegKind::Baseline),
                       ExifSegment(OrientationTiff(uint32_t(c.orientation), c.bigEndian)));
    PrepareResult r = PreparePicture(file, kRoomy);
    ASSERT_TRUE(r.Picture) << r.Error;
    EXPECT_FALSE(r.Picture->IsBitmap);
    EXPECT_EQ(r.Picture->Width, 96);
    EXPECT_EQ(r.Picture->Height, 64);
    // The file packed is what the player decodes, and it shows the photo upright.
    std::optional<Image24> played = ReadJpeg(r.Picture->Bytes);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->Width(), 96);
    EXPECT_EQ(played->Height(), 64);
    EXPECT_EQ(QuarterColours(*played), "red green / blue yellow");
    // An upright photo is packed as it came; the others are written anew.
    EXPECT_EQ(r.Picture->Bytes == file, c.orientation == 1);
  }
}

TEST(PreparePicture, ABitmapThatFitsIsPackedAsItCame) {
  const std::vector<uint8_t> bmp = EncodeBmp24(Quarters(120, 80, kRed, kGreen, kBlue, kYellow));
  PrepareResult r = PreparePicture(bmp, kRoomy);
  ASSERT_TRUE(r.Picture) << r.Error;
  EXPECT_TRUE(r.Picture->IsBitmap);
  EXPECT_EQ(r.Picture->Bytes, bmp);
  EXPECT_EQ(r.Picture->Width, 120);
  EXPECT_EQ(r.Picture->Height, 80);
}

TEST(PreparePicture, APictureLargerThanTheBoardIsShrunkByAveraging) {
  // Columns alternately black and white: averaged they turn grey; picked by nearest neighbour
  // they would stay black or white.
  Image24 stripes(2000, 1000);
  for (int32_t y = 0; y < stripes.Height(); ++y)
    for (int32_t x = 0; x < stripes.Width(); ++x)
      stripes.SetPixel(x, y, x % 2 ? kWhite : kBlack);
  const std::vector<uint8_t> bmp = EncodeBmp24(stripes);
  const BoardSpace board{1025, 825};
  PrepareResult r = PreparePicture(bmp, board);
  ASSERT_TRUE(r.Picture) << r.Error;
  // The player plays it at full size: each side below the board's minus 25.
  EXPECT_EQ(r.Picture->Width, 999);
  EXPECT_EQ(r.Picture->Height, 499);
  EXPECT_LT(r.Picture->Width, board.Width - 25);
  EXPECT_LT(r.Picture->Height, board.Height - 25);
  EXPECT_FALSE(r.Picture->IsBitmap);
  std::optional<Image24> played = ReadJpeg(r.Picture->Bytes);
  ASSERT_TRUE(played);
  EXPECT_EQ(played->Width(), 999);
  EXPECT_EQ(played->Height(), 499);
  for (int32_t x : {1, 100, 500, 997}) {
    SCOPED_TRACE(x);
    const Pixel p = played->PixelAt(x, 250);
    EXPECT_NEAR(int(p & 0xFF), 128, 24);
  }
}

TEST(ShrinkToBoard, KeepsAPictureThatFitsAndTheShapeOfOneThatDoesNot) {
  const Image24 small = Quarters(200, 100, kRed, kGreen, kBlue, kYellow);
  EXPECT_EQ(ShrinkToBoard(small, {226, 126}), small);  // 200 < 226 - 25 and 100 < 126 - 25
  const Image24 shrunk = ShrinkToBoard(small, {225, 400});
  EXPECT_EQ(shrunk.Width(), 199);
  EXPECT_EQ(shrunk.Height(), 99);
  EXPECT_EQ(QuarterColours(shrunk), "red green / blue yellow");
}

TEST(ShrinkTarget, IsTheBoardInDevicePixels) {
  // The board of a 1920 x 1080 screen less the window's parts, at the ratios screens have; the
  // margin the player keeps is in logical pixels, so it grows with the ratio too.
  struct Case {
    double ratio;
    int32_t width, height;
  };
  const Case cases[] = {
      {1.0, 1878, 954},    // 1904 - 26, 980 - 26
      {1.25, 2347, 1192},  // 2347.5 and 1192.5, rounded down
      {1.5, 2817, 1431},   // exactly
      {2.0, 3756, 1908},   // exactly
      {3.0, 5634, 2862},   // exactly
      {0.5, 1878, 954},    // below 1: never smaller than the logical board
      {0.0, 1878, 954},    // no ratio
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    const BoardSpace target = ShrinkTarget({1904, 980, c.ratio});
    EXPECT_EQ(target.Width, c.width);
    EXPECT_EQ(target.Height, c.height);
  }
}

TEST(PreparePicture, ShrinksToTheBoardTimesTheRatio) {
  // 4000 x 2000 on a board of 1025 x 825 logical pixels: the width limits, 999 logical pixels.
  const std::vector<uint8_t> bmp = EncodeBmp24(Quarters(4000, 2000, kRed, kGreen, kBlue, kYellow));
  struct Case {
    double ratio;
    int32_t width, height;
  };
  const Case cases[] = {{1.0, 999, 499}, {1.5, 1498, 749}, {2.0, 1998, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    PrepareResult r = PreparePicture(bmp, {1025, 825, c.ratio});
    ASSERT_TRUE(r.Picture) << r.Error;
    EXPECT_EQ(r.Picture->Width, c.width);
    EXPECT_EQ(r.Picture->Height, c.height);
    EXPECT_EQ(r.Picture->Ratio, c.ratio);
    std::optional<Image24> played = ReadJpeg(r.Picture->Bytes);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->Width(), c.width);
    EXPECT_EQ(played->Height(), c.height);
    EXPECT_EQ(QuarterColours(*played), "red green / blue yellow");
  }
  // A picture that fits the logical board is kept as it came at every ratio.
  const std::vector<uint8_t> small = EncodeBmp24(Quarters(300, 200, kRed, kGreen, kBlue, kYellow));
  for (double ratio : {1.0, 2.0}) {
    PrepareResult r = PreparePicture(small, {1025, 825, ratio});
    ASSERT_TRUE(r.Picture) << r.Error;
    EXPECT_EQ(r.Picture->Bytes, small);
    EXPECT_EQ(r.Picture->Ratio, ratio);
  }
}

TEST(PreparePicture, RefusesWhatThePlayerCouldNotPlay) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    BoardSpace board;
    const char* error;
  };
  std::vector<uint8_t> cutJpeg =
      EncodeJpeg(Quarters(200, 200, kRed, kGreen, kBlue, kYellow), JpegKind::Baseline);
  // Cut before its scan: libjpeg refuses a file without image data. (Data cut within the scan
  // only warn, and the player plays what they decode to.)
  for (size_t i = 2; i + 1 < cutJpeg.size(); ++i)
    if (cutJpeg[i] == 0xFF && cutJpeg[i + 1] == 0xDA) {
      cutJpeg.resize(i);
      break;
    }
  std::vector<uint8_t> cutBmp = EncodeBmp24(Quarters(200, 200, kRed, kGreen, kBlue, kYellow));
  cutBmp.resize(cutBmp.size() / 2);
  const Case cases[] = {
      {"text", {'h', 'e', 'l', 'l', 'o'}, kRoomy, "neither a JPEG nor a BMP file"},
      {"empty", {}, kRoomy, "neither a JPEG nor a BMP file"},
      {"PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, kRoomy, "neither a JPEG nor a BMP file"},
      {"cut-off JPEG", cutJpeg, kRoomy, "JPEG data are damaged"},
      {"cut-off BMP", cutBmp, kRoomy, "BMP data are damaged"},
      {"too small",
       EncodeJpeg(Quarters(63, 200, kRed, kGreen, kBlue, kYellow), JpegKind::Baseline), kRoomy,
       "63 x 200 pixels it is too small"},
      {"too small once shrunk to the board",
       EncodeBmp24(Quarters(2000, 100, kRed, kGreen, kBlue, kYellow)), {1025, 825},
       "too small for a puzzle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareResult r = PreparePicture(c.file, c.board);
    EXPECT_FALSE(r.Picture);
    EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
  }
}

TEST(ChooseSizeIndex, GivesAbout100To300PiecesForPhotosOnA1280x800Screen) {
  // The sizes a photo of each shape takes when shrunk to the board of a 1280 x 800 screen.
  struct Case {
    const char* shape;
    int32_t width, height;
    int32_t size;
  };
  const Case cases[] = {
      {"4:3", 933, 699, 2},  {"3:2", 1049, 699, 1},     {"16:9", 1243, 699, 1},
      {"3:4", 524, 699, 3},  {"2:3", 466, 699, 4},      {"square", 699, 699, 2},
      {"panorama 3:1", 1243, 414, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const int32_t size = ChooseSizeIndex(c.width, c.height);
    EXPECT_EQ(size, c.size);
    const int32_t pieces = ApproximatePieces(c.width, c.height, size);
    EXPECT_GE(pieces, 100);
    EXPECT_LE(pieces, 300);
  }
  // A small picture gets the smallest pieces, however few they are.
  EXPECT_EQ(ChooseSizeIndex(300, 200), 4);
  EXPECT_EQ(ApproximatePieces(300, 200, 4), 35);
}

}  // namespace
}  // namespace tessora
