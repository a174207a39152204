// The BMP reader, as used for pictures (ReadBmp) and for the edge masks (ReadBmpIndexed).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fuzz_files.h"
#include "platform/bmp_reader.h"
#include "platform/picture_limits.h"

using namespace tessora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  std::optional<Image24> image = ReadBmp(file);
  if (image && !PictureSizeAllowed(image->Width(), image->Height()))
    fuzz::Broken("ReadBmp returned a picture beyond the limits");

  std::optional<IndexedBitmap> indexed = ReadBmpIndexed(file);
  if (!indexed) return 0;
  if (!image) fuzz::Broken("ReadBmpIndexed read a file that ReadBmp refused");
  if (indexed->Width != image->Width() || indexed->Height != image->Height())
    fuzz::Broken("the two readers disagree on the size");
  if (indexed->Palette.size() != (size_t(1) << indexed->BitsPerPixel) ||
      indexed->Indices.size() != size_t(indexed->Width) * size_t(indexed->Height))
    fuzz::Broken("an indexed bitmap of the wrong shape");
  // Every pixel of the colour picture is the palette entry of its index (checked on small
  // pictures only, so that the check does not make a large one time out).
  if (indexed->Indices.size() > (size_t(1) << 20)) return 0;
  for (int32_t y = 0; y < indexed->Height; ++y)
    for (int32_t x = 0; x < indexed->Width; ++x)
      if (image->PixelAt(x, y) != (indexed->Palette[indexed->IndexAt(x, y)] | 0xFF000000u))
        fuzz::Broken("the two readers disagree on a pixel");
  // The edge masks go through this: it must accept any bitmap the reader returns.
  const MonoBitmap mono = ToMonoBitmap(*indexed);
  (void)mono;
  return 0;
}
