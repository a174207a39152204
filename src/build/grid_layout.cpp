/*
 * Works out how the square cells cover a scaled picture. ComputeGridLayout derives the column and
 * row counts, the right and bottom trims and a possibly reduced picture size from the size class's
 * two thresholds. LayOutGrid stores these in the board, or releases the images and reports when
 * the grid would be smaller than 2 x 2.
 */
#include "build/picture_load.h"

#include <algorithm>
#include <cctype>

#include "platform/strings.h"
#include "play/render.h"

namespace tessora {

namespace {

struct TrimThresholds {
  int32_t high, low;
};

// Size index 1, and any value other than 2 to 4, takes the default pair.
TrimThresholds ThresholdsFor(int32_t sizeIndex) {
  switch (sizeIndex) {
    case 2: return {29, 24};
    case 3: return {24, 19};
    case 4: return {18, 14};
    default: return {36, 29};
  }
}

}  // namespace

std::optional<bool> IsBitmapPath(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string ext = path.substr(dot);
  // Each char goes through unsigned char so that toupper never sees a negative value.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return ext == ".BMP";
}

void ReleaseImages(BoardState& b) {
  // The thumbnail window shows Picture without owning it: it lets go first.
  if (b.Picture) b.Ui->ThumbnailSetPicture(nullptr);
  b.PieceImage.reset();
  b.Picture.reset();
  b.GhostImage.reset();
  b.Finished = true;
}

GridLayout ComputeGridLayout(int32_t width, int32_t height, int32_t sizeIndex, int32_t cellSize,
                             int32_t tabSize) {
  const int32_t C = cellSize, T = tabSize, P = cellSize - tabSize;
  const auto [Hi, Lo] = ThresholdsFor(sizeIndex);
  int32_t W = width, H = height;
  GridLayout g;

  g.Cols = W / P + 1;
  g.Rows = H / P + 1;
  auto rightTrim = [&] { return C - std::max(W + T - (g.Cols - 1) * P, 0); };
  auto bottomTrim = [&] { return C - std::max(H + T - (g.Rows - 1) * P, 0); };
  const int32_t R = rightTrim(), B = bottomTrim();

  // With C 60 and T 12 (P 48) at the default thresholds, a width of 500 gives Cols 11 and R 28.
  // Since 28 lies in 22 to 29, Cols drops to 10, and the trim recomputed below is 60 - 80, clamped
  // to 0 and then raised to 12.
  if ((C - Hi - 2 <= R && R <= C - Lo - 2) || R >= C - 2 * T) --g.Cols;
  if ((C - Hi <= B && B <= C - Lo) || B >= C - 2 * T) --g.Rows;
  if (Lo <= R && R <= Hi + 1) W -= Hi + 2 - R;
  if (Lo <= B && B <= Hi + 1) H -= Hi + 2 - B;
  if (R <= T) W -= T - R + 1;
  if (B <= T) H -= T - B + 2;

  // Recomputed after the column, row, width and height changes above, so the trims match the final
  // grid.
  g.RightTrim = std::max(rightTrim(), 0);
  g.BottomTrim = std::max(bottomTrim(), 0);
  if (g.RightTrim <= T) g.RightTrim += T;
  if (g.BottomTrim <= T) g.BottomTrim += T;
  g.PictureWidth = W;
  g.PictureHeight = H;
  return g;
}

bool LayOutGrid(BoardState& b) {
  const GridLayout g =
      ComputeGridLayout(b.PictureWidth, b.PictureHeight, b.SizeIndex, b.CellSize, b.TabSize);
  b.Cols = g.Cols;
  b.Rows = g.Rows;
  b.RightTrim = g.RightTrim;
  b.BottomTrim = g.BottomTrim;
  b.PictureWidth = g.PictureWidth;
  b.PictureHeight = g.PictureHeight;

  // A grid needs at least 2 columns and 2 rows; anything smaller drops the loaded images and ends
  // the game.
  if (b.Cols >= 2 && b.Rows >= 2) return true;
  ReleaseImages(b);
  b.Ui->ShowMessage(LoadString(str::kGridNoMemory), MsgIcon::Error, MsgButtons::Ok);
  ComposeScene(b);
  b.Finished = true;
  return false;
}

}  // namespace tessora
