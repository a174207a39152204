// A small BMP writer for tests: makes every kind of BMP file from one palettised picture, and
// wraps hand-written pixel data (RLE streams, raw bit-field pixels) in a file.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/image24.h"

namespace tessora::test {

inline constexpr uint32_t kBmpRgb = 0;
inline constexpr uint32_t kBmpRle8 = 1;
inline constexpr uint32_t kBmpRle4 = 2;
inline constexpr uint32_t kBmpBitfields = 3;

// Byte offsets in a file with a 40-byte (or larger) info header.
inline constexpr size_t kBmpPixelsAtField = 10;
inline constexpr size_t kBmpHeaderSizeField = 14;
inline constexpr size_t kBmpWidthField = 18;
inline constexpr size_t kBmpHeightField = 22;
inline constexpr size_t kBmpPlanesField = 26;
inline constexpr size_t kBmpBitsField = 28;
inline constexpr size_t kBmpCompressionField = 30;
inline constexpr size_t kBmpDataSizeField = 34;
inline constexpr size_t kBmpColorsUsedField = 46;
// The same for the 12-byte core header.
inline constexpr size_t kBmpCoreBitsField = 24;

// A picture given as palette indices, rows from the top.
struct IndexedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> indices;
  std::vector<Pixel> palette;

  [[nodiscard]] Image24 ToImage() const;
};

// Rows of hex digits, one index each ("0f3"), all rows the same length.
IndexedPicture PictureFromText(std::initializer_list<const char*> rows, std::vector<Pixel> palette);
// Indices as rows of hex digits, the inverse of PictureFromText.
std::string IndicesToText(int32_t width, int32_t height, const std::vector<uint8_t>& indices);

enum class BmpHeader { Core, Info, V4, V5 };

struct BmpOptions {
  BmpHeader header = BmpHeader::Info;
  uint16_t bitsPerPixel = 24;
  uint32_t compression = kBmpRgb;
  bool topDown = false;
  std::array<uint32_t, 3> masks{};  // red, green, blue; written for bit fields
  // Palette entries written for <= 8 bits (padded with black or cut); -1: the picture's own.
  // A core header always gets all 2^bpp.
  int32_t paletteEntries = -1;
};

// The picture encoded as options say. Direct-colour pixels take their colour from the palette
// (for bit fields: each channel rounded to its mask's width). RLE uses encoded runs for three or
// more equal pixels and absolute runs for the rest, every row closed by an end of line and the
// whole by an end of bitmap.
std::vector<uint8_t> EncodeBmp(const IndexedPicture& picture, const BmpOptions& options);

// A file with the headers of options, the palette as given (a core header pads it to 2^bpp) and
// pixelData as the pixel data. topDown writes the height negated (not for a core header).
std::vector<uint8_t> MakeBmpFile(const BmpOptions& options, int32_t width, int32_t height,
                                 const std::vector<Pixel>& palette,
                                 const std::vector<uint8_t>& pixelData);

void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
uint32_t GetLe32(const std::vector<uint8_t>& bytes, size_t at);

}  // namespace tessora::test
