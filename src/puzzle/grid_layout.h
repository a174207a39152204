// Fitting a picture to the board and laying the grid of cells over it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessora {

// The scales tried, in order, when the picture does not fit the board.
inline constexpr int32_t ScaleSteps[] = {125, 100, 90, 80, 70, 60, 50, 40, 30, 20};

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
// Whether the path names a bitmap: its extension, from the last "." of the whole path, is
// ".BMP" in any case. Nothing when the path has no "." at all.
std::optional<bool> IsBitmapPath(const std::string& path);

}  // namespace tessora
