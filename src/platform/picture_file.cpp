#include "platform/picture_file.h"

#include <new>

#include "platform/bmp_reader.h"
#include "platform/jpeg_reader.h"
#include "platform/picture_limits.h"
#include "platform/system.h"

namespace tessora {

std::optional<Image24> LoadPictureFile(const std::string& path, bool asBmp) {
  try {
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    return asBmp ? ReadBmp(*bytes) : ReadJpeg(*bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::pair<int32_t, int32_t>> PictureFileSize(const std::string& path, bool asBmp) {
  try {
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    return asBmp ? BmpSize(*bytes) : JpegSize(*bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace tessora
