/*
 * Encodes a 24-bit picture into an in-memory JPEG with libjpeg. Fatal libjpeg errors become a C++
 * exception, so the compressor is torn down and nothing is returned, instead of libjpeg's default
 * exit.
 */
#include "open/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <new>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace tessora {
namespace {

struct EncodeFailure {};

// libjpeg expects error_exit never to return; the throw unwinds to WriteJpeg's catch.
[[noreturn]] void FailEncoding(j_common_ptr) {
  throw EncodeFailure{};
}
// Drops libjpeg's warning and error text.
void Quiet(j_common_ptr) {}

}  // namespace

std::optional<std::vector<uint8_t>> WriteJpeg(const Image24& picture, int quality) {
  if (picture.IsEmpty()) return std::nullopt;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  err.error_exit = FailEncoding;
  err.output_message = Quiet;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::optional<std::vector<uint8_t>> result;
  // Runs on every way out, after success as well as after a caught failure.
  struct Destroy {
    jpeg_compress_struct* c;
    ~Destroy() { jpeg_destroy_compress(c); }
  } destroy{&c};
  try {
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(picture.Width());
    c.image_height = JDIMENSION(picture.Height());
    c.input_components = 3;
    // Each row's three bytes are taken as blue, green, red, so rows go in without reordering.
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      // libjpeg's row type is non-const, although compression only reads the rows.
      JSAMPROW row = const_cast<uint8_t*>(picture.Row(int32_t(c.next_scanline)));
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The bytes are copied only after finish_compress, so a partial encoding is never returned.
    result.emplace(buffer, buffer + size);
  } catch (const EncodeFailure&) {
  } catch (const std::bad_alloc&) {
  }
  // libjpeg keeps the current buffer in `buffer` as it grows it; it is ours to free.
  std::free(buffer);
  return result;
}

}  // namespace tessora
