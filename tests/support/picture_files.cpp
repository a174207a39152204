/*
 * Makes test pictures in memory and writes them as uncompressed 24-bit BMP files. Rows are copied
 * straight from Image24, and the file is written through WriteFileBytes.
 */
#include "support/picture_files.h"

#include <cstring>

#include "platform/system.h"

namespace tessora::test {

Image24 GradientPicture(int32_t width, int32_t height) {
  Image24 img(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      img.SetPixel(
          x, y, PixelFromBgr(uint8_t(x * 7 + y), uint8_t(y * 5 + (x >> 3)), uint8_t((x ^ y) * 3)));
  return img;
}

std::vector<uint8_t> EncodeBmp24(const Image24& picture) {
  const uint32_t w = uint32_t(picture.Width()), h = uint32_t(picture.Height());
  // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and is stored in 16.
  const uint32_t stride = (w * 3 + 3) & ~3u;
  // 54 header bytes, a 14-byte file header and a 40-byte info header. The vector starts zeroed, so
  // the row padding and the unset header fields stay 0.
  std::vector<uint8_t> out(54 + size_t(stride) * h, 0);
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, uint32_t(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  // A positive height marks the rows as stored bottom-up.
  put32(22, h);
  out[26] = 1;
  out[28] = 24;
  put32(34, stride * h);
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(&out[54 + size_t(h - 1 - y) * stride], picture.Row(int32_t(y)), size_t(w) * 3);
  return out;
}

void WriteBmp24(const std::string& path, const Image24& picture) {
  std::vector<uint8_t> bytes = EncodeBmp24(picture);
  WriteFileBytes(path, bytes.data(), bytes.size());
}

}  // namespace tessora::test
