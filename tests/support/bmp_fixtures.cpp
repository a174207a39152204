/*
 * Builds BMP files for tests from a palettised picture. It also turns hex-digit text into such
 * pictures and back, and patches or reads little-endian fields in finished bytes. EncodeBmp turns
 * the picture's indices into pixel data: RLE streams via EncodeRleRow, or padded rows of packed
 * indices or direct colours via Place. It then hands that data and the palette to MakeBmpFile.
 * MakeBmpFile writes the 14-byte file header, the chosen info header, any separate mask block and
 * the palette, checks that these end where it said the pixels begin, and appends the pixel data.
 */
#include "support/bmp_fixtures.h"

#include <bit>
#include <stdexcept>

namespace tessora::test {

// Looks up each pixel's palette colour by its row-major index; at() throws std::out_of_range when
// indices is shorter than width × height or an index lies past the palette.
Image24 IndexedPicture::ToImage() const {
  Image24 img(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      img.SetPixel(x, y, palette.at(indices.at(size_t(y) * size_t(width) + size_t(x))));
  return img;
}

// The first row fixes the width and every later row must match it. Each character is parsed as one
// hex digit, so a non-hex character makes std::stoi throw std::invalid_argument. An empty row list
// gives a 0 × 0 picture.
IndexedPicture PictureFromText(std::initializer_list<const char*> rows,
                               std::vector<Pixel> palette) {
  IndexedPicture p;
  p.palette = std::move(palette);
  for (const char* row : rows) {
    std::string r(row);
    if (p.height == 0) p.width = int32_t(r.size());
    if (int32_t(r.size()) != p.width) throw std::invalid_argument("rows differ in length");
    for (char c : r)
      p.indices.push_back(uint8_t(std::stoi(std::string(1, c), nullptr, 16)));
    ++p.height;
  }
  return p;
}

// Values of 16 or more, which one hex digit cannot show, come out as '+', so the text round-trips
// through PictureFromText only for indices below 16. Every row, the last included, ends in a
// newline.
std::string IndicesToText(int32_t width, int32_t height, const std::vector<uint8_t>& indices) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t v = indices.at(size_t(y) * size_t(width) + size_t(x));
      s += v < 16 ? kDigits[v] : '+';
    }
    s += '\n';
  }
  return s;
}

// Overwrites bytes already present, low byte first; at() throws std::out_of_range instead of
// growing the vector, so these patch a finished file rather than build one.
void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  bytes.at(at) = uint8_t(value);
  bytes.at(at + 1) = uint8_t(value >> 8);
}

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  PutLe16(bytes, at, value);
  PutLe16(bytes, at + 2, value >> 16);
}

// Reads four bytes at at as a little-endian value, the counterpart of PutLe32.
uint32_t GetLe32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 |
         uint32_t(bytes.at(at + 2)) << 16 | uint32_t(bytes.at(at + 3)) << 24;
}

