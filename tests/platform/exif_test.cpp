/*
 * Tests ReadJpegOrientation, which reads the EXIF orientation tag from the bytes of a JPEG. Each
 * file is built from a start-of-image marker, segments made here or by the shared fixtures, and a
 * short scan; damaged variants come from overwriting single bytes of a TIFF block before it is
 * wrapped in a segment. A table pairs each file with the Orientation it must give, and most
 * missing, malformed or out-of-range inputs must give Upright. A second test hands over a span
 * shorter than its buffer to show that reading stops at the span's end.
 */
#include "platform/exif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/exif_fixtures.h"

namespace tessora {
namespace {

using test::ExifSegment;
using test::OrientationTiff;
using test::TiffBlock;

// A JPEG head of start-of-image, the given segments, then the start of a scan and an end.
std::vector<uint8_t> JpegWith(const std::vector<std::vector<uint8_t>>& segments) {
  std::vector<uint8_t> out = {0xFF, 0xD8};
  for (const auto& s : segments)
    out.insert(out.end(), s.begin(), s.end());
  // A start-of-scan marker whose length of 2 covers only the length field itself, two bytes of
  // scan data, then the end-of-image marker.
  for (uint8_t b : {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9})
    out.push_back(b);
  return out;
}

std::vector<uint8_t> Segment(uint8_t marker, const std::string& body) {
  // The length field counts its own two bytes but not the marker; a 14-byte body gives 16, written
  // high byte first as 0x00 0x10.
  const size_t length = body.size() + 2;
  std::vector<uint8_t> out = {0xFF, marker, uint8_t(length >> 8), uint8_t(length)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(ReadJpegOrientation, ReadsTheTagAndRefusesWhatIsDamaged) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Orientation expected;
  };
  // The explicit length of 14 keeps the embedded zero bytes, which building the string from the
  // literal alone would stop at.
  const std::vector<uint8_t> jfif = Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  std::vector<uint8_t> beyondFile = ExifSegment(OrientationTiff(6, false));
  beyondFile[3] = uint8_t(beyondFile[3] + 40);  // the segment claims more than the file holds
  std::vector<uint8_t> farDirectory = OrientationTiff(6, false);
  // A TIFF header holds the byte order in bytes 0 and 1, the number 42 in bytes 2 and 3, and the
  // IFD0 offset in bytes 4 to 7; with little-endian order byte 4 is the offset's lowest byte.
  farDirectory[4] = 0xF0;  // IFD0 beyond the block
  std::vector<uint8_t> hugeCount = OrientationTiff(3, true);
  // The block is big-endian, so these two bytes read as 0xFFF0; expecting UpsideDown below means
  // an oversized count is clipped to the block rather than refused.
  hugeCount[8] = 0xFF;  // 65,000 entries claimed; only the ones inside the block are read
  hugeCount[9] = 0xF0;
  std::vector<uint8_t> countOnly = TiffBlock({}, false);
  // Ten bytes keep the 8-byte header and the two-byte entry count, but no entry.
  countOnly.resize(10);
  std::vector<uint8_t> cutTiff = OrientationTiff(6, false);
  cutTiff.resize(30);  // ends inside the orientation entry
  std::vector<uint8_t> badOrder = OrientationTiff(6, false);
  // The first byte must belong to a known byte-order mark, and 'X' does not.
  badOrder[0] = 'X';
  std::vector<uint8_t> not42 = OrientationTiff(6, true);
  // In big-endian order byte 3 is the low byte of 42.
  not42[3] = 43;
  std::vector<uint8_t> withFill = JpegWith({ExifSegment(OrientationTiff(5, false))});
  // Inserted at index 2, right after the start-of-image marker, so the extra 0xFF comes directly
  // before the segment's own 0xFF.
  withFill.insert(withFill.begin() + 2, 0xFF);  // a fill byte before the marker

  // TiffBlock entries are read here as tag, TIFF type, count and value: type 4 (LONG) is accepted,
  // while a count of 2 or type 2 (ASCII) gives Upright.
  const Case cases[] = {
      {"no EXIF", JpegWith({jfif}), Orientation::Upright},
      {"little-endian, after JFIF", JpegWith({jfif, ExifSegment(OrientationTiff(6, false))}),
       Orientation::TurnedLeft},
      {"big-endian", JpegWith({ExifSegment(OrientationTiff(8, true))}), Orientation::TurnedRight},
      {"every value: 2", JpegWith({ExifSegment(OrientationTiff(2, true))}), Orientation::Mirrored},
      {"every value: 3", JpegWith({ExifSegment(OrientationTiff(3, false))}),
       Orientation::UpsideDown},
      {"every value: 4", JpegWith({ExifSegment(OrientationTiff(4, true))}),
       Orientation::MirroredFlipped},
      {"every value: 7", JpegWith({ExifSegment(OrientationTiff(7, false))}),
       Orientation::Transversed},
      {"fill byte before a marker", withFill, Orientation::Transposed},
      {"a LONG value", JpegWith({ExifSegment(TiffBlock({{0x0112, 4, 1, 3}}, true))}),
       Orientation::UpsideDown},
      {"value 0", JpegWith({ExifSegment(OrientationTiff(0, false))}), Orientation::Upright},
      {"value 9", JpegWith({ExifSegment(OrientationTiff(9, true))}), Orientation::Upright},
      {"two values", JpegWith({ExifSegment(TiffBlock({{0x0112, 3, 2, 6}}, false))}),
       Orientation::Upright},
      {"an ASCII value", JpegWith({ExifSegment(TiffBlock({{0x0112, 2, 1, 6}}, false))}),
       Orientation::Upright},
      {"XMP before EXIF",
       JpegWith({Segment(0xE1, "http://ns.adobe.com/xap/1.0/"),
                 ExifSegment(OrientationTiff(6, true))}),
       Orientation::TurnedLeft},
      {"segment longer than the file",
       [&] {
         // No scan or end marker follows, so the over-long length runs past the end of the data.
         std::vector<uint8_t> f = {0xFF, 0xD8};
         f.insert(f.end(), beyondFile.begin(), beyondFile.end());
         return f;
       }(),
       Orientation::Upright},
      {"directory beyond the block", JpegWith({ExifSegment(farDirectory)}), Orientation::Upright},
      {"entry count beyond the block", JpegWith({ExifSegment(hugeCount)}),
       Orientation::UpsideDown},
      {"block ends in the count", JpegWith({ExifSegment(countOnly)}), Orientation::Upright},
      {"block ends in the entries", JpegWith({ExifSegment(cutTiff)}), Orientation::Upright},
      {"unknown byte order", JpegWith({ExifSegment(badOrder)}), Orientation::Upright},
      {"not TIFF 42", JpegWith({ExifSegment(not42)}), Orientation::Upright},
      {"EXIF after the scan",
       [] {
         std::vector<uint8_t> f = JpegWith({});
         // Dropping the end-of-image marker puts the EXIF segment after the scan, where it must be
         // ignored.
         f.resize(f.size() - 2);
         auto s = ExifSegment(OrientationTiff(6, false));
         f.insert(f.end(), s.begin(), s.end());
         return f;
       }(),
       Orientation::Upright},
      {"not a JPEG", std::vector<uint8_t>{'B', 'M', 0, 0}, Orientation::Upright},
      {"empty", {}, Orientation::Upright},
      {"only the start", {0xFF, 0xD8}, Orientation::Upright},
      {"segment length below 2", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0xFF, 0xD9},
       Orientation::Upright},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing as int makes a failure print readable numbers.
    EXPECT_EQ(int(ReadJpegOrientation(c.file)), int(c.expected));
  }
}

TEST(ReadJpegOrientation, ReadsNothingBeyondTheSpanItIsGiven) {
  // The orientation entry lies past the end of the span handed over, inside the same buffer.
  std::vector<uint8_t> file = JpegWith({ExifSegment(OrientationTiff(6, false))});
  // The sum is 38 bytes; the vector still holds the whole file, so Upright shows that nothing past
  // the span was read.
  const size_t cut = 2 + 4 + 6 + 8 + 2 + 12 + 4;  // up to the middle of the orientation entry
  EXPECT_EQ(int(ReadJpegOrientation(std::span<const uint8_t>(file.data(), cut))),
            int(Orientation::Upright));
}

}  // namespace
}  // namespace tessora
