// Reading a picture file for a new game.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/image24.h"

namespace tessora {

// Reads the file at path (at most kMaxPictureFileBytes) and decodes it as a BMP when asBmp,
// else as a JPEG. Nothing when the file can not be read, is too large or is refused by the
// decoder.
std::optional<Image24> LoadPictureFile(const std::string& path, bool asBmp);
// The width and height LoadPictureFile would give, read from the picture's headers without
// decoding its pixels; nothing when the headers are refused.
std::optional<std::pair<int32_t, int32_t>> PictureFileSize(const std::string& path, bool asBmp);

}  // namespace tessora
