// The orientation tag of a JPEG file's EXIF data: how the stored pixels must be turned or
// mirrored to show the picture the way it was taken.
//
// Only the first APP1 "Exif" segment before the first scan is looked at, and in it only the
// first image directory (IFD0). Every length and offset in the file is checked against the data
// before it is followed; nothing is allocated.
#pragma once

#include <cstdint>
#include <span>

namespace tessora {

// The EXIF orientation values.
enum class Orientation : uint8_t {
  Upright = 1,         // stored as shown
  Mirrored = 2,        // mirrored left to right
  UpsideDown = 3,      // turned by a half turn
  MirroredFlipped = 4, // mirrored top to bottom
  Transposed = 5,      // mirrored about the top-left to bottom-right diagonal
  TurnedLeft = 6,      // stored turned a quarter to the left: show it turned to the right
  Transversed = 7,     // mirrored about the top-right to bottom-left diagonal
  TurnedRight = 8,     // stored turned a quarter to the right: show it turned to the left
};

// The orientation a JPEG file carries; Upright when the file has none, or a damaged or
// unknown one.
Orientation ReadJpegOrientation(std::span<const uint8_t> jpeg);

}  // namespace tessora
