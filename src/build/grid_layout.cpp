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

bool LayOutGrid(BoardState& b) {
  const int32_t C = b.CellSize, T = b.TabSize, P = b.Pitch();
  const auto [Hi, Lo] = ThresholdsFor(b.SizeIndex);
  int32_t W = b.PictureWidth, H = b.PictureHeight;

  b.Cols = W / P + 1;
  b.Rows = H / P + 1;
  auto rightTrim = [&] { return C - std::max(W + T - (b.Cols - 1) * P, 0); };
  auto bottomTrim = [&] { return C - std::max(H + T - (b.Rows - 1) * P, 0); };
  const int32_t R = rightTrim(), B = bottomTrim();
  b.RightTrim = R;
  b.BottomTrim = B;

  if ((C - Hi - 2 <= R && R <= C - Lo - 2) || R >= C - 2 * T) --b.Cols;
  if ((C - Hi <= B && B <= C - Lo) || B >= C - 2 * T) --b.Rows;
  if (Lo <= R && R <= Hi + 1) W -= Hi + 2 - R;
  if (Lo <= B && B <= Hi + 1) H -= Hi + 2 - B;
  if (R <= T) W -= T - R + 1;
  if (B <= T) H -= T - B + 2;

  b.RightTrim = std::max(rightTrim(), 0);
  b.BottomTrim = std::max(bottomTrim(), 0);
  if (b.RightTrim <= T) b.RightTrim += T;
  if (b.BottomTrim <= T) b.BottomTrim += T;
  b.PictureWidth = W;
  b.PictureHeight = H;

  if (b.Cols >= 2 && b.Rows >= 2) return true;
  ReleaseImages(b);
  b.Ui->ShowMessage(LoadString(str::kGridNoMemory), MsgIcon::Error, MsgButtons::Ok);
  ComposeScene(b);
  b.Finished = true;
  return false;
}

}  // namespace tessora