namespace {

void Append16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Append32(std::vector<uint8_t>& b, uint32_t v) {
  Append16(b, v);
  Append16(b, v >> 16);
}

// Sizes include each header's own size field; the V4 and V5 values must match the bytes
// MakeBmpFile appends for them, or its final size check throws.
uint32_t HeaderSize(BmpHeader h) {
  switch (h) {
    case BmpHeader::Core:
      return 12;
    case BmpHeader::Info:
      return 40;
    case BmpHeader::V4:
      return 108;
    case BmpHeader::V5:
      return 124;
  }
  return 0;
}

// Channel value c (0..255) placed into mask, rounded to the mask's width.
uint32_t Place(uint32_t c, uint32_t mask) {
  // Worked: c = 200 into mask 0x7C00 gives shift 10 and max 31, so (200 × 31 + 127) / 255 = 24 and
  // the result is 24 << 10 = 0x6000. An empty mask takes no bits.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  uint64_t max = mask >> shift;
  return uint32_t((uint64_t(c) * max + 127) / 255) << shift;
}

// One row of indices run-length encoded (without the end of line).
void EncodeRleRow(const uint8_t* row, int32_t width, bool rle4, std::vector<uint8_t>& out) {
  // Length of the run of equal indices starting at i, capped at 255 because the count must fit in
  // one byte.
  auto runAt = [&](int32_t i) {
    int32_t n = 1;
    while (i + n < width && n < 255 && row[i + n] == row[i])
      ++n;
    return n;
  };
  int32_t i = 0;
  while (i < width) {
    int32_t run = runAt(i);
    // Three or more equal pixels become an encoded run of count then index; RLE4 puts the index in
    // both nibbles so every pixel of the run gets it.
    if (run >= 3) {
      out.push_back(uint8_t(run));
      out.push_back(rle4 ? uint8_t(row[i] << 4 | row[i]) : row[i]);
      i += run;
      continue;
    }
    int32_t literal = 0;
    // Gathers pixels until a run of three or more begins, so the next loop round encodes that run.
    while (i + literal < width && literal < 255 && runAt(i + literal) < 3)
      ++literal;
    if (literal < 3) {  // too short for an absolute run: single-pixel runs
      for (int32_t k = 0; k < literal; ++k) {
        // With RLE4 only the high nibble matters, since a count of 1 draws one pixel.
        out.push_back(1);
        out.push_back(rle4 ? uint8_t(row[i + k] << 4) : row[i + k]);
      }
    } else {
      // Absolute run: a zero escape, then the pixel count; counts 0 to 2 after the escape mean end
      // of line, end of bitmap and delta, so shorter literals cannot use this form.
      out.push_back(0);
      out.push_back(uint8_t(literal));
      size_t start = out.size();
      if (rle4) {
        // Two pixels per byte, high nibble first; an odd count leaves the last low nibble zero.
        for (int32_t k = 0; k < literal; k += 2)
          out.push_back(uint8_t(row[i + k] << 4 | (k + 1 < literal ? row[i + k + 1] : 0)));
      } else {
        out.insert(out.end(), row + i, row + i + literal);
      }
      // Absolute data must end on a 16-bit boundary, so an odd byte count gets one zero pad; five
      // RLE8 pixels take six bytes.
      if ((out.size() - start) & 1) out.push_back(0);
    }
    i += literal;
  }
}

}  // namespace

std::vector<uint8_t> MakeBmpFile(const BmpOptions& options, int32_t width, int32_t height,
                                 const std::vector<Pixel>& palette,
                                 const std::vector<uint8_t>& pixelData) {
  const uint32_t headerSize = HeaderSize(options.header);
  const bool core = options.header == BmpHeader::Core;
  std::vector<Pixel> pal = palette;
  // A core header always carries 2^bpp entries, so a short palette is padded with black and a long
  // one cut; 1 bpp keeps exactly 2.
  if (core && options.bitsPerPixel <= 8) pal.resize(size_t(1) << options.bitsPerPixel, kBlack);
  // Only the 40-byte header needs the three masks after it; V4 and V5 hold them inside the header.
  const bool maskBlock = options.header == BmpHeader::Info && options.compression == kBmpBitfields;
  // Worked: an info header at 8 bpp with 256 colours puts pixels at 14 + 40 + 256 × 4 = 1078; a 1
  // bpp core file at 14 + 12 + 2 × 3 = 32.
  const uint32_t pixelsAt =
      14 + headerSize + (maskBlock ? 12 : 0) + uint32_t(pal.size()) * (core ? 3 : 4);

  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  Append32(b, pixelsAt + uint32_t(pixelData.size()));
  Append32(b, 0);
  Append32(b, pixelsAt);
  Append32(b, headerSize);
  // The core header stores width and height in 16 bits and has no negative-height form, so topDown
  // has no effect here.
  if (core) {
    Append16(b, uint32_t(width));
    Append16(b, uint32_t(height));
    Append16(b, 1);
    Append16(b, options.bitsPerPixel);
  } else {
    Append32(b, uint32_t(width));
    Append32(b, uint32_t(options.topDown ? -height : height));
    Append16(b, 1);
    Append16(b, options.bitsPerPixel);
    Append32(b, options.compression);
    Append32(b, uint32_t(pixelData.size()));
    Append32(b, 2835);  // 72 dpi
    Append32(b, 2835);
    // Colours-used is 0 when the palette has exactly 2^bpp entries and the entry count otherwise;
    // direct-colour files without a palette also get 0.
    const bool fullPalette =
        options.bitsPerPixel <= 8 && pal.size() == (size_t(1) << options.bitsPerPixel);
    Append32(b, fullPalette ? 0 : uint32_t(pal.size()));
    Append32(b, 0);
    // V4 adds masks, alpha mask, colour space, end points and gamma: 40 + 12 + 4 + 4 + 48 = 108
    // bytes; V5 adds 16 more for 124.
    if (options.header != BmpHeader::Info) {
      for (uint32_t m : options.masks)
        Append32(b, m);
      Append32(b, 0);                   // alpha mask
      Append32(b, 0x73524742);          // 'sRGB'
      b.resize(b.size() + 36 + 12, 0);  // end points and gamma, unused with sRGB
      if (options.header == BmpHeader::V5) {
        Append32(b, 4);  // rendering intent
        Append32(b, 0);  // profile offset, size, reserved
        Append32(b, 0);
        Append32(b, 0);
      }
    }
  }
  if (maskBlock)
    for (uint32_t m : options.masks)
      Append32(b, m);
  // Entries go blue, green, red, with a fourth zero byte except in core files.
  for (Pixel p : pal) {
    b.push_back(uint8_t(p));
    b.push_back(uint8_t(p >> 8));
    b.push_back(uint8_t(p >> 16));
    if (!core) b.push_back(0);
  }
  if (b.size() != pixelsAt) throw std::logic_error("BMP header size mismatch");
  b.insert(b.end(), pixelData.begin(), pixelData.end());
  return b;
}

