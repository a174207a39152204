/*
 * Decodes BMP bytes held in memory in two stages. ParseBmp reads and checks the headers, masks and
 * palette, and pins down the span of pixel data inside the file. DecodeIndexed (palettised,
 * including RLE) or DecodeDirect (16, 24 and 32 bits) then turns that span into pixels. ReadBmp
 * joins the stages and expands palette indices to 24-bit rows, BmpSize stops after parsing, and
 * ReadBmpIndexed keeps the indices. The decoders rely on the span ParseBmp has bounded, so parsing
 * always comes first.
 */
#include "platform/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "platform/picture_limits.h"

namespace tessora {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// The DIB header starts with its own size, and that size alone selects which of these layouts is
// read.
constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kCoreHeaderSize = 12;
constexpr uint64_t kInfoHeaderSize = 40;
constexpr uint64_t kV4HeaderSize = 108;
constexpr uint64_t kV5HeaderSize = 124;

uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// One colour channel of a bit-field pixel, scaled to 0..255 whatever the width of its mask.
class Channel {
 public:
  // shift_ is the position of the mask's lowest set bit, and max_ is the mask shifted down, the
  // largest value the field can hold. An empty mask gives max_ 0, so the channel reads as 0.
  explicit Channel(uint32_t mask)
      : mask_(mask),
        shift_(mask ? std::countr_zero(mask) : 0),
        max_(mask ? uint64_t(mask >> shift_) : 0) {}
  [[nodiscard]] uint8_t From(uint32_t pixel) const {
    if (max_ == 0) return 0;
    uint64_t v = (pixel & mask_) >> shift_;
    // Rounds to the nearest value. With mask 0x7C00 (shift 10, max 31), a field value of 16 gives
    // (16*255 + 15) / 31 = 132.
    return uint8_t((v * 255 + max_ / 2) / max_);
  }

 private:
  uint32_t mask_;
  int shift_;
  uint64_t max_;
};

// Everything the header says, checked against the file.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // always positive; topDown keeps the sign
  bool topDown = false;
  int32_t bpp = 0;
  uint32_t compression = kBiRgb;
  std::array<uint32_t, 3> masks{};  // red, green, blue
  std::vector<Pixel> palette;       // 2^bpp entries when bpp <= 8
  std::span<const uint8_t> pixels;  // the pixel data, known to lie inside the file
  uint64_t stride = 0;              // bytes per stored row, uncompressed only

  // Stored rows run bottom-up unless the height was negative.
  [[nodiscard]] int32_t ImageRow(int64_t storedRow) const {
    // With a height of 4 stored bottom-up, stored row 0 becomes image row 3.
    return topDown ? int32_t(storedRow) : int32_t(height - 1 - storedRow);
  }
};

// Only these pairings pass. For example, a 24-bit RLE8 file fails here before any pixel is
// touched.
bool DepthFits(uint32_t compression, int32_t bpp) {
  switch (compression) {
    case kBiRgb:
      return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    case kBiRle8:
      return bpp == 8;
    case kBiRle4:
      return bpp == 4;
    case kBiBitfields:
      return bpp == 16 || bpp == 32;
    default:
      return false;
  }
}

