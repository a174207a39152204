// Pictures for game tests: a gradient made in code and written as a plain 24-bit BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image24.h"

namespace tessora::test {

// Every pixel different from its neighbours, so that misplaced pixels show.
Image24 GradientPicture(int32_t width, int32_t height);
// An uncompressed, bottom-up 24-bit BMP file of the picture.
std::vector<uint8_t> EncodeBmp24(const Image24& picture);
// Writes the picture as a BMP file at path.
void WriteBmp24(const std::string& path, const Image24& picture);

}  // namespace tessora::test
