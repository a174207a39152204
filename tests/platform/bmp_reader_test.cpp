/*
 * Tests the BMP decoder. ReadBmp turns a file into a 24-bit image, and ReadBmpIndexed keeps
 * palette indices for palette depths. A support encoder writes known indexed pictures in every
 * header, depth and compression, and decoding must give the same pixels back. Pixels are compared
 * as text of palette indices, so a failure shows where it differs. Hand-built files check RLE
 * escapes, bit-field scaling and the size limits, and patched or cut files must be refused by both
 * readers.
 */
#include "platform/bmp_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/picture_limits.h"
#include "support/bmp_fixtures.h"

namespace tessora {
namespace {

using test::BmpHeader;
using test::BmpOptions;
using test::EncodeBmp;
using test::IndexedPicture;
using test::IndicesToText;
using test::kBmpBitfields;
using test::kBmpRgb;
using test::kBmpRle4;
using test::kBmpRle8;
using test::MakeBmpFile;
using test::PictureFromText;
using test::PutLe16;
using test::PutLe32;

// These constants hold red in bits 16 to 23 and blue in the low byte, with FF in the top byte.
constexpr Pixel kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr Pixel kYellow = 0xFFFFFF00, kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF;

// Eight colours exact at every bit depth (each channel 0 or 255), all different under a swap of
// red and blue.
const std::vector<Pixel> kEightColours = {kRed,  kGreen,   kBlue,  kYellow,
                                          kCyan, kMagenta, kWhite, kBlack};

// 11 x 6: odd width, so every depth needs row padding; runs for RLE, no two rows alike.
const IndexedPicture& Reference() {
  // Digits index kEightColours, and rows are listed from the top.
  static const IndexedPicture p = PictureFromText({"00000123456",  //
                                                   "12377777770",  //
                                                   "33344455566",  //
                                                   "76543210765",  //
                                                   "01100110011",  //
                                                   "22222222222"},
                                                  kEightColours);
  return p;
}

const IndexedPicture& TwoColourReference() {
  // Two colours that are neither black nor white, so a 1-bit read that ignored the palette would
  // fail.
  static const IndexedPicture p = PictureFromText({"00000110101",  //
                                                   "11100000001",  //
                                                   "10101010101",  //
                                                   "00000000000",  //
                                                   "01111111110",  //
                                                   "11000000011"},
                                                  {0xFF123456, 0xFFFEDCBA});
  return p;
}

// The picture as palette indices of the reference where a colour matches, '?' elsewhere: a
// readable failure for a mismatch.
std::string AsIndexText(const Image24& img, const std::vector<Pixel>& palette) {
  // A pixel takes the first palette index whose colour matches exactly. Each row ends in a newline
  // so the two texts line up when a failure prints them.
  std::string s;
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) {
      char c = '?';
      for (size_t i = 0; i < palette.size(); ++i)
        if (img.PixelAt(x, y) == palette[i]) {
          c = char('0' + i);
          break;
        }
      s += c;
    }
    s += '\n';
  }
  return s;
}

struct VariantCase {
  const char* name;
  BmpOptions options;
  // Selects TwoColourReference, the only picture a 1-bit depth can hold.
  bool twoColour = false;
};

