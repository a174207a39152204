#include "win32/window_layout.h"

#include "win32/windows_api.h"

namespace tessora {

uint32_t WindowStyleOf(FrameStyle frame) {
  if (frame == FrameStyle::None) return WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}

Rect WindowPlaceOf(FrameStyle frame, const Rect& workArea, const Rect& monitor) {
  return frame == FrameStyle::None ? monitor : workArea;
}

Rect OuterRectShowing(const Rect& target, const Rect& window, const Rect& visible) {
  // Only a visible frame a few pixels inside the window counts; anything else (a rectangle
  // measured in other units, say) is no invisible border.
  constexpr int32_t kMostInvisible = 32;
  const int32_t left = visible.Left - window.Left, top = visible.Top - window.Top;
  const int32_t right = window.Right - visible.Right, bottom = window.Bottom - visible.Bottom;
  for (int32_t inset : {left, top, right, bottom})
    if (inset < 0 || inset > kMostInvisible) return target;
  if (visible.IsEmpty()) return target;
  return Rect{target.Left - left, target.Top - top, target.Right + right, target.Bottom + bottom};
}

namespace {

// a / b rounded down, and up, for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}
// a / b rounded to the nearest, halves away from zero, for b > 0.
int64_t RoundDiv(int64_t a, int64_t b) {
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

}  // namespace

int32_t ScaledToDpi(int32_t logical, uint32_t dpi) {
  return int32_t(RoundDiv(int64_t(logical) * dpi, kLogicalDpi));
}

Rect ScaledToDpi(const Rect& logical, uint32_t dpi) {
  return Rect{ScaledToDpi(logical.Left, dpi), ScaledToDpi(logical.Top, dpi),
              ScaledToDpi(logical.Right, dpi), ScaledToDpi(logical.Bottom, dpi)};
}

// A device pixel of the game is Quarters / 4 logical pixels, a pixel of the window dpi / 96: a
// device coordinate v lies at v * dpi / (24 * Quarters) on the window.
ClientScale::ClientScale(uint32_t dpi, PixelScale drawn)
    : dpi_(dpi > 0 ? dpi : kLogicalDpi),
      quarters_(drawn.Quarters > 0 ? drawn.Quarters : 4),
      oneToOne_(int64_t(dpi_) * 4 == int64_t(quarters_) * kLogicalDpi) {}

int32_t ClientScale::Logical(int32_t pixels) const {
  return int32_t(CeilDiv(int64_t(pixels) * kLogicalDpi, dpi_));
}

Rect ClientScale::LogicalCover(const Rect& pixels) const {
  return Rect{int32_t(FloorDiv(int64_t(pixels.Left) * kLogicalDpi, dpi_)),
              int32_t(FloorDiv(int64_t(pixels.Top) * kLogicalDpi, dpi_)),
              int32_t(CeilDiv(int64_t(pixels.Right) * kLogicalDpi, dpi_)),
              int32_t(CeilDiv(int64_t(pixels.Bottom) * kLogicalDpi, dpi_))};
}

double ClientScale::LogicalPosition(int32_t pixel) const {
  return double(pixel) * kLogicalDpi / dpi_;
}

Rect ClientScale::PixelsInside(const Rect& r) const {
  // Pixel x is inside when x * 96 / dpi >= Left and < Right.
  auto first = [&](int32_t v) { return int32_t(CeilDiv(int64_t(v) * dpi_, kLogicalDpi)); };
  return Rect{first(r.Left), first(r.Top), first(r.Right), first(r.Bottom)};
}

Rect ClientScale::Shown(const Rect& device) const {
  if (oneToOne_) return device;
  const int64_t den = int64_t(quarters_) * (kLogicalDpi / 4);
  auto at = [&](int32_t v) { return int32_t(RoundDiv(int64_t(v) * dpi_, den)); };
  return Rect{at(device.Left), at(device.Top), at(device.Right), at(device.Bottom)};
}

Rect ClientScale::ShownCover(const Rect& device) const {
  if (oneToOne_) return device;
  const int64_t den = int64_t(quarters_) * (kLogicalDpi / 4);
  auto down = [&](int32_t v) { return int32_t(FloorDiv(int64_t(v) * dpi_, den)); };
  auto up = [&](int32_t v) { return int32_t(CeilDiv(int64_t(v) * dpi_, den)); };
  return Rect{down(device.Left), down(device.Top), up(device.Right), up(device.Bottom)};
}

int32_t ThumbnailLength(int32_t picturePixels, double pixelRatio, uint32_t dpi) {
  if (!(pixelRatio > 0)) pixelRatio = 1;
  const double length = double(picturePixels) * dpi / (kLogicalDpi * pixelRatio);
  return length < 1.5 ? 1 : int32_t(length + 0.5);
}

std::array<int, 3> StatusPartEdges(int timeWidth, int sizeWidth) {
  return {timeWidth, timeWidth + sizeWidth, -1};
}

}  // namespace tessora
