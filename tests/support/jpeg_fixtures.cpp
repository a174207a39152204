/*
 * Encodes test JPEGs in memory with libjpeg and finds marker segments in the result. Each Encode
 * function passes Compress two lambdas: one sets the components, colour space and quality, and the
 * other hands out rows by index. Compress owns the compressor, the memory destination and the
 * error handling around both. FindJpegSegment only walks the finished bytes and needs no libjpeg.
 */
#include "support/jpeg_fixtures.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace tessora::test {
namespace {

// Installed as error_exit, so a libjpeg failure unwinds into Compress as an exception instead of
// reaching the library's default handler, which ends the process.
[[noreturn]] void ThrowOnError(j_common_ptr) {
  throw std::runtime_error("libjpeg encoder failed");
}

// Runs an encoder set up by setUp, feeding rows from rowAt(y).
std::vector<uint8_t> Compress(int32_t width, int32_t height,
                              const std::function<void(jpeg_compress_struct&)>& setUp,
                              const std::function<const uint8_t*(int32_t)>& rowAt) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  err.error_exit = ThrowOnError;
  // jpeg_mem_dest sets out and outSize. out is freed with std::free on both the success path and
  // the exception path.
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  std::vector<uint8_t> result;
  try {
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    setUp(c);
    jpeg_start_compress(&c, TRUE);
    // next_scanline counts the rows written so far, and each call writes one row, so rowAt sees y
    // = 0, 1, 2 … in order, top to bottom.
    while (c.next_scanline < c.image_height) {
      // JSAMPROW is a non-const pointer, hence the cast.
      JSAMPROW row = const_cast<uint8_t*>(rowAt(int32_t(c.next_scanline)));
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // Copied into the vector before the buffer is freed below.
    result.assign(out, out + outSize);
  } catch (...) {
    // Destroying before rethrowing means a failed encode leaves neither a compressor nor a buffer
    // behind.
    jpeg_destroy_compress(&c);
    std::free(out);
    throw;
  }
  jpeg_destroy_compress(&c);
  std::free(out);
  return result;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Image24& picture, JpegKind kind, int quality) {
  return Compress(
      picture.Width(), picture.Height(),
      [&](jpeg_compress_struct& c) {
        c.input_components = 3;
        // Image24 rows are three bytes per pixel in blue, green, red order; EncodeBmp24 copies
        // them into a BMP unchanged.
        c.in_color_space = JCS_EXT_BGR;
        // jpeg_set_defaults reads in_color_space and input_components, so both must be set before
        // it.
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, quality, TRUE);
        // The rows still go in as BGR; the encoder converts them to grey itself.
        if (kind == JpegKind::Greyscale) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
        if (kind == JpegKind::Progressive) jpeg_simple_progression(&c);
      },
      [&](int32_t y) { return picture.Row(y); });
}

std::vector<uint8_t> EncodeCmykJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& cmyk,
                                    bool ycck, bool adobeMarker, int quality) {
  // Four bytes per pixel, so a 3 by 2 picture needs exactly 24 bytes.
  if (cmyk.size() != size_t(width) * size_t(height) * 4)
    throw std::invalid_argument("CMYK data of the wrong size");
  return Compress(
      width, height,
      [&](jpeg_compress_struct& c) {
        c.input_components = 4;
        c.in_color_space = JCS_CMYK;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, quality, TRUE);
        // The input is CMYK in every case; only the colour space stored in the file changes.
        jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
        c.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
      },
      [&](int32_t y) { return cmyk.data() + size_t(y) * size_t(width) * 4; });
}

std::vector<uint8_t> EncodeFlatGreyJpeg(int32_t width, int32_t height, uint8_t value) {
  // One row is reused for every y, so memory stays at width bytes whatever the height.
  std::vector<uint8_t> row(size_t(width), value);
  return Compress(
      width, height,
      [&](jpeg_compress_struct& c) {
        c.input_components = 1;
        c.in_color_space = JCS_GRAYSCALE;
        jpeg_set_defaults(&c);
      },
      [&](int32_t) { return row.data(); });
}

int64_t FindJpegSegment(const std::vector<uint8_t>& jpeg, uint8_t code) {
  // Each segment is FF, a code byte, then a big-endian length that counts itself but not the
  // marker. An APP0 at offset 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
  size_t pos = 2;  // after SOI
  // Stops at a byte other than FF, or when fewer than four bytes remain for a marker and its
  // length.
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
    const uint8_t marker = jpeg[pos + 1];
    if (marker == code) return int64_t(pos);
    if (marker == 0xDA) break;  // entropy-coded data follow
    pos += 2 + (size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3]);
  }
  return -1;
}

}  // namespace tessora::test
