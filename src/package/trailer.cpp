/*
 * Converts between the 544-byte trailer and PackageTrailer at the fixed offsets of trailer_offset.
 * Integers are joined and split byte by byte, so host byte order never matters. Signed fields pass
 * through uint32_t, so negative values travel as two's complement. Every byte belongs to some
 * field, Unused and Reserved included, so serializing a parsed trailer gives back the same bytes.
 */
#include "package/trailer.h"

#include <algorithm>

namespace tessora {

namespace {

// Lowest byte first: the bytes 10 27 00 00 (hex) read as 10000.
uint32_t ReadU32(std::span<const uint8_t, kTrailerSize> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

void WriteU32(std::array<uint8_t, kTrailerSize>& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i)
    b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

PackageTrailer ParseTrailer(std::span<const uint8_t, kTrailerSize> b) {
  namespace o = trailer_offset;
  PackageTrailer t;
  // Text fields are copied whole, including the terminating zeros and anything after them.
  std::copy_n(b.begin() + o::kText1, 256, t.Text1.begin());
  std::copy_n(b.begin() + o::kText2, 256, t.Text2.begin());
  t.SizeCode = int8_t(b[o::kSizeCode]);
  // The three bytes after the size code are kept as read so that they survive a round trip.
  std::copy_n(b.begin() + o::kSizeCode + 1, 3, t.Unused.begin());
  t.PictureBytes = int32_t(ReadU32(b, o::kPictureBytes));
  t.MusicBytes = int32_t(ReadU32(b, o::kMusicBytes));
  t.PictureIsBitmap = int32_t(ReadU32(b, o::kPictureIsBitmap));
  t.ArrangeMode = int32_t(ReadU32(b, o::kArrangeMode));
  t.PictureScale = int32_t(ReadU32(b, o::kPictureScale));
  t.Reserved = b[o::kReserved];
  t.RotationAllowed = b[o::kRotationAllowed];
  t.GhostAllowed = b[o::kGhostAllowed];
  t.ThumbnailAllowed = b[o::kThumbnailAllowed];
  t.BackColor = ReadU32(b, o::kBackColor);
  return t;
}

std::array<uint8_t, kTrailerSize> SerializeTrailer(const PackageTrailer& t) {
  namespace o = trailer_offset;
  std::array<uint8_t, kTrailerSize> b{};
  std::copy(t.Text1.begin(), t.Text1.end(), b.begin() + o::kText1);
  std::copy(t.Text2.begin(), t.Text2.end(), b.begin() + o::kText2);
  b[o::kSizeCode] = uint8_t(t.SizeCode);
  std::copy(t.Unused.begin(), t.Unused.end(), b.begin() + o::kSizeCode + 1);
  WriteU32(b, o::kPictureBytes, uint32_t(t.PictureBytes));
  WriteU32(b, o::kMusicBytes, uint32_t(t.MusicBytes));
  WriteU32(b, o::kPictureIsBitmap, uint32_t(t.PictureIsBitmap));
  WriteU32(b, o::kArrangeMode, uint32_t(t.ArrangeMode));
  WriteU32(b, o::kPictureScale, uint32_t(t.PictureScale));
  b[o::kReserved] = t.Reserved;
  b[o::kRotationAllowed] = t.RotationAllowed;
  b[o::kGhostAllowed] = t.GhostAllowed;
  b[o::kThumbnailAllowed] = t.ThumbnailAllowed;
  WriteU32(b, o::kBackColor, t.BackColor);
  return b;
}

}  // namespace tessora
