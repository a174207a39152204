#include "platform/jpeg_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sha256.h"
#include "support/bmp_fixtures.h"
#include "support/jpeg_fixtures.h"

namespace tessora {
namespace {

using test::EncodeCmykJpeg;
using test::EncodeFlatGreyJpeg;
using test::EncodeJpeg;
using test::JpegKind;

// 61 x 45 in four quadrants split at column 30 and row 22. Distinct colours per quadrant catch
// mirrored or flipped rows as well as swapped channels.
constexpr int32_t kWidth = 61, kHeight = 45, kSplitX = 30, kSplitY = 22;

struct Quadrants {
  Pixel topLeft, topRight, bottomLeft, bottomRight;
  [[nodiscard]] Pixel At(int32_t x, int32_t y) const {
    if (y < kSplitY) return x < kSplitX ? topLeft : topRight;
    return x < kSplitX ? bottomLeft : bottomRight;
  }
};

constexpr Quadrants kColourQuadrants{0xFFE01010, 0xFF10C010, 0xFF1020E0, 0xFFE0E040};
constexpr Quadrants kGreyQuadrants{0xFF202020, 0xFF707070, 0xFFB0B0B0, 0xFFF0F0F0};

Image24 QuadrantPicture(const Quadrants& q) {
  Image24 img(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      img.SetPixel(x, y, q.At(x, y));
  return img;
}

// Stored CMYK bytes per quadrant: red, green, blue and 50 % grey (black ink only), written plain
// or inverted as Adobe/Photoshop does.
std::vector<uint8_t> CmykQuadrants(bool inverted) {
  const uint8_t inks[4][4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 128}};
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint8_t* ink = inks[(y < kSplitY ? 0 : 2) + (x < kSplitX ? 0 : 1)];
      for (int k = 0; k < 4; ++k)
        out.push_back(inverted ? uint8_t(255 - ink[k]) : ink[k]);
    }
  return out;
}
constexpr Quadrants kCmykExpected{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF7F7F7F};

// Largest channel difference from the expected quadrant colour, over the pixels at least 4
// pixels away from the quadrant borders (JPEG blurs edges), in the top rows of the picture.
int MaxInteriorError(const Image24& img, const Quadrants& q, int32_t rows = kHeight) {
  int worst = 0;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      if (std::abs(x - kSplitX) < 4 || std::abs(y - kSplitY) < 4) continue;
      const Pixel got = img.PixelAt(x, y), want = q.At(x, y);
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)));
    }
  return worst;
}

TEST(JpegReader, DecodesEveryKindToBgrPixels) {
  const Image24 colour = QuadrantPicture(kColourQuadrants);
  const Image24 grey = QuadrantPicture(kGreyQuadrants);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Quadrants expected;
  } cases[] = {
      {"baseline", EncodeJpeg(colour, JpegKind::Baseline), kColourQuadrants},
      {"progressive", EncodeJpeg(colour, JpegKind::Progressive), kColourQuadrants},
      {"greyscale", EncodeJpeg(grey, JpegKind::Greyscale), kGreyQuadrants},
      {"Adobe CMYK, inverted", EncodeCmykJpeg(kWidth, kHeight, CmykQuadrants(true), false, true),
       kCmykExpected},
      {"Adobe YCCK, inverted", EncodeCmykJpeg(kWidth, kHeight, CmykQuadrants(true), true, true),
       kCmykExpected},
      {"CMYK without Adobe marker, plain",
       EncodeCmykJpeg(kWidth, kHeight, CmykQuadrants(false), false, false), kCmykExpected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Image24> img = ReadJpeg(c.file);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Width(), kWidth);
    EXPECT_EQ(img->Height(), kHeight);
    EXPECT_LE(MaxInteriorError(*img, c.expected), 16);
  }
}

TEST(JpegReader, GreyscaleFillsAllThreeChannels) {
  std::optional<Image24> img =
      ReadJpeg(EncodeJpeg(QuadrantPicture(kGreyQuadrants), JpegKind::Greyscale));
  ASSERT_TRUE(img.has_value());
  const uint8_t* p = img->Row(5) + 5 * 3;
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  EXPECT_NEAR(p[0], 0x20, 4);
}

TEST(JpegReader, PictureAtTheSideLimitIsRead) {
  std::optional<Image24> img = ReadJpeg(EncodeFlatGreyJpeg(16384, 8, 200));
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->Width(), 16384);
  EXPECT_EQ(img->Height(), 8);
  EXPECT_NEAR(int(img->Row(7)[16383 * 3]), 200, 2);
}

// The file with the size fields of its frame header replaced.
std::vector<uint8_t> WithAnnouncedSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  int64_t sof = test::FindJpegSegment(jpeg, 0xC0);
  if (sof < 0) sof = test::FindJpegSegment(jpeg, 0xC2);
  if (sof < 0) throw std::logic_error("no frame header");
  // FF Cx, length (2), precision (1), height (2), width (2)
  jpeg[size_t(sof) + 5] = uint8_t(height >> 8);
  jpeg[size_t(sof) + 6] = uint8_t(height);
  jpeg[size_t(sof) + 7] = uint8_t(width >> 8);
  jpeg[size_t(sof) + 8] = uint8_t(width);
  return jpeg;
}