TEST(BmpReader, EveryVariantDecodesToTheReferencePixels) {
  // Masks are listed red, green, blue. kBgr565 and kRgbx put red in the low bits, so a reader
  // assuming the usual order would swap red and blue, which kEightColours makes visible.
  const std::array<uint32_t, 3> k565 = {0xF800, 0x07E0, 0x001F};
  const std::array<uint32_t, 3> k555 = {0x7C00, 0x03E0, 0x001F};
  const std::array<uint32_t, 3> k888 = {0xFF0000, 0x00FF00, 0x0000FF};
  const std::array<uint32_t, 3> k101010 = {0x3FF00000, 0x000FFC00, 0x000003FF};
  const std::array<uint32_t, 3> kBgr565 = {0x001F, 0x07E0, 0xF800};
  const std::array<uint32_t, 3> kRgbx = {0x0000FF, 0x00FF00, 0xFF0000};
  const VariantCase cases[] = {
      {"1 bit", {.bitsPerPixel = 1}, true},
      {"1 bit top-down", {.bitsPerPixel = 1, .topDown = true}, true},
      {"1 bit core", {.header = BmpHeader::Core, .bitsPerPixel = 1}, true},
      {"4 bit, 8 palette entries", {.bitsPerPixel = 4}},
      {"4 bit, full palette", {.bitsPerPixel = 4, .paletteEntries = 16}},
      {"4 bit core", {.header = BmpHeader::Core, .bitsPerPixel = 4}},
      {"8 bit, 8 palette entries", {.bitsPerPixel = 8}},
      {"8 bit, full palette", {.bitsPerPixel = 8, .paletteEntries = 256}},
      {"8 bit top-down", {.bitsPerPixel = 8, .topDown = true}},
      {"8 bit core", {.header = BmpHeader::Core, .bitsPerPixel = 8}},
      {"8 bit V4", {.header = BmpHeader::V4, .bitsPerPixel = 8}},
      {"8 bit V5", {.header = BmpHeader::V5, .bitsPerPixel = 8}},
      {"16 bit 5-5-5", {.bitsPerPixel = 16}},
      {"16 bit 5-5-5 top-down", {.bitsPerPixel = 16, .topDown = true}},
      {"24 bit", {.bitsPerPixel = 24}},
      {"24 bit top-down", {.bitsPerPixel = 24, .topDown = true}},
      {"24 bit core", {.header = BmpHeader::Core, .bitsPerPixel = 24}},
      {"24 bit V4", {.header = BmpHeader::V4, .bitsPerPixel = 24}},
      {"24 bit V5", {.header = BmpHeader::V5, .bitsPerPixel = 24}},
      {"32 bit", {.bitsPerPixel = 32}},
      {"32 bit top-down", {.bitsPerPixel = 32, .topDown = true}},
      {"bit fields 16 5-6-5", {.bitsPerPixel = 16, .compression = kBmpBitfields, .masks = k565}},
      {"bit fields 16 5-5-5", {.bitsPerPixel = 16, .compression = kBmpBitfields, .masks = k555}},
      {"bit fields 16 blue high",
       {.bitsPerPixel = 16, .compression = kBmpBitfields, .masks = kBgr565}},
      {"bit fields 16 5-6-5 top-down",
       {.bitsPerPixel = 16, .compression = kBmpBitfields, .topDown = true, .masks = k565}},
      {"bit fields 32 8-8-8", {.bitsPerPixel = 32, .compression = kBmpBitfields, .masks = k888}},
      {"bit fields 32 red low", {.bitsPerPixel = 32, .compression = kBmpBitfields, .masks = kRgbx}},
      {"bit fields 32 10-10-10",
       {.bitsPerPixel = 32, .compression = kBmpBitfields, .masks = k101010}},
      {"bit fields 16 5-6-5 in V4",
       {.header = BmpHeader::V4, .bitsPerPixel = 16, .compression = kBmpBitfields, .masks = k565}},
      {"bit fields 32 10-10-10 in V5",
       {.header = BmpHeader::V5,
        .bitsPerPixel = 32,
        .compression = kBmpBitfields,
        .masks = k101010}},
      {"RLE8", {.bitsPerPixel = 8, .compression = kBmpRle8}},
      {"RLE8 top-down", {.bitsPerPixel = 8, .compression = kBmpRle8, .topDown = true}},
      {"RLE8 V5", {.header = BmpHeader::V5, .bitsPerPixel = 8, .compression = kBmpRle8}},
      {"RLE4", {.bitsPerPixel = 4, .compression = kBmpRle4}},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexedPicture& ref = c.twoColour ? TwoColourReference() : Reference();
    std::optional<Image24> img = ReadBmp(EncodeBmp(ref, c.options));
    ASSERT_TRUE(img.has_value());
    // Both sides go through AsIndexText, so a mismatch shows as a wrong digit or a '?' at its
    // place.
    EXPECT_EQ(AsIndexText(*img, ref.palette), AsIndexText(ref.ToImage(), ref.palette));
  }
}

// Streams are standard BMP RLE. A pair with a nonzero first byte is a run. A zero first byte is an
// escape: 0,0 ends a line, 0,1 ends the bitmap, 0,2,dx,dy moves, and 0,n with n of 3 or more gives
// n literal indices padded to an even byte count.
struct RleCase {
  const char* name;
  uint32_t compression;
  int32_t width, height;
  std::vector<uint8_t> stream;
  // A nullptr expectation means both readers must refuse the stream.
  const char* expected;  // indices, rows from the top; nullptr: refused
};

