// EXIF data made in code: a TIFF block with chosen entries, wrapped in an APP1 segment and put
// into a JPEG file.
#pragma once

#include <cstdint>
#include <vector>

namespace tessora::test {

struct TiffEntry {
  uint16_t Tag = 0;
  uint16_t Type = 3;  // 3 SHORT, 4 LONG, 2 ASCII ...
  uint32_t Count = 1;
  uint32_t Value = 0;  // a SHORT sits in the first two bytes of the value field
};

// "II" or "MM", 42, IFD0 at offset 8 with the entries, and no next directory.
std::vector<uint8_t> TiffBlock(const std::vector<TiffEntry>& entries, bool bigEndian);
// A TIFF block whose IFD0 holds a Make tag and then the orientation tag.
std::vector<uint8_t> OrientationTiff(uint32_t orientation, bool bigEndian);
// An APP1 segment (marker and length included) with the body "Exif\0\0" + tiff.
std::vector<uint8_t> ExifSegment(const std::vector<uint8_t>& tiff);
// jpeg with segment put in right after its start-of-image marker.
std::vector<uint8_t> InsertAfterSoi(const std::vector<uint8_t>& jpeg,
                                    const std::vector<uint8_t>& segment);

}  // namespace tessora::test