// Offsets of every marker segment (and of the end of image), walking the headers and skipping
// the entropy-coded data after each start of scan.
std::vector<size_t> MarkerOffsets(const std::vector<uint8_t>& jpeg) {
  std::vector<size_t> out;
  size_t pos = 2;
  while (pos + 1 < jpeg.size() && jpeg[pos] == 0xFF) {
    out.push_back(pos);
    const uint8_t marker = jpeg[pos + 1];
    if (marker == 0xD9) break;
    pos += 2 + (size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3]);
    if (marker != 0xDA) continue;
    // Entropy-coded data end at the first marker that is neither a stuffed 0xFF nor a restart.
    while (pos + 1 < jpeg.size() &&
           !(jpeg[pos] == 0xFF && jpeg[pos + 1] != 0 && (jpeg[pos + 1] & 0xF8) != 0xD0))
      ++pos;
  }
  return out;
}

// A progressive file whose second scan (a first pass over some AC coefficients), with the
// tables before it, is repeated: libjpeg only warns about each repeat and decodes the same
// picture.
std::vector<uint8_t> WithRepeatedScan(const std::vector<uint8_t>& jpeg, int repeats) {
  const std::vector<size_t> markers = MarkerOffsets(jpeg);
  std::vector<size_t> scans;  // indices into markers
  for (size_t i = 0; i < markers.size(); ++i)
    if (jpeg[markers[i] + 1] == 0xDA) scans.push_back(i);
  if (scans.size() < 3) throw std::logic_error("not a progressive file");
  const auto begin = jpeg.begin() + std::ptrdiff_t(markers[scans[0] + 1]);
  const auto end = jpeg.begin() + std::ptrdiff_t(markers[scans[1] + 1]);
  std::vector<uint8_t> out(jpeg.begin(), end);
  for (int i = 0; i < repeats; ++i)
    out.insert(out.end(), begin, end);
  out.insert(out.end(), end, jpeg.end());
  return out;
}

std::vector<uint8_t> RandomBytes(uint32_t seed, size_t size, std::vector<uint8_t> prefix = {}) {
  Random r;
  r.Seed(seed);
  while (prefix.size() < size)
    prefix.push_back(uint8_t(r.Next() >> 7));
  return prefix;
}

std::vector<uint8_t> Cut(const std::vector<uint8_t>& f, size_t size) {
  return std::vector<uint8_t>(f.begin(), f.begin() + std::ptrdiff_t(size));
}
std::vector<uint8_t> Closed(std::vector<uint8_t> f) {
  f.insert(f.end(), {0xFF, 0xD9});
  return f;
}

TEST(JpegReader, RepeatedScansAreAcceptedUpToALimit) {
  const std::vector<uint8_t> progressive =
      EncodeJpeg(QuadrantPicture(kColourQuadrants), JpegKind::Progressive);
  const std::optional<Image24> plain = ReadJpeg(progressive);
  ASSERT_TRUE(plain.has_value());
  const std::optional<Image24> repeated = ReadJpeg(WithRepeatedScan(progressive, 20));
  ASSERT_TRUE(repeated.has_value());
  EXPECT_TRUE(*repeated == *plain);
  EXPECT_FALSE(ReadJpeg(WithRepeatedScan(progressive, 600)).has_value());
}

TEST(JpegReader, DamagedOrOversizedFilesAreRefused) {
  const std::vector<uint8_t> baseline =
      EncodeJpeg(QuadrantPicture(kColourQuadrants), JpegKind::Baseline);
  const std::vector<uint8_t> progressive =
      EncodeJpeg(QuadrantPicture(kColourQuadrants), JpegKind::Progressive);
  const size_t baselineScan = size_t(test::FindJpegSegment(baseline, 0xDA));
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty file", {}},
      {"start of image only", {0xFF, 0xD8}},
      {"start and end of image", {0xFF, 0xD8, 0xFF, 0xD9}},
      {"cut inside the headers", Cut(baseline, 100)},
      {"cut before the scan data", Cut(baseline, baselineScan)},
      {"cut before the scan data, then an end of image", Closed(Cut(baseline, baselineScan))},
      {"random bytes", RandomBytes(1, 4096)},
      {"random bytes after a start of image", RandomBytes(2, 4096, {0xFF, 0xD8})},
      {"a BMP file", test::EncodeBmp(test::PictureFromText({"012"}, {kBlack, kWhite, kBlack}),
                                     {.bitsPerPixel = 24})},
      {"announcing 20000 x 20000", WithAnnouncedSize(baseline, 20000, 20000)},
      {"announcing 0 x 0", WithAnnouncedSize(baseline, 0, 0)},
      {"16385 wide", EncodeFlatGreyJpeg(16385, 8, 100)},
      {"16385 high", EncodeFlatGreyJpeg(8, 16385, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReadJpeg(c.file).has_value());
  }
}

