/*
 * Builds byte blocks for JPEG orientation tests. TiffBlock writes a one-directory TIFF in either
 * byte order, and OrientationTiff fills it with a Make string and an orientation value.
 * ExifSegment wraps a TIFF block in an APP1 Exif segment, and InsertAfterSoi splices that in after
 * a JPEG's first two bytes.
 */
#include "support/exif_fixtures.h"

#include <stdexcept>
#include <string_view>

namespace tessora::test {

namespace {

// Writes the low bytes of v, most significant first when bigEndian.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
    out.push_back(uint8_t(v >> shift));
  }
}

}  // namespace

std::vector<uint8_t> TiffBlock(const std::vector<TiffEntry>& entries, bool bigEndian) {
  std::vector<uint8_t> out = bigEndian ? std::vector<uint8_t>{'M', 'M'}
                                       : std::vector<uint8_t>{'I', 'I'};
  // TIFF magic 42, then directory offset 8, right after this header.
  Put(out, 42, 2, bigEndian);
  Put(out, 8, 4, bigEndian);
  Put(out, uint32_t(entries.size()), 2, bigEndian);
  for (const TiffEntry& e : entries) {
    Put(out, e.Tag, 2, bigEndian);
    Put(out, e.Type, 2, bigEndian);
    Put(out, e.Count, 4, bigEndian);
    // Type 3 values are 16-bit, left in the 4-byte value field with two zero bytes after.
    if (e.Type == 3) {
      Put(out, e.Value, 2, bigEndian);
      Put(out, 0, 2, bigEndian);
    } else {
      Put(out, e.Value, 4, bigEndian);
    }
  }
  // Next-directory offset 0 ends the chain.
  Put(out, 0, 4, bigEndian);
  return out;
}

std::vector<uint8_t> OrientationTiff(uint32_t orientation, bool bigEndian) {
  // Make: 6 ASCII bytes stored after the directory (at 8 + 2 + 2 * 12 + 4 = 38).
  std::vector<uint8_t> tiff =
      TiffBlock({{0x010F, 2, 6, 38}, {0x0112, 3, 1, orientation}}, bigEndian);
  for (char c : std::string_view("Maker", 6))
    tiff.push_back(uint8_t(c));
  return tiff;
}

std::vector<uint8_t> ExifSegment(const std::vector<uint8_t>& tiff) {
  // The length counts its own two bytes, the identifier and the TIFF data, not the marker.
  const size_t length = 2 + 6 + tiff.size();
  if (length > 0xFFFF) throw std::length_error("EXIF block too long for one segment");
  std::vector<uint8_t> out = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
  for (char c : std::string_view("Exif\0\0", 6))
    out.push_back(uint8_t(c));
  out.insert(out.end(), tiff.begin(), tiff.end());
  return out;
}

std::vector<uint8_t> InsertAfterSoi(const std::vector<uint8_t>& jpeg,
                                    const std::vector<uint8_t>& segment) {
  // Only the size is checked; the first two bytes are kept in front whatever they hold.
  if (jpeg.size() < 2) throw std::invalid_argument("not a JPEG file");
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace tessora::test
