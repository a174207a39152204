// Reading a picture file for a new game.
#pragma once

#include <optional>
#include <string>

#include "platform/image24.h"

namespace tessora {

// Reads the file at path (at most kMaxPictureFileBytes) and decodes it as a BMP when asBmp,
// else as a JPEG. Nothing when the file can not be read, is too large or is refused by the
// decoder.
std::optional<Image24> LoadPictureFile(const std::string& path, bool asBmp);

}  // namespace tessora
