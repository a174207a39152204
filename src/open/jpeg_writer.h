// JPEG encoding through libjpeg-turbo, for pictures that tessora-open had to turn or shrink.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/image24.h"

namespace tessora {

// The picture as a baseline JPEG file of the given quality (1 to 100); nothing when libjpeg
// fails (an empty picture, lack of memory).
std::optional<std::vector<uint8_t>> WriteJpeg(const Image24& picture, int quality);

}  // namespace tessora
