// Reading the puzzle package appended to the player's own executable.
#pragma once

#include <cstdint>
#include <string>

#include "app/board_state.h"

namespace tessora {

// Sets SizeIndex, CellSize and TabSize from a trailer size code.
void ApplySizeIndex(BoardState& b, int32_t code);

// Reads the trailer at the end of the file at exePath, applies its options and writes the
// picture (and the music, when there is some) into TempDir. Returns false after showing the
// extraction message. A file that can not be created throws std::runtime_error.
bool ReadPackage(BoardState& b, const std::string& exePath);

}  // namespace tessora