// All sizes in 64 bits: every field may hold anything.
std::optional<BmpLayout> ParseBmp(std::span<const uint8_t> f) {
  const uint64_t size = f.size();
  // The 14-byte file header plus the four bytes of the DIB header's size are the least needed to
  // read on.
  if (size < kFileHeaderSize + 4 || f[0] != 'B' || f[1] != 'M') return std::nullopt;
  const uint64_t pixelsAt = Le32(&f[10]);
  const uint64_t headerSize = Le32(&f[14]);
  // The whole DIB header must lie inside the file before any field is read through h.
  if (kFileHeaderSize + headerSize > size) return std::nullopt;
  const uint8_t* h = &f[kFileHeaderSize];

  BmpLayout l;
  int64_t width = 0, height = 0;
  uint32_t planes = 0;
  uint64_t entryBytes = 4, colorsUsed = 0, dataSize = 0;
  if (headerSize == kCoreHeaderSize) {
    // The core header holds unsigned 16-bit sizes, so its rows are always bottom-up.
    width = Le16(h + 4);
    height = Le16(h + 6);
    planes = Le16(h + 8);
    l.bpp = Le16(h + 10);
    entryBytes = 3;
    if (l.bpp == 16 || l.bpp == 32) return std::nullopt;  // not known to the core format
  } else if (headerSize == kInfoHeaderSize || headerSize == kV4HeaderSize ||
             headerSize == kV5HeaderSize) {
    // Sizes are signed 32-bit values held in 64 bits, so negating a height of INT32_MIN cannot
    // overflow.
    width = int32_t(Le32(h + 4));
    height = int32_t(Le32(h + 8));
    planes = Le16(h + 12);
    l.bpp = Le16(h + 14);
    l.compression = Le32(h + 16);
    dataSize = Le32(h + 20);
    colorsUsed = Le32(h + 32);
  } else {
    return std::nullopt;
  }
  if (planes != 1 || width < 1 || height == 0) return std::nullopt;
  l.topDown = height < 0;
  if (l.topDown) height = -height;
  // The size limit is checked here, before any buffer sized by width and height exists.
  if (!PictureSizeAllowed(width, height)) return std::nullopt;
  l.width = int32_t(width);
  l.height = int32_t(height);
  if (!DepthFits(l.compression, l.bpp)) return std::nullopt;

  uint64_t tableAt = kFileHeaderSize + headerSize;
  if (l.compression == kBiBitfields) {
    // A V4 or V5 header carries the masks right after its first 40 bytes. A 40-byte header has
    // them in the next 12 bytes of the file instead, which also moves the palette start.
    const uint8_t* m = h + kInfoHeaderSize;  // inside a V4/V5 header
    if (headerSize == kInfoHeaderSize) {
      if (tableAt + 12 > size) return std::nullopt;
      m = &f[tableAt];
      tableAt += 12;
    }
    l.masks = {Le32(m), Le32(m + 4), Le32(m + 8)};
    // A 16-bit pixel has no bits above 15, so mask bits there are cleared; otherwise they would
    // raise the channel's maximum without ever being set.
    if (l.bpp == 16)
      for (uint32_t& mask : l.masks)
        mask &= 0xFFFF;
  } else if (l.bpp == 16) {
    // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8.
    l.masks = {0x7C00, 0x03E0, 0x001F};
  } else if (l.bpp == 32) {
    l.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }

  if (l.bpp <= 8) {
    const uint64_t full = uint64_t(1) << l.bpp;
    // A count of 0 or one beyond 2^bpp means a full table. For example, 8 bits with colorsUsed 16
    // reads 16 entries (64 bytes at 4 bytes each) and leaves 240 entries black.
    const uint64_t count = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
    if (tableAt + count * entryBytes > size) return std::nullopt;
    // The palette always gets 2^bpp entries, so every index a decoder produces selects an entry.
    l.palette.assign(full, kBlack);
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* e = &f[tableAt + i * entryBytes];
      l.palette[i] = PixelFromBgr(e[0], e[1], e[2]);
    }
  }

  if (pixelsAt >= size) return std::nullopt;
  const uint64_t available = size - pixelsAt;
  if (l.compression == kBiRle8 || l.compression == kBiRle4) {
    // The stream's own size when the header gives one; it may not run past the file.
    if (dataSize > available) return std::nullopt;
    // When the header gives no stream size, the stream runs to the end of the file.
    l.pixels = f.subspan(pixelsAt, dataSize ? dataSize : available);
  } else {
    // Rows are padded to whole 4-byte words: 5 pixels at 1 bit take 4 bytes, and 3 pixels at 24
    // bits take 12.
    l.stride = (uint64_t(l.width) * uint64_t(l.bpp) + 31) / 32 * 4;
    const uint64_t needed = l.stride * uint64_t(l.height);
    if (needed > available) return std::nullopt;
    l.pixels = f.subspan(pixelsAt, needed);
  }
  return l;
}

