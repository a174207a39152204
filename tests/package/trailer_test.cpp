/*
 * Checks the fixed-size trailer that closes a packed puzzle. SerializeTrailer lays the fields out
 * little-endian at the trailer_offset positions, ParseTrailer reads them back, and the two must be
 * exact inverses on any byte pattern. ExampleTrailer supplies a known set of values, and the
 * positions of the parts of a file are derived backwards from its end.
 */
#include "package/trailer.h"

#include <gtest/gtest.h>

#include <random>

#include "support/package_files.h"

namespace tessora {
namespace {

using test::ExampleTrailer;

// Assembles the four bytes starting at at into an unsigned value, lowest byte first.
uint32_t LittleEndianAt(const std::array<uint8_t, kTrailerSize>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

TEST(PackageTrailer, ExampleSerializesLittleEndianAtTheFieldOffsets) {
  const PackageTrailer t = ExampleTrailer();
  const auto b = SerializeTrailer(t);
  namespace o = trailer_offset;

  // The two 256-byte texts come first, so the numeric fields begin at offset 512.
  for (size_t i = 0; i < 256; ++i) {
    ASSERT_EQ(b[o::kText1 + i], t.Text1[i]) << "Text1 byte " << i;
    ASSERT_EQ(b[o::kText2 + i], t.Text2[i]) << "Text2 byte " << i;
  }
  // Size code 1 occupies the single byte at 512.
  EXPECT_EQ(b[512], 0x01);
  EXPECT_EQ(b[513], 0xCC);
  EXPECT_EQ(b[514], 0x01);
  EXPECT_EQ(b[515], 0xFE);
  // 113,825 = 0x0001BCA1 and 33,807 = 0x0000840F, lowest byte first.
  EXPECT_EQ((std::array<uint8_t, 4>{b[516], b[517], b[518], b[519]}),
            (std::array<uint8_t, 4>{0xA1, 0xBC, 0x01, 0x00}));
  EXPECT_EQ((std::array<uint8_t, 4>{b[520], b[521], b[522], b[523]}),
            (std::array<uint8_t, 4>{0x0F, 0x84, 0x00, 0x00}));
  // Offset 524 holds PictureIsBitmap, zero for the JPEG example. Arrangement 2 follows at 528 and
  // scale 100 (0x64) at 532.
  EXPECT_EQ(LittleEndianAt(b, 524), 0u);
  EXPECT_EQ((std::array<uint8_t, 4>{b[528], b[529], b[530], b[531]}),
            (std::array<uint8_t, 4>{0x02, 0x00, 0x00, 0x00}));
  EXPECT_EQ((std::array<uint8_t, 4>{b[532], b[533], b[534], b[535]}),
            (std::array<uint8_t, 4>{0x64, 0x00, 0x00, 0x00}));
  // 536 holds Reserved, and 537 to 539 hold the three switches, one byte each, before the colour
  // at 540.
  EXPECT_EQ(b[536], 0x5A);
  EXPECT_EQ(b[537], 1);
  EXPECT_EQ(b[538], 1);
  EXPECT_EQ(b[539], 1);
  // Red 0x3A, green 0x6E, blue 0xA5: red comes first in the file.
  EXPECT_EQ((std::array<uint8_t, 4>{b[540], b[541], b[542], b[543]}),
            (std::array<uint8_t, 4>{0x3A, 0x6E, 0xA5, 0x00}));

  // Where the parts of the example file lie, counted from its end.
  constexpr int64_t kFileLength = 854224;
  // The trailer is 854,224 - 853,680 = 544 bytes. The picture lies 113,825 bytes before it and the
  // music 33,807 bytes before that. What precedes musicAt is the player.
  int64_t trailerAt = kFileLength - int64_t(kTrailerSize);
  int64_t pictureAt = trailerAt - t.PictureBytes;
  int64_t musicAt = pictureAt - t.MusicBytes;
  EXPECT_EQ(trailerAt, 853680);
  EXPECT_EQ(pictureAt, 739855);
  EXPECT_EQ(musicAt, 706048);
}

TEST(PackageTrailer, ExampleParsesBackFieldByField) {
  const PackageTrailer t = ExampleTrailer();
  const auto b = SerializeTrailer(t);
  const PackageTrailer p = ParseTrailer(b);
  EXPECT_EQ(p.Text1, t.Text1);
  EXPECT_EQ(p.Text2, t.Text2);
  EXPECT_EQ(p.SizeCode, 1);
  EXPECT_EQ(p.Unused, t.Unused);
  EXPECT_EQ(p.PictureBytes, 113825);
  EXPECT_EQ(p.MusicBytes, 33807);
  EXPECT_EQ(p.PictureIsBitmap, 0);
  EXPECT_EQ(p.ArrangeMode, 2);
  EXPECT_EQ(p.PictureScale, 100);
  EXPECT_EQ(p.Reserved, 0x5A);
  EXPECT_EQ(p.RotationAllowed, 1);
  EXPECT_EQ(p.GhostAllowed, 1);
  EXPECT_EQ(p.ThumbnailAllowed, 1);
  EXPECT_EQ(p.BackColor, 0x00A56E3Au);
  EXPECT_EQ(p, t);
}

TEST(PackageTrailer, HighBitsReadAsSignedWhereSignedAndUnsignedWhereNot) {
  std::array<uint8_t, kTrailerSize> b{};
  namespace o = trailer_offset;
  // Each field gets the extreme its type allows, so a field read as the wrong signedness or width
  // would show.
  b[o::kSizeCode] = 0x80;
  for (size_t i = 0; i < 4; ++i) {
    b[o::kPictureBytes + i] = 0xFF;                     // -1
    b[o::kMusicBytes + i] = i == 3 ? 0x80 : 0x00;       // INT32_MIN
    b[o::kPictureIsBitmap + i] = i == 3 ? 0x7F : 0xFF;  // INT32_MAX
    b[o::kArrangeMode + i] = 0xFE;
    b[o::kPictureScale + i] = i == 0 ? 0x9C : 0xFF;  // -100
    b[o::kBackColor + i] = 0xFF;
  }
  const PackageTrailer t = ParseTrailer(b);
  // Fields stored signed read the top bit as a sign: 0x80 gives -128, and 9C FF FF FF gives -100.
  // BackColor is unsigned, so four FF bytes stay 0xFFFFFFFF.
  EXPECT_EQ(t.SizeCode, -128);
  EXPECT_EQ(t.PictureBytes, -1);
  EXPECT_EQ(t.MusicBytes, INT32_MIN);
  EXPECT_EQ(t.PictureIsBitmap, INT32_MAX);
  EXPECT_EQ(t.ArrangeMode, int32_t(0xFEFEFEFEu));
  EXPECT_EQ(t.PictureScale, -100);
  EXPECT_EQ(t.BackColor, 0xFFFFFFFFu);
}

TEST(PackageTrailer, AnyBytesSurviveParseAndSerialize) {
  // A fixed seed gives the same 50 trailers on every run. Any byte, including values no option
  // would produce and the Unused and Reserved bytes, must survive parsing and serializing
  // unchanged.
  std::mt19937 gen(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 50; ++round) {
    std::array<uint8_t, kTrailerSize> b{};
    for (uint8_t& v : b)
      v = uint8_t(byte(gen));
    ASSERT_EQ(SerializeTrailer(ParseTrailer(b)), b) << "round " << round;
  }
}

}  // namespace
}  // namespace tessora
