/*
 * Reads a picture file's bytes, up to kMaxPictureFileBytes, and hands them to the BMP or JPEG
 * decoder, either for the whole picture or for its size alone. FromFile reads the file and turns
 * an unreadable file into nothing.
 */
#include "platform/picture_file.h"

#include <new>
#include <span>
#include <vector>

#include "platform/bmp_reader.h"
#include "platform/jpeg_reader.h"
#include "platform/picture_limits.h"
#include "platform/system.h"

namespace tessora {

namespace {

// read of the file's bytes; nothing when the file can not be read or is too large.
template <typename Read>
auto FromFile(const std::string& path, Read read) -> decltype(read(std::vector<uint8_t>())) {
  // An allocation failure, whether in reading or in decoding, also gives nothing.
  try {
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    return read(*bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<Image24> LoadPictureFile(const std::string& path, bool asBmp) {
  return FromFile(path, [asBmp](std::span<const uint8_t> bytes) {
    // The span views bytes that FromFile owns and that live only for this call.
    return asBmp ? ReadBmp(bytes) : ReadJpeg(bytes);
  });
}

std::optional<std::pair<int32_t, int32_t>> PictureFileSize(const std::string& path, bool asBmp) {
  return FromFile(path, [asBmp](std::span<const uint8_t> bytes) {
    return asBmp ? BmpSize(bytes) : JpegSize(bytes);
  });
}

}  // namespace tessora