TEST(BmpReader, RleStreamsDecodeEscapesAndRefuseCutOffData) {
  // In the first case, 3,1 and 1,2 fill the bottom row with 1112, 0,0 moves up a row, 4,5 gives
  // 5555, and 2,6 with 2,7 give 6677 before 0,1 ends the bitmap. Listed from the top, that reads
  // 6677, 5555, 1112. A run longer than the row is cut at the edge, not carried on, and stopping
  // after the last pixel needs no end-of-bitmap.
  const RleCase cases[] = {
      {"RLE8 runs and ends of line",
       kBmpRle8,
       4,
       3,
       {3, 1, 1, 2, 0, 0, 4, 5, 0, 0, 2, 6, 2, 7, 0, 1},
       "6677\n5555\n1112\n"},
      {"RLE8 absolute runs of odd length are padded",
       kBmpRle8,
       5,
       2,
       {0, 3, 9, 8, 7, 0, 2, 4, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1},
       "12345\n98744\n"},
      {"RLE8 delta skips pixels, which keep index 0",
       kBmpRle8,
       6,
       3,
       {2, 1, 0, 2, 2, 1, 2, 3, 0, 0, 0, 1},
       "000000\n000033\n110000\n"},
      {"RLE8 early end of bitmap leaves index 0", kBmpRle8, 3, 2, {2, 5, 0, 1}, "000\n550\n"},
      {"RLE8 runs past the right edge are cut",
       kBmpRle8,
       4,
       2,
       {255, 9, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 1},
       "1234\n9999\n"},
      {"RLE8 delta past the last row ends the picture",
       kBmpRle8,
       3,
       2,
       {1, 4, 0, 2, 0, 5, 7, 7, 0, 1},
       "000\n400\n"},
      {"RLE8 every pixel set but no end of bitmap", kBmpRle8, 2, 2, {2, 1, 0, 0, 2, 2}, "22\n11\n"},
      {"RLE4 runs alternate the two nibbles", kBmpRle4, 5, 1, {5, 0x12, 0, 1}, "12121\n"},
      {"RLE4 absolute runs of odd length are padded",
       kBmpRle4,
       7,
       2,
       {0, 5, 0x34, 0x56, 0x70, 0, 2, 0xAA, 0, 0, 0, 3, 0xBC, 0xD0, 4, 0xEF, 0, 1},
       "bcdefef\n34567aa\n"},
      {"RLE4 delta", kBmpRle4, 4, 2, {0, 2, 1, 1, 2, 0x99, 0, 1}, "0990\n0000\n"},
      {"RLE8 data end in the middle of a row", kBmpRle8, 4, 2, {2, 1}, nullptr},
      {"RLE8 data end inside an absolute run", kBmpRle8, 4, 1, {0, 4, 1, 2}, nullptr},
      {"RLE8 data end inside a delta", kBmpRle8, 4, 2, {0, 2, 1}, nullptr},
      {"RLE4 data end inside an absolute run", kBmpRle4, 8, 1, {0, 8, 0x12, 0x34}, nullptr},
      {"RLE8 without any data", kBmpRle8, 2, 2, {}, nullptr},
  };
  // Sixteen different colours, so every index maps to a pixel no other index gives.
  std::vector<Pixel> palette(16);
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = PixelFromBgr(uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5 + 1));
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // RLE4 is written at 4 bits per pixel and RLE8 at 8, the only pairings the reader accepts.
    BmpOptions options{.bitsPerPixel = uint16_t(c.compression == kBmpRle4 ? 4 : 8),
                       .compression = c.compression};
    std::vector<uint8_t> file = MakeBmpFile(options, c.width, c.height, palette, c.stream);
    std::optional<IndexedBitmap> indexed = ReadBmpIndexed(file);
    std::optional<Image24> img = ReadBmp(file);
    // Streams that stop before every pixel is set, inside an absolute run or delta, or that are
    // empty, are refused by both readers.
    if (!c.expected) {
      EXPECT_FALSE(indexed.has_value());
      EXPECT_FALSE(img.has_value());
      continue;
    }
    ASSERT_TRUE(indexed.has_value());
    ASSERT_TRUE(img.has_value());
    // In the delta case, 2,1 sets the first two pixels of the bottom row. Then 0,2,2,1 moves right
    // two and up one to x 4 of the middle row, where 2,3 writes 33. Skipped pixels keep index 0.
    EXPECT_EQ(IndicesToText(indexed->Width, indexed->Height, indexed->Indices), c.expected);
    // The colour read at each pixel must be the palette entry of the index read there, so the two
    // readers agree.
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        ASSERT_EQ(img->PixelAt(x, y), palette[indexed->IndexAt(x, y)]) << x << "," << y;
  }
}

