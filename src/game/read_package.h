// The puzzle package read at start and its options applied to the game.
#pragma once

#include <cstdint>
#include <string>

#include "game/board_state.h"

namespace tessora {

// Sets SizeIndex, CellSize and TabSize from a trailer size code.
void ApplySizeIndex(BoardState& b, int32_t code);

// Reads the package at the end of the file at exePath, writes the picture (and the music, when
// there is some) into TempDir and applies the package's options. Returns false after showing
// the extraction message, with no option applied. A file that can not be created throws
// std::runtime_error.
bool ReadPackage(BoardState& b, const std::string& exePath);

}  // namespace tessora
