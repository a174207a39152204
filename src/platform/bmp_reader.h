// Our own reader of Windows bitmap (BMP) files.
//
// Accepted: the core (12-byte), info (40), V4 (108) and V5 (124) headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel; uncompressed, RLE8, RLE4 and bit-field pixels (16 and 32 bits, any masks,
// taken from a V4/V5 header or from the 12 bytes after a 40-byte header); bottom-up and top-down
// rows; palettes shorter than 2^bpp entries (missing entries count as black).
//
// Everything else fails cleanly: unknown header sizes or compressions, bit depths outside the
// list, planes other than 1, a width below 1, a height of 0, sizes beyond the picture limits
// (checked before anything is allocated), and headers, palettes or pixel data that run past the
// end of the file. The file header's total-size field is not checked: writers often get it
// wrong, and the pixel data are bounded on their own.
//
// RLE pixels that the stream never sets (skipped by a delta or an end of line, or left after an
// early end of bitmap) get palette index 0. A stream that runs out of bytes in the middle of a
// command, or before every pixel of the picture has been reached, is a damaged file and fails;
// one that covers every pixel but lacks the final end-of-bitmap mark is accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/image24.h"
#include "platform/mono_bitmap.h"

namespace tessora {

// A palettised picture with its palette indices kept.
struct IndexedBitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerPixel = 0;      // 1, 4 or 8
  std::vector<uint8_t> Indices;  // one per pixel, rows from the top
  std::vector<Pixel> Palette;    // exactly 2^BitsPerPixel entries, so every index is valid

  [[nodiscard]] uint8_t IndexAt(int32_t x, int32_t y) const {
    return Indices[size_t(y) * size_t(Width) + size_t(x)];
  }
};

// Decodes any accepted BMP to 24-bit pixels; nothing for a file that is damaged, oversized or
// of a kind not accepted.
std::optional<Image24> ReadBmp(std::span<const uint8_t> file);

// The width and height of the picture an accepted BMP decodes to, from its headers alone; nothing
// for everything ReadBmp refuses before decoding the pixels.
std::optional<std::pair<int32_t, int32_t>> BmpSize(std::span<const uint8_t> file);

// Decodes a palettised BMP (1, 4 or 8 bits per pixel, uncompressed or RLE) keeping the palette
// indices; nothing for direct-colour files and for everything ReadBmp refuses.
std::optional<IndexedBitmap> ReadBmpIndexed(std::span<const uint8_t> file);

// The monochrome bitmap of an indexed one: a pixel is white (bit 1) when its palette colour is
// nearer to white than to black by brightness, else black (bit 0). With the usual black-and-white
// palette of a 1-bit file this is index 0 -> bit 0, index 1 -> bit 1; a file saved with the two
// colours the other way round still looks the same.
MonoBitmap ToMonoBitmap(const IndexedBitmap& bitmap);

}  // namespace tessora