struct BitfieldCase {
  const char* name;
  BmpHeader header;
  uint16_t bitsPerPixel;
  uint32_t compression;
  std::array<uint32_t, 3> masks;
  std::vector<uint32_t> pixels;
  std::vector<Pixel> expected;
};

TEST(BmpReader, BitFieldPixelsScaleEachMaskToFullRange) {
  // Each channel is scaled from its mask width to 0..255 with rounding. 0x8410 in 5-6-5 has red 16
  // of 31 (131.6 gives 132) and green 32 of 63 (129.5 gives 130). In 4-4-4, 0xF800 keeps only
  // 0x800 inside the red mask, 8 of 15, giving 136. In 10-10-10, 0xE0080200 is 512 of 1023 in
  // every channel, giving 128, and its top two bits lie outside every mask.
  const BitfieldCase cases[] = {
      {"5-6-5",
       BmpHeader::Info,
       16,
       kBmpBitfields,
       {0xF800, 0x07E0, 0x001F},
       {0xF800, 0x07E0, 0x001F, 0x8410, 0xFFFF},
       {kRed, kGreen, kBlue, PixelFromBgr(132, 130, 132), kWhite}},
      {"5-6-5 with red in the low bits",
       BmpHeader::Info,
       16,
       kBmpBitfields,
       {0x001F, 0x07E0, 0xF800},
       {0x001F, 0xF800},
       {kRed, kBlue}},
      {"4-4-4 ignores the bits outside the masks",
       BmpHeader::Info,
       16,
       kBmpBitfields,
       {0x0F00, 0x00F0, 0x000F},
       {0xF800, 0xF00F},
       {PixelFromBgr(0, 0, 136), kBlue}},
      {"10-10-10",
       BmpHeader::Info,
       32,
       kBmpBitfields,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0x3FF00000, 0x000FFC00, 0x000003FF, 0xE0080200},
       {kRed, kGreen, kBlue, PixelFromBgr(128, 128, 128)}},
      {"8-8-8 with red in the low byte",
       BmpHeader::Info,
       32,
       kBmpBitfields,
       {0x0000FF, 0x00FF00, 0xFF0000},
       {0x00332211},
       {PixelFromBgr(0x33, 0x22, 0x11)}},
      {"masks from a V4 header",
       BmpHeader::V4,
       16,
       kBmpBitfields,
       {0xF800, 0x07E0, 0x001F},
       {0xF800, 0x001F},
       {kRed, kBlue}},
      {"masks from a V5 header",
       BmpHeader::V5,
       32,
       kBmpBitfields,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0x3FF00000, 0x000003FF},
       {kRed, kBlue}},
      {"16 bit without bit fields is 5-5-5, top bit unused",
       BmpHeader::Info,
       16,
       kBmpRgb,
       {0x001F, 0x07E0, 0xF800},
       {0x7C00, 0x03E0, 0x001F, 0x8000},
       {kRed, kGreen, kBlue, kBlack}},
      {"32 bit without bit fields ignores the fourth byte",
       BmpHeader::V5,
       32,
       kBmpRgb,
       {0x0000FF, 0x00FF00, 0xFF0000},
       {0xFF112233},
       {PixelFromBgr(0x33, 0x22, 0x11)}},
  };
  // The two kBmpRgb cases pass masks that would swap colours; with plain RGB compression these
  // must be ignored.
  for (const BitfieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pixel value goes into its low bitsPerPixel/8 bytes, lowest first, and the row is padded
    // to a multiple of four bytes as BMP rows are.
    std::vector<uint8_t> row;
    for (uint32_t p : c.pixels)
      for (int k = 0; k < c.bitsPerPixel / 8; ++k)
        row.push_back(uint8_t(p >> (8 * k)));
    row.resize((row.size() + 3) / 4 * 4, 0);
    BmpOptions options{.header = c.header,
                       .bitsPerPixel = c.bitsPerPixel,
                       .compression = c.compression,
                       .masks = c.masks};
    std::optional<Image24> img =
        ReadBmp(MakeBmpFile(options, int32_t(c.pixels.size()), 1, {}, row));
    ASSERT_TRUE(img.has_value());
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(img->PixelAt(int32_t(i), 0), c.expected[i]) << "pixel " << i;
  }
}

