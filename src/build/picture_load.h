// Starting a game: loading the picture, fitting it to the board and laying the grid over it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/board_state.h"

namespace tessora {

// The scales tried, in order, when the picture does not fit the board.
inline constexpr int32_t ScaleSteps[] = {125, 100, 90, 80, 70, 60, 50, 40, 30, 20};

// Throws the current puzzle away and builds a new one from the picture at path.
bool NewGame(BoardState& b, const std::string& path);
// Loads, scales and crops the picture, lays out the grid and cuts the pieces.
bool LoadPicture(BoardState& b, const std::string& path);
// Fixes Cols, Rows, the trims and the picture's covered size; false (after the message) when
// the grid has fewer than 2 columns or rows.
bool LayOutGrid(BoardState& b);
// Destroys PieceImage, Picture and GhostImage, after the thumbnail has let go of Picture;
// Finished := true.
void ReleaseImages(BoardState& b);

// Whether the path names a bitmap: its extension, from the last "." of the whole path, is
// ".BMP" in any case. Nothing when the path has no "." at all.
std::optional<bool> IsBitmapPath(const std::string& path);

}  // namespace tessora