// Rows are stored bottom-up unless options.topDown; without it, stored row r = 0 is picture row h
// - 1.
std::vector<uint8_t> EncodeBmp(const IndexedPicture& picture, const BmpOptions& options) {
  const int32_t w = picture.width, h = picture.height, bpp = options.bitsPerPixel;
  auto index = [&](int32_t x, int32_t y) { return picture.indices.at(size_t(y) * w + x); };
  // The picture row stored at position r.
  auto rowAt = [&](int32_t r) { return options.topDown ? r : h - 1 - r; };

  std::vector<uint8_t> data;
  // Each row ends with the pair 0,0 and the stream with 0,1.
  if (options.compression == kBmpRle8 || options.compression == kBmpRle4) {
    for (int32_t r = 0; r < h; ++r) {
      EncodeRleRow(&picture.indices.at(size_t(rowAt(r)) * w), w, options.compression == kBmpRle4,
                   data);
      data.push_back(0);
      data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
  } else {
    // Rows are padded to a multiple of 4 bytes: w = 5 at 24 bpp needs 15 bytes and gets 16; at 4
    // bpp, (20 + 31) / 32 × 4 = 4.
    const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
    std::array<uint32_t, 3> masks = options.masks;
    // Without bit fields, 16 bpp uses five bits per channel and 32 bpp eight; the caller's masks
    // apply only with kBmpBitfields.
    if (options.compression != kBmpBitfields) {
      if (bpp == 16) masks = {0x7C00, 0x03E0, 0x001F};
      if (bpp == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
    for (int32_t r = 0; r < h; ++r) {
      std::vector<uint8_t> row(stride, 0);
      const int32_t y = rowAt(r);
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t i = index(x, y);
        const Pixel c = picture.palette.at(i);
        const uint32_t red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        switch (bpp) {
          case 1:
            // Only the low bit of the index is written, the leftmost pixel in the most significant
            // bit.
            row[size_t(x) / 8] |= uint8_t((i & 1) << (7 - x % 8));
            break;
          case 4:
            // Even x goes in the high nibble, odd x in the low one.
            row[size_t(x) / 2] |= uint8_t((i & 15) << (x % 2 ? 0 : 4));
            break;
          case 8:
            row[size_t(x)] = i;
            break;
          case 24:
            row[size_t(x) * 3] = uint8_t(blue);
            row[size_t(x) * 3 + 1] = uint8_t(green);
            row[size_t(x) * 3 + 2] = uint8_t(red);
            break;
          default: {  // 16, 32
            // The packed value is written low byte first, bpp / 8 bytes of it.
            uint32_t v = Place(red, masks[0]) | Place(green, masks[1]) | Place(blue, masks[2]);
            if (bpp == 32 && options.compression != kBmpBitfields) v |= 0xA5000000;  // unused byte
            for (int k = 0; k < bpp / 8; ++k)
              row[size_t(x) * size_t(bpp / 8) + size_t(k)] = uint8_t(v >> (8 * k));
          }
        }
      }
      data.insert(data.end(), row.begin(), row.end());
    }
  }

  std::vector<Pixel> palette;
  // Only indexed formats get a palette; paletteEntries ≥ 0 pads with black or cuts to that count.
  if (bpp <= 8) {
    palette = picture.palette;
    if (options.paletteEntries >= 0) palette.resize(size_t(options.paletteEntries), kBlack);
  }
  return MakeBmpFile(options, w, h, palette, data);
}

}  // namespace tessora::test
