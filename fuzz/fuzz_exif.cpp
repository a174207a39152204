// The EXIF orientation reader of tessora-open: it walks the segments of a JPEG file and the
// directory of its EXIF block, following lengths and offsets taken from the file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_files.h"
#include "platform/exif.h"

using namespace tessora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int value = int(ReadJpegOrientation(std::span<const uint8_t>(data, size)));
  if (value < 1 || value > 8) fuzz::Broken("ReadJpegOrientation returned an unknown orientation");
  return 0;
}