// libjpeg only warns when the data of a scan end early or meet a marker, and fills in what is
// missing: such a picture is played as decoded. What came before the damage shows as encoded.
TEST(JpegReader, DataDamagedWithinAScanAreDecodedAsLibjpegDoes) {
  const std::vector<uint8_t> baseline =
      EncodeJpeg(QuadrantPicture(kColourQuadrants), JpegKind::Baseline);
  const std::vector<uint8_t> progressive =
      EncodeJpeg(QuadrantPicture(kColourQuadrants), JpegKind::Progressive);
  const size_t baselineScan = size_t(test::FindJpegSegment(baseline, 0xDA));
  const size_t midScan = baselineScan + (baseline.size() - baselineScan) / 2;
  auto withMarkerAt = [](std::vector<uint8_t> f, size_t at, uint8_t marker) {
    f.insert(f.begin() + std::ptrdiff_t(at), {0xFF, marker});
    return f;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int32_t intactRows;  // rows from the top that must show the picture as encoded
    int tolerance;
  } cases[] = {
      // Half the scan data hold the first row of 16-pixel blocks; the rows next to the missing
      // ones take some of libjpeg's grey through the smoothed colour.
      {"baseline cut in the middle of its scan", Cut(baseline, midScan), 12, 16},
      {"baseline without its last 10 bytes", Cut(baseline, baseline.size() - 10), 12, 16},
      {"scan data cut short, then an end of image", Closed(Cut(baseline, midScan)), 12, 16},
      {"an end of image in the middle of the scan", withMarkerAt(baseline, midScan, 0xD9), 12, 16},
      {"a restart marker in the middle of the scan", withMarkerAt(baseline, midScan, 0xD3), 12, 16},
      // The first scans carry every block's average colour: the quadrants show, coarser.
      {"progressive cut in half", Cut(progressive, progressive.size() / 2), 8, 32},
      {"progressive cut short, then an end of image",
       Closed(Cut(progressive, progressive.size() / 2)), 8, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    const std::optional<Image24> img = ReadJpeg(c.file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Width(), kWidth);
    EXPECT_EQ(img->Height(), kHeight);
    EXPECT_LE(MaxInteriorError(*img, kColourQuadrants, c.intactRows), c.tolerance);
  }
}

// The pixels as a digest: rows from the top, three bytes a pixel.
std::string PixelDigest(const Image24& img) {
  Sha256 hash;
  for (int32_t y = 0; y < img.Height(); ++y)
    hash.Update(std::span<const uint8_t>(img.Row(y), size_t(img.Width()) * 3));
  return HexDigest(hash.Finish());
}

// The same files give the same pixels on every system the player is built for (the Windows
// build runs this test too): same library, same version, same decoding code.
TEST(JpegReader, DecodesToTheSamePixelsOnEverySystem) {
  const Image24 colour = QuadrantPicture(kColourQuadrants);
  const std::span<const uint8_t> greeting = FindResource(ResourceType::Image, res::kGreetingJpeg);
  const std::span<const uint8_t> inPlay = FindResource(ResourceType::Image, res::kInPlayJpeg);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* digest;
  } cases[] = {
      {"greeting picture",
       {greeting.begin(), greeting.end()},
       "ca5dc80af60a89aaaa8af2136a5a0739c05659291ffa6a7cd8625344157edcab"},
      {"in-play picture",
       {inPlay.begin(), inPlay.end()},
       "14f243c8e809bdd13e3309a1bc7d6da55c4346b70e46ae974b9023c287cb67b2"},
      {"progressive, made here", EncodeJpeg(colour, JpegKind::Progressive, 75),
       "79e49403a988f5f4d07879d85f1cdb705d7648f46b751d42816945f786486b20"},
      {"Adobe YCCK, made here",
       EncodeCmykJpeg(kWidth, kHeight, CmykQuadrants(true), true, true, 80),
       "9e89ad08958a55500c21504b5c97462595edc7294fcab83cf560b137aa3438d9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty());
    std::optional<Image24> img = ReadJpeg(c.file);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(PixelDigest(*img), c.digest);
  }
}

TEST(JpegReader, PrintsNothing) {
  const std::vector<uint8_t> baseline =
      EncodeJpeg(QuadrantPicture(kColourQuadrants), JpegKind::Baseline);
  // Garbage before a marker makes libjpeg warn about extraneous bytes; the image still decodes.
  std::vector<uint8_t> extraneous = baseline;
  const size_t scan = size_t(test::FindJpegSegment(baseline, 0xDA));
  extraneous.insert(extraneous.begin() + std::ptrdiff_t(scan), {0x12, 0x34, 0x56});

  testing::internal::CaptureStderr();
  std::optional<Image24> truncated =
      ReadJpeg(std::vector<uint8_t>(baseline.begin(), baseline.begin() + 400));
  std::optional<Image24> withGarbage = ReadJpeg(extraneous);
  std::optional<Image24> random = ReadJpeg(RandomBytes(3, 1000, {0xFF, 0xD8}));
  const std::string printed = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(truncated.has_value());  // cut inside the headers
  EXPECT_TRUE(withGarbage.has_value());
  EXPECT_FALSE(random.has_value());
  EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace tessora
