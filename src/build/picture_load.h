// Starting a game: loading the picture, fitting it to the board and laying the grid over it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/board_state.h"

namespace tessora {

// The scales tried, in order, when the picture does not fit the board.
inline constexpr int32_t ScaleSteps[] = {125, 100, 90, 80, 70, 60, 50, 40, 30, 20};

struct KeptGame;

// Throws the current puzzle away and builds a new one from the picture at path. With kept (a
// game of this very puzzle kept from an earlier run), the puzzle is built as it was kept: at
// its scale, with its piece shapes, places, turns, groups and drawing order, and its clock goes
// on from the time played; a kept game whose grid does not come out of the picture gives a new
// deal instead.
bool NewGame(BoardState& b, const std::string& path, const KeptGame* kept = nullptr);
// Loads, scales and crops the picture, lays out the grid and cuts the pieces.
bool LoadPicture(BoardState& b, const std::string& path, const KeptGame* kept = nullptr);
// Fixes Cols, Rows, the trims and the picture's covered size; false (after the message) when
// the grid has fewer than 2 columns or rows.
bool LayOutGrid(BoardState& b);

// The scale at which a picture of width x height is played on a board: scale when it fits,
// else the first of ScaleSteps that fits, else 20. A negative scale counts as 100.
int32_t FittedScale(int32_t width, int32_t height, int32_t scale, int32_t boardWidth,
                    int32_t boardHeight);
// The picture's size at scale percent.
[[nodiscard]] int64_t ScaledSize(int32_t size, int32_t scale);

// What LayOutGrid makes of a picture of width x height played with the given piece sizes.
struct GridLayout {
  int32_t Cols = 0, Rows = 0, RightTrim = 0, BottomTrim = 0, PictureWidth = 0, PictureHeight = 0;
  friend bool operator==(const GridLayout&, const GridLayout&) = default;
};
GridLayout ComputeGridLayout(int32_t width, int32_t height, int32_t sizeIndex, int32_t cellSize,
                             int32_t tabSize);
// Destroys PieceImage, Picture and GhostImage, after the thumbnail has let go of Picture;
// Finished := true.
void ReleaseImages(BoardState& b);

// Whether the path names a bitmap: its extension, from the last "." of the whole path, is
// ".BMP" in any case. Nothing when the path has no "." at all.
std::optional<bool> IsBitmapPath(const std::string& path);

}  // namespace tessora
