/*
 * Picks the percentage scale a picture is played at on the board, and lays a grid of overlapping
 * cells over the picture. Cell counts, edge trims and picture size are adjusted together so that
 * the last column and row suit the size class's thresholds.
 */
#include "puzzle/grid_layout.h"

#include <algorithm>
#include <cctype>

namespace tessora {

namespace {

struct TrimThresholds {
  int32_t high, low;
};

TrimThresholds ThresholdsFor(int32_t sizeIndex) {
  switch (sizeIndex) {
    case 2:
      return {29, 24};
    case 3:
      return {24, 19};
    case 4:
      return {18, 14};
    default:
      return {36, 29};
  }
}

// Both scaled sides must be strictly below the board side less 25.
bool Fits(int32_t boardWidth, int32_t boardHeight, int64_t w, int64_t h) {
  return w < int64_t(boardWidth) - 25 && h < int64_t(boardHeight) - 25;
}

}  // namespace

// In 64 bits so that no scale can overflow.
int64_t ScaledSize(int32_t size, int32_t scale) {
  return int64_t(size) * scale / 100;
}

int32_t FittedScale(int32_t width, int32_t height, int32_t scale, int32_t boardWidth,
                    int32_t boardHeight) {
  // A negative scale can only come from a damaged package; play such a picture as stored.
  if (scale < 0) scale = 100;
  if (Fits(boardWidth, boardHeight, ScaledSize(width, scale), ScaledSize(height, scale)))
    return scale;
  // Steps are tried in order, and when none fits, scale is left at the last step, 20; e.g. 1000 x
  // 800 on a 640 x 480 board fails down to 60 (480 is not below 455) and gets 50.
  for (int32_t step : ScaleSteps) {
    scale = step;
    if (Fits(boardWidth, boardHeight, ScaledSize(width, step), ScaledSize(height, step))) break;
  }
  return scale;
}

std::optional<bool> IsBitmapPath(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return ext == ".BMP";
}

GridLayout ComputeGridLayout(int32_t width, int32_t height, int32_t sizeIndex, int32_t cellSize,
                             int32_t tabSize) {
  const int32_t C = cellSize, T = tabSize, P = cellSize - tabSize;
  const auto [Hi, Lo] = ThresholdsFor(sizeIndex);
  int32_t W = width, H = height;
  GridLayout g;

  g.Cols = W / P + 1;
  g.Rows = H / P + 1;
  // These capture by reference, so they see later changes to Cols, Rows, W and H.
  auto rightTrim = [&] { return C - std::max(W + T - (g.Cols - 1) * P, 0); };
  auto bottomTrim = [&] { return C - std::max(H + T - (g.Rows - 1) * P, 0); };
  const int32_t R = rightTrim(), B = bottomTrim();

  // Example, class 1 (96, 16, pitch 80), width 640: Cols is 9 and R is 80, which is at least 64,
  // so Cols becomes 8.
  if ((C - Hi - 2 <= R && R <= C - Lo - 2) || R >= C - 2 * T) --g.Cols;
  if ((C - Hi <= B && B <= C - Lo) || B >= C - 2 * T) --g.Rows;
  if (Lo <= R && R <= Hi + 1) W -= Hi + 2 - R;
  if (Lo <= B && B <= Hi + 1) H -= Hi + 2 - B;
  if (R <= T) W -= T - R + 1;
  if (B <= T) H -= T - B + 2;

  // Recomputed after the changes above: the 640 example gives 96 - 96 = 0, which is not above T,
  // so RightTrim is 16.
  g.RightTrim = std::max(rightTrim(), 0);
  g.BottomTrim = std::max(bottomTrim(), 0);
  if (g.RightTrim <= T) g.RightTrim += T;
  if (g.BottomTrim <= T) g.BottomTrim += T;
  g.PictureWidth = W;
  g.PictureHeight = H;
  return g;
}

}  // namespace tessora