// The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 is the high nibble of byte 0; at
// 1 bit, pixel 9 is bit 6 of byte 1.
void UnpackRow(const uint8_t* src, int32_t bpp, int32_t width, uint8_t* dst) {
  switch (bpp) {
    case 8:
      std::memcpy(dst, src, size_t(width));
      break;
    case 4:
      for (int32_t x = 0; x < width; ++x)
        dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
      break;
    default:  // 1
      for (int32_t x = 0; x < width; ++x)
        dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
      break;
  }
}

// Decodes an RLE8/RLE4 stream into indices (rows from the top, all 0 beforehand). False when
// the stream is cut off before it has reached every pixel.
bool DecodeRle(const BmpLayout& l, uint8_t* indices) {
  const bool rle4 = l.compression == kBiRle4;
  const uint8_t* data = l.pixels.data();
  const size_t n = l.pixels.size();
  const int64_t width = l.width, height = l.height;
  size_t pos = 0;
  int64_t x = 0, row = 0;  // 64 bits: runs and deltas may push far past the picture
  // Where the next pixel goes; pixels past the right edge are dropped.
  auto at = [&] { return indices + size_t(l.ImageRow(row)) * size_t(width) + size_t(x); };
  // Limits a run to what is left of the row. With x 6, width 8 and a count of 5, only 2 pixels are
  // written, yet x still advances by all 5.
  auto inRow = [&](int64_t count) { return x < width ? std::min(count, width - x) : 0; };

  while (row < height) {
    // A stream that ends without an end-of-bitmap mark still succeeds if it has filled the last
    // row; otherwise some pixels were never reached and the file fails.
    if (n - pos < 2) return row == height - 1 && x >= width;
    const uint8_t first = data[pos], second = data[pos + 1];
    pos += 2;
    if (first > 0) {
      const int64_t count = inRow(first);
      for (int64_t i = 0; i < count; ++i)
        at()[i] = rle4 ? ((i & 1) ? (second & 0x0F) : (second >> 4)) : second;
      x += first;
      continue;
    }
    switch (second) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap; the rest keeps index 0
        return true;
      case 2:  // delta: right and on by the next two bytes
        if (n - pos < 2) return false;
        x += data[pos];
        // A delta that moves row past the last row simply ends the loop, which counts as success.
        row += data[pos + 1];
        pos += 2;
        break;
      default: {  // absolute run, padded to a 16-bit boundary
        // Data bytes are the count for RLE8 and half the count, rounded up, for RLE4. An RLE4 run
        // of 5 takes 3 bytes, and with padding pos advances 4.
        const size_t bytes = rle4 ? (size_t(second) + 1) / 2 : second;
        if (n - pos < bytes) return false;
        const int64_t count = inRow(second);
        for (int64_t i = 0; i < count; ++i)
          at()[i] = rle4 ? ((i & 1) ? (data[pos + size_t(i / 2)] & 0x0F)
                                    : (data[pos + size_t(i / 2)] >> 4))
                         : data[pos + size_t(i)];
        x += second;
        // pos is capped at n, so a stream whose final padding byte is missing leaves n - pos at 0
        // rather than wrapping the unsigned subtraction.
        pos = std::min(n, pos + ((bytes + 1) & ~size_t(1)));
        break;
      }
    }
  }
  return true;
}

std::optional<IndexedBitmap> DecodeIndexed(const BmpLayout& l) {
  IndexedBitmap out;
  out.Width = l.width;
  out.Height = l.height;
  out.BitsPerPixel = l.bpp;
  out.Palette = l.palette;
  // Indices start at zero, which is the index that pixels skipped by RLE keep.
  out.Indices.assign(size_t(l.width) * size_t(l.height), 0);
  if (l.compression == kBiRle8 || l.compression == kBiRle4) {
    if (!DecodeRle(l, out.Indices.data())) return std::nullopt;
    return out;
  }
  for (int32_t r = 0; r < l.height; ++r)
    UnpackRow(l.pixels.data() + size_t(r) * l.stride, l.bpp, l.width,
              out.Indices.data() + size_t(l.ImageRow(r)) * size_t(l.width));
  return out;
}

