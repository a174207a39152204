// The JPEG reader.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fuzz_files.h"
#include "platform/jpeg_reader.h"
#include "platform/picture_limits.h"

using namespace tessora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<Image24> image = ReadJpeg(std::span<const uint8_t>(data, size));
  // Any picture that ReadJpeg accepts from arbitrary bytes must fit PictureSizeAllowed. A refusal
  // passes, and a broken promise aborts the fuzz run.
  if (image && !PictureSizeAllowed(image->Width(), image->Height()))
    fuzz::Broken("ReadJpeg returned a picture beyond the limits");
  return 0;
}
