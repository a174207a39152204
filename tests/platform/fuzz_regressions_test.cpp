// Inputs that once made a reader hang, crash or allocate without bound, kept small.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/jpeg_reader.h"

namespace tessora {
namespace {

using Bytes = std::vector<uint8_t>;

// Entropy-coded bits, padded with 1s and with every 0xFF byte stuffed.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      current_ = uint8_t(current_ << 1 | ((value >> i) & 1));
      if (++filled_ == 8) Flush();
    }
  }
  Bytes Finish() {
    while (filled_ != 0)
      Put(1, 1);
    return std::move(bytes_);
  }

 private:
  void Flush() {
    bytes_.push_back(current_);
    if (current_ == 0xFF) bytes_.push_back(0x00);
    current_ = 0;
    filled_ = 0;
  }
  Bytes bytes_;
  uint8_t current_ = 0;
  int filled_ = 0;
};

void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// A progressive greyscale JPEG of a flat mid-grey picture: a DC scan, then acScans first passes
// over the AC coefficients. Each AC scan is a handful of end-of-band runs, a few bytes, yet
// libjpeg walks every block of the picture for it.
Bytes FlatProgressiveGrey(uint16_t width, uint16_t height, int acScans) {
  Bytes f = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};  // start of image; all quantisers 1
  f.resize(f.size() + 64, 1);
  Append(f, {0xFF, 0xC2, 0x00, 0x0B, 0x08, uint8_t(height >> 8), uint8_t(height),
             uint8_t(width >> 8), uint8_t(width), 0x01, 0x01, 0x11, 0x00});
  // One Huffman code each, "0": DC difference 0; AC end-of-band run of 2^14 + 14 more bits.
  for (const uint8_t tableClass : {0x00, 0x10}) {
    Append(f, {0xFF, 0xC4, 0x00, 0x14, tableClass, 0x01});
    f.resize(f.size() + 15, 0);
    f.push_back(tableClass == 0 ? 0x00 : 0xE0);
  }
  const uint32_t blocks = uint32_t((width + 7) / 8) * uint32_t((height + 7) / 8);

  Append(f, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00});
  BitWriter dc;
  for (uint32_t i = 0; i < blocks; ++i)
    dc.Put(0, 1);
  Append(f, dc.Finish());

  BitWriter ac;
  for (uint32_t left = blocks; left > 0;) {
    const uint32_t run = left < 32767 ? left : 32767;
    ac.Put(0, 1);
    ac.Put(run >= 16384 ? run - 16384 : 0, 14);
    left -= run >= 16384 ? run : left;
  }
  const Bytes acData = ac.Finish();
  for (int i = 0; i < acScans; ++i) {
    Append(f, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00});
    Append(f, acData);
  }
  Append(f, {0xFF, 0xD9});
  return f;
}

// Found while fuzzing the JPEG reader for hangs: a few kilobytes of scans cost a pass over
// the whole picture each, so 500 scans of a picture of 100 million pixels kept the reader busy
// for over ten seconds. The number of scans is now bounded by their total work as well.
TEST(JpegFuzzRegressions, ScansOfALargePictureAreBoundedByTheirWork) {
  struct Case {
    const char* name;
    uint16_t width, height;
    int acScans;
    bool accepted;
  } cases[] = {
      {"small picture, many scans", 64, 48, 400, true},
      {"16.7 million pixels, 20 scans", 4096, 4096, 19, true},
      // 300 scans of 4096 x 4096: the work of 50 scans of 100 million pixels and a little more.
      {"16.7 million pixels, 300 scans", 4096, 4096, 299, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = FlatProgressiveGrey(c.width, c.height, c.acScans);
    const std::optional<Image24> image = ReadJpeg(file);
    ASSERT_EQ(image.has_value(), c.accepted);
    if (!image) continue;
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.height);
    EXPECT_EQ(image->PixelAt(c.width - 1, c.height - 1), 0xFF808080u);
  }
}

}  // namespace
}  // namespace tessora
