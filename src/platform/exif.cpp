/*
 * Finds the EXIF orientation of a JPEG held in memory. ReadJpegOrientation walks the marker
 * segments after the start-of-image bytes until the first scan, and passes the body of the first
 * APP1 "Exif" segment to OrientationInTiff. OrientationInTiff reads the TIFF byte order and the
 * first directory, and returns the value of the orientation entry. TiffBlock reads the integers in
 * the file's byte order. Any check that fails gives Upright.
 */
#include "platform/exif.h"

#include <algorithm>

namespace tessora {

namespace {

constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// Reads integers of a TIFF block in its byte order; every read is checked against the block.
class TiffBlock {
 public:
  TiffBlock(std::span<const uint8_t> data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

  [[nodiscard]] bool Has(uint64_t offset, uint64_t size) const {
    // Subtracting after offset <= size means offset + size can never overflow: with a 10-byte
    // block, Has(8, 4) compares 4 with 2 and fails.
    return offset <= data_.size() && size <= data_.size() - offset;
  }
  [[nodiscard]] uint32_t U16(uint64_t at) const { return Read(at, 2); }
  [[nodiscard]] uint32_t U32(uint64_t at) const { return Read(at, 4); }

 private:
  // The caller has checked Has(at, n).
  [[nodiscard]] uint32_t Read(uint64_t at, int n) const {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      // Little-endian reads start from the last byte, so that byte ends up highest: the bytes 2A
      // 00 as U16 give 0x002A, which is 42.
      uint32_t byte = data_[size_t(at) + size_t(bigEndian_ ? i : n - 1 - i)];
      v = (v << 8) | byte;
    }
    return v;
  }

  std::span<const uint8_t> data_;
  bool bigEndian_;
};

Orientation OrientationInTiff(std::span<const uint8_t> tiff) {
  if (tiff.size() < 8) return Orientation::Upright;
  bool bigEndian;
  if (tiff[0] == 'I' && tiff[1] == 'I')
    bigEndian = false;
  else if (tiff[0] == 'M' && tiff[1] == 'M')
    bigEndian = true;
  else
    return Orientation::Upright;
  const TiffBlock block(tiff, bigEndian);
  // The reads at 2 and 4 stay inside the 8 bytes the size check above guarantees.
  if (block.U16(2) != 42) return Orientation::Upright;
  const uint64_t ifd = block.U32(4);
  if (!block.Has(ifd, 2)) return Orientation::Upright;
  const uint64_t count = block.U16(ifd);
  for (uint64_t i = 0; i < count; ++i) {
    // Each entry is 12 bytes (tag, type, count, value) and follows the 2-byte entry count.
    const uint64_t entry = ifd + 2 + i * 12;
    if (!block.Has(entry, 12)) break;
    if (block.U16(entry) != kOrientationTag) continue;
    const uint32_t type = block.U16(entry + 2);
    if (block.U32(entry + 4) != 1) return Orientation::Upright;
    uint32_t value;
    if (type == kTypeShort)
      value = block.U16(entry + 8);
    else if (type == kTypeLong)
      value = block.U32(entry + 8);
    else
      return Orientation::Upright;
    if (value < 1 || value > 8) return Orientation::Upright;
    return Orientation(value);
  }
  return Orientation::Upright;
}

}  // namespace

Orientation ReadJpegOrientation(std::span<const uint8_t> jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return Orientation::Upright;
  size_t pos = 2;
  // Each step moves at least two bytes on, so the walk ends within the file.
  while (pos + 2 <= jpeg.size()) {
    if (jpeg[pos] != 0xFF) return Orientation::Upright;
    const uint8_t marker = jpeg[pos + 1];
    if (marker == 0xFF) {  // a fill byte before the marker
      // Moving one byte makes the next 0xFF the start of the marker.
      ++pos;
      continue;
    }
    pos += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == kStartOfScan || marker == kEndOfImage) break;
    if (pos + 2 > jpeg.size()) break;
    const size_t length = size_t(jpeg[pos]) << 8 | jpeg[pos + 1];
    // The length counts its own two bytes, so the body is length - 2 bytes from pos + 2.
    if (length < 2 || length > jpeg.size() - pos) break;
    const std::span<const uint8_t> body = jpeg.subspan(pos + 2, length - 2);
    static constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    if (marker == kApp1 && body.size() >= sizeof kExifHeader &&
        std::equal(std::begin(kExifHeader), std::end(kExifHeader), body.begin()))
      return OrientationInTiff(body.subspan(sizeof kExifHeader));
    pos += length;
  }
  return Orientation::Upright;
}

}  // namespace tessora