Image24 DecodeDirect(const BmpLayout& l) {
  Image24 img(l.width, l.height);
  const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
  // Plain 32-bit pixels already hold blue, green and red in their first three bytes, so these are
  // copied and the fourth byte is dropped. 32-bit pixels with bit fields go through the channels
  // instead.
  const bool plain32 = l.bpp == 32 && l.compression == kBiRgb;
  for (int32_t r = 0; r < l.height; ++r) {
    const uint8_t* src = l.pixels.data() + size_t(r) * l.stride;
    uint8_t* dst = img.Row(l.ImageRow(r));
    if (l.bpp == 24) {
      // 24-bit rows are stored blue, green, red, the same order the channel path writes, so they
      // are copied as they are.
      std::memcpy(dst, src, size_t(l.width) * 3);
      continue;
    }
    for (int32_t x = 0; x < l.width; ++x, dst += 3) {
      if (plain32) {
        std::memcpy(dst, src + size_t(x) * 4, 3);
        continue;
      }
      const uint32_t p = l.bpp == 16 ? Le16(src + size_t(x) * 2) : Le32(src + size_t(x) * 4);
      dst[0] = blue.From(p);
      dst[1] = green.From(p);
      dst[2] = red.From(p);
    }
  }
  return img;
}

}  // namespace

// Pixel keeps blue in its low byte, then green, then red, which gives the byte order written
// below.
std::optional<Image24> ReadBmp(std::span<const uint8_t> file) {
  try {
    std::optional<BmpLayout> l = ParseBmp(file);
    if (!l) return std::nullopt;
    if (l->bpp > 8) return DecodeDirect(*l);
    std::optional<IndexedBitmap> indexed = DecodeIndexed(*l);
    if (!indexed) return std::nullopt;
    Image24 img(l->width, l->height);
    const uint8_t* index = indexed->Indices.data();
    for (int32_t y = 0; y < img.Height(); ++y) {
      uint8_t* dst = img.Row(y);
      for (int32_t x = 0; x < img.Width(); ++x, dst += 3) {
        const Pixel p = indexed->Palette[*index++];
        dst[0] = uint8_t(p);
        dst[1] = uint8_t(p >> 8);
        dst[2] = uint8_t(p >> 16);
      }
    }
    return img;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::pair<int32_t, int32_t>> BmpSize(std::span<const uint8_t> file) {
  const std::optional<BmpLayout> layout = ParseBmp(file);
  if (!layout) return std::nullopt;
  return std::pair{layout->width, layout->height};
}

std::optional<IndexedBitmap> ReadBmpIndexed(std::span<const uint8_t> file) {
  try {
    std::optional<BmpLayout> l = ParseBmp(file);
    // Direct-colour files are refused because they have no indices to keep.
    if (!l || l->bpp > 8) return std::nullopt;
    return DecodeIndexed(*l);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

MonoBitmap ToMonoBitmap(const IndexedBitmap& bitmap) {
  MonoBitmap mono(bitmap.Width, bitmap.Height, false);
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x) {
      const uint8_t index = bitmap.IndexAt(x, y);
      if (index >= bitmap.Palette.size()) continue;
      const Pixel p = bitmap.Palette[index];
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Brightness uses weights of 0.299, 0.587 and 0.114 scaled by 1000, against a threshold of
      // 128. White (255) gives 255000 and becomes bit 1; grey 127 gives 127000 and stays 0.
      if (r * 299 + g * 587 + b * 114 >= 128 * 1000) mono.Set(x, y, true);
    }
  return mono;
}

}  // namespace tessora