// A 1-entry-palette RLE8 file holding only an end of bitmap: tiny whatever size it announces,
// so it is refused only by the size limits.
std::vector<uint8_t> EmptyRleFile(int32_t width, int32_t height, bool topDown = false) {
  return MakeBmpFile({.bitsPerPixel = 8, .compression = kBmpRle8, .topDown = topDown}, width,
                     height, {kYellow}, {0, 1});
}

TEST(BmpReader, PictureAtTheSideLimitIsRead) {
  // Every pixel is left unset by the stream and takes the only palette entry, so even the far
  // corner reads yellow.
  for (auto [w, h] : {std::pair{16384, 1}, std::pair{1, 16384}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::optional<Image24> img = ReadBmp(EmptyRleFile(w, h));
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Width(), w);
    EXPECT_EQ(img->Height(), h);
    EXPECT_EQ(img->PixelAt(w - 1, h - 1), kYellow);
  }
}

struct DamagedCase {
  const char* name;
  std::vector<uint8_t> file;
};

// Overwrites a little-endian field of 2 or 4 bytes in a copy of file.
std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, uint32_t value, int bytes = 4) {
  if (bytes == 2)
    PutLe16(file, at, value);
  else
    PutLe32(file, at, value);
  return file;
}

// A copy of file shortened to size bytes.
std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
  file.resize(size);
  return file;
}

