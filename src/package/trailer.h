// The 544-byte trailer at the very end of a puzzle executable. Integers are little-endian
// whatever the host.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tessora {

// The size adds up as 256 + 256 text bytes, the size code with three unused bytes, five 32-bit
// integers, four flag bytes and the 32-bit colour: 512 + 4 + 20 + 4 + 4 = 544.
inline constexpr size_t kTrailerSize = 544;

struct PackageTrailer {
  std::array<uint8_t, 256> Text1{};
  std::array<uint8_t, 256> Text2{};
  int8_t SizeCode = 0;
  std::array<uint8_t, 3> Unused{};
  int32_t PictureBytes = 0;
  int32_t MusicBytes = 0;
  int32_t PictureIsBitmap = 0;
  int32_t ArrangeMode = 0;
  int32_t PictureScale = 0;
  uint8_t Reserved = 0;
  uint8_t RotationAllowed = 0;
  uint8_t GhostAllowed = 0;
  uint8_t ThumbnailAllowed = 0;
  uint32_t BackColor = 0;

  // Compares every field, Unused and Reserved too, so equal trailers serialize to equal bytes.
  friend bool operator==(const PackageTrailer&, const PackageTrailer&) = default;
};

// Field offsets inside the trailer.
namespace trailer_offset {
// Each field follows the previous one with no gap. For example, kPictureBytes is 516 because the
// size code and its three unused bytes fill 512 to 515.
inline constexpr size_t kText1 = 0;
inline constexpr size_t kText2 = 256;
inline constexpr size_t kSizeCode = 512;
inline constexpr size_t kPictureBytes = 516;
inline constexpr size_t kMusicBytes = 520;
inline constexpr size_t kPictureIsBitmap = 524;
inline constexpr size_t kArrangeMode = 528;
inline constexpr size_t kPictureScale = 532;
inline constexpr size_t kReserved = 536;
inline constexpr size_t kRotationAllowed = 537;
inline constexpr size_t kGhostAllowed = 538;
inline constexpr size_t kThumbnailAllowed = 539;
inline constexpr size_t kBackColor = 540;
}  // namespace trailer_offset

PackageTrailer ParseTrailer(std::span<const uint8_t, kTrailerSize> bytes);
std::array<uint8_t, kTrailerSize> SerializeTrailer(const PackageTrailer& t);

}  // namespace tessora