TEST(BmpReader, DamagedAndOversizedHeadersAreRefused) {
  const std::vector<uint8_t> rgb24 = EncodeBmp(Reference(), {.bitsPerPixel = 24});
  const std::vector<uint8_t> pal8 = EncodeBmp(Reference(), {.bitsPerPixel = 8});
  const std::vector<uint8_t> core8 =
      EncodeBmp(Reference(), {.header = BmpHeader::Core, .bitsPerPixel = 8});
  const std::vector<uint8_t> core24 =
      EncodeBmp(Reference(), {.header = BmpHeader::Core, .bitsPerPixel = 24});
  const std::vector<uint8_t> fields16 = EncodeBmp(
      Reference(),
      {.bitsPerPixel = 16, .compression = kBmpBitfields, .masks = {0xF800, 0x07E0, 0x001F}});
  const std::vector<uint8_t> rle8 =
      EncodeBmp(Reference(), {.bitsPerPixel = 8, .compression = kBmpRle8});
  // Each fixture is valid as made.
  for (const auto* f : {&rgb24, &pal8, &core8, &core24, &fields16, &rle8})
    ASSERT_TRUE(ReadBmp(*f).has_value());
  // The whole file length. A pixel offset equal to it leaves no pixel bytes, and one beyond it
  // points outside the file.
  const uint32_t size24 = uint32_t(rgb24.size());

  // Both readers must refuse each file. Sizes are refused past 16384 on a side or past 100,000,000
  // pixels, and 7122 x 14041 is 100,000,002. The cuts count bytes from the start: the 14-byte file
  // header, then 12 core or 40 info header bytes, then 3-byte core palette entries or only two of
  // the three 4-byte masks. Compressions that do not match the depth are refused too.
  const DamagedCase cases[] = {
      {"empty file", {}},
      {"shorter than the file header", Cut(rgb24, 10)},
      {"not starting with BM", Patched(rgb24, 0, 'X', 2)},
      {"unknown header size 64", Patched(rgb24, test::kBmpHeaderSizeField, 64)},
      {"header runs past the end", Cut(rgb24, 14 + 30)},
      {"width 0", Patched(rgb24, test::kBmpWidthField, 0)},
      {"negative width", Patched(rgb24, test::kBmpWidthField, uint32_t(-11))},
      {"height 0", Patched(rgb24, test::kBmpHeightField, 0)},
      {"huge width", Patched(rgb24, test::kBmpWidthField, 0x7FFFFFFF)},
      {"huge height", Patched(rgb24, test::kBmpHeightField, 0x7FFFFFFF)},
      {"most negative height", Patched(rgb24, test::kBmpHeightField, 0x80000000)},
      {"16385 wide", EmptyRleFile(16385, 1)},
      {"16385 high", EmptyRleFile(1, 16385)},
      {"16385 high top-down", EmptyRleFile(1, 16385, true)},
      {"100000002 pixels", EmptyRleFile(7122, 14041)},
      {"pixel offset past the end", Patched(rgb24, test::kBmpPixelsAtField, size24 + 10)},
      {"pixel offset at the end", Patched(rgb24, test::kBmpPixelsAtField, size24)},
      {"pixel offset 0xFFFFFFFF", Patched(rgb24, test::kBmpPixelsAtField, 0xFFFFFFFF)},
      {"pixel offset leaves too few bytes",
       Patched(rgb24, test::kBmpPixelsAtField, test::GetLe32(rgb24, test::kBmpPixelsAtField) + 4)},
      {"truncated pixel data", Cut(rgb24, rgb24.size() - 1)},
      {"palette past the end", Patched(pal8, test::kBmpColorsUsedField, 200)},
      {"core palette past the end", Cut(core8, 14 + 12 + 3 * 200)},
      {"bit-field masks past the end", Cut(fields16, 14 + 40 + 8)},
      {"RLE data size past the end", Patched(rle8, test::kBmpDataSizeField, uint32_t(rle8.size()))},
      {"bpp 0", Patched(rgb24, test::kBmpBitsField, 0, 2)},
      {"bpp 2", Patched(rgb24, test::kBmpBitsField, 2, 2)},
      {"bpp 3", Patched(rgb24, test::kBmpBitsField, 3, 2)},
      {"bpp 64", Patched(rgb24, test::kBmpBitsField, 64, 2)},
      {"core header with 16 bpp", Patched(core24, test::kBmpCoreBitsField, 16, 2)},
      {"planes 0", Patched(rgb24, test::kBmpPlanesField, 0, 2)},
      {"planes 2", Patched(rgb24, test::kBmpPlanesField, 2, 2)},
      {"unknown compression 7", Patched(rgb24, test::kBmpCompressionField, 7)},
      {"embedded JPEG", Patched(rgb24, test::kBmpCompressionField, 4)},
      {"embedded PNG", Patched(rgb24, test::kBmpCompressionField, 5)},
      {"RLE8 with 4 bpp", Patched(rle8, test::kBmpBitsField, 4, 2)},
      {"RLE4 with 8 bpp", Patched(rle8, test::kBmpCompressionField, kBmpRle4)},
      {"bit fields with 24 bpp", Patched(fields16, test::kBmpBitsField, 24, 2)},
      {"bit fields with 8 bpp", Patched(fields16, test::kBmpBitsField, 8, 2)},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReadBmp(c.file).has_value());
    EXPECT_FALSE(ReadBmpIndexed(c.file).has_value());
  }
}

TEST(BmpReader, IndexedReadKeepsIndicesAndPalette) {
  std::vector<Pixel> palette256(256);
  for (size_t i = 0; i < 256; ++i)
    palette256[i] = PixelFromBgr(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
  IndexedPicture all256;
  // 16 x 16 uses every index once, so all 256 palette entries must come back in order.
  all256.width = 16;
  all256.height = 16;
  all256.palette = palette256;
  for (int i = 0; i < 256; ++i)
    all256.indices.push_back(uint8_t(i));
  // Two rows covering all 16 indices, forward and reversed, for the 4-bit depths.
  const IndexedPicture all16 =
      PictureFromText({"0123456789abcdef", "fedcba9876543210"},
                      std::vector<Pixel>(palette256.begin(), palette256.begin() + 16));

  struct Case {
    const char* name;
    const IndexedPicture* picture;
    BmpOptions options;
  } cases[] = {
      {"1 bit", &TwoColourReference(), {.bitsPerPixel = 1}},
      {"1 bit core", &TwoColourReference(), {.header = BmpHeader::Core, .bitsPerPixel = 1}},
      {"4 bit", &all16, {.bitsPerPixel = 4}},
      {"4 bit RLE", &all16, {.bitsPerPixel = 4, .compression = kBmpRle4}},
      {"8 bit", &all256, {.bitsPerPixel = 8}},
      {"8 bit top-down RLE",
       &all256,
       {.bitsPerPixel = 8, .compression = kBmpRle8, .topDown = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<IndexedBitmap> b = ReadBmpIndexed(EncodeBmp(*c.picture, c.options));
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->Width, c.picture->width);
    EXPECT_EQ(b->Height, c.picture->height);
    // BitsPerPixel reports the depth stored in the file, not a widened one.
    EXPECT_EQ(b->BitsPerPixel, c.options.bitsPerPixel);
    EXPECT_EQ(b->Indices, c.picture->indices);
    EXPECT_EQ(b->Palette, c.picture->palette);
  }
}

TEST(BmpReader, IndicesBeyondAShortPaletteAreBlack) {
  // Two palette entries, but the 4-bit pixels use index 5 too.
  IndexedPicture p = PictureFromText({"0150"}, {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta});
  std::vector<uint8_t> file = EncodeBmp(p, {.bitsPerPixel = 4, .paletteEntries = 2});

  std::optional<IndexedBitmap> b = ReadBmpIndexed(file);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(IndicesToText(b->Width, b->Height, b->Indices), "0150\n");
  // A short palette is padded to the 16 entries of a 4-bit depth, with black in the padding. So
  // index 5 reads as black, while index 1 keeps its colour.
  ASSERT_EQ(b->Palette.size(), 16u);
  EXPECT_EQ(b->Palette[1], kGreen);
  EXPECT_EQ(b->Palette[5], kBlack);

  // The direct read gives the same black rather than a colour from past the palette.
  std::optional<Image24> img = ReadBmp(file);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->PixelAt(0, 0), kRed);
  EXPECT_EQ(img->PixelAt(1, 0), kGreen);
  EXPECT_EQ(img->PixelAt(2, 0), kBlack);
}

TEST(BmpReader, IndexedReadRefusesDirectColour) {
  // Depths of 16 bits and more have no palette, so only ReadBmp accepts them.
  for (uint16_t bpp : {16, 24, 32}) {
    SCOPED_TRACE(bpp);
    std::vector<uint8_t> file = EncodeBmp(Reference(), {.bitsPerPixel = bpp});
    ASSERT_TRUE(ReadBmp(file).has_value());
    EXPECT_FALSE(ReadBmpIndexed(file).has_value());
  }
}

TEST(BmpReader, MonoBitmapTakesBlackAndWhiteFromThePaletteColours) {
  const char* rows[] = {"0110", "1001", "0001"};
  // The darker palette colour becomes '#' and the lighter '.', whatever their order or exact
  // shade. Swapping black and white inverts the text, and two greys behave like black and white.
  const char* expected = "#..#\n.##.\n###.\n";
  struct Case {
    const char* name;
    std::vector<Pixel> palette;
    uint16_t bitsPerPixel;
    const char* expected;
  } cases[] = {
      {"black and white", {kBlack, kWhite}, 1, expected},
      {"white and black", {kWhite, kBlack}, 1, ".##.\n#..#\n...#\n"},
      {"dark and light grey, 4 bit", {0xFF404040, 0xFFC0C0C0}, 4, expected},
  };
  // The 4-bit case shows the choice comes from the palette colours, not from the depth.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexedPicture p = PictureFromText({rows[0], rows[1], rows[2]}, c.palette);
    std::optional<IndexedBitmap> b = ReadBmpIndexed(EncodeBmp(p, {.bitsPerPixel = c.bitsPerPixel}));
    ASSERT_TRUE(b.has_value());
    MonoBitmap mono = ToMonoBitmap(*b);
    EXPECT_EQ(mono.ToText(), c.expected);
  }
}

TEST(PictureLimits, SizesAllowed) {
  // A side may be 1 to 16384 and the area at most 100,000,000. 16384 x 6103 is 99,991,552 and
  // passes, 16384 x 6104 is 100,007,936 and fails, and 10000 x 10000 just passes. Zero or negative
  // sides fail.
  struct Case {
    int64_t width, height;
    bool allowed;
  } cases[] = {
      {1, 1, true},          {16384, 1, true},     {1, 16384, true},      {10000, 10000, true},
      {16384, 6103, true},   {16384, 6104, false}, {10000, 10001, false}, {16385, 1, false},
      {1, 16385, false},     {0, 5, false},        {5, 0, false},         {-5, -5, false},
      {16384, 16384, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed);
  }
}

}  // namespace
}  // namespace tessora
