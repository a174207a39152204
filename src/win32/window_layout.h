// The geometry and the styles of the main window, as plain computations.
#pragma once

#include <array>
#include <cstdint>

#include "platform/geometry.h"
#include "platform/platform.h"

namespace tessora {

// The window style of a frame: a fixed frame with caption, system menu and minimise box (no
// sizing border, no maximise box), or a bare popup; both clip their child windows.
[[nodiscard]] uint32_t WindowStyleOf(FrameStyle frame);

// Where the outer window lies with a frame: the work area with a frame, the whole monitor
// without one.
[[nodiscard]] Rect WindowPlaceOf(FrameStyle frame, const Rect& workArea, const Rect& monitor);

// The outer rectangle that puts a window's visible frame on target, for a window that lies at
// window and shows its frame at visible (the system may draw parts of the frame invisible, as
// Windows 10 does with its shadowed borders): target grown by what is invisible on each side.
[[nodiscard]] Rect OuterRectShowing(const Rect& target, const Rect& window, const Rect& visible);

// Dots per inch of a screen on which a logical pixel is one pixel of the screen.
inline constexpr uint32_t kLogicalDpi = 96;

// A length of logical pixels in pixels of a screen of dpi dots per inch, rounded to the nearest
// (half away from zero, as MulDiv rounds): the sizes and places of the companion windows' parts.
[[nodiscard]] int32_t ScaledToDpi(int32_t logical, uint32_t dpi);
[[nodiscard]] Rect ScaledToDpi(const Rect& logical, uint32_t dpi);

// The pixels of the main window's client area (the screen's: dpi dots per inch) against the
// logical pixels the game lays out in and the device pixels of the scale it drew the game at.
// Every conversion between the three is made here. Without a game, the drawing scale is 1.
class ClientScale {
 public:
  ClientScale(uint32_t dpi, PixelScale drawn);

  [[nodiscard]] uint32_t Dpi() const { return dpi_; }
  // Pixels of the screen per logical pixel.
  [[nodiscard]] double Ratio() const { return double(dpi_) / kLogicalDpi; }
  // Whether the game's device pixels are the screen's (it was dealt at this density): the board
  // goes on the window pixel for pixel. Otherwise it is stretched.
  [[nodiscard]] bool OneToOne() const { return oneToOne_; }

  // The logical length that covers a length of the window's pixels (rounded up: no pixel of the
  // window lies beyond the game's client area).
  [[nodiscard]] int32_t Logical(int32_t pixels) const;
  // The logical pixels that a rectangle of the window's pixels touches (rounded outward): a paint
  // of the window becomes a paint of the game.
  [[nodiscard]] Rect LogicalCover(const Rect& pixels) const;
  // A mouse position on the window in logical coordinates, fractions kept.
  [[nodiscard]] double LogicalPosition(int32_t pixel) const;
  // The window's pixels whose logical position lies inside logical rectangle r (where the mouse
  // may be kept).
  [[nodiscard]] Rect PixelsInside(const Rect& r) const;

  // Where a rectangle of the game's device pixels is shown on the window: itself when one to
  // one; stretched, each edge at the nearest pixel of the window (parts that meet on the device
  // meet on the window, without gap or overlap).
  [[nodiscard]] Rect Shown(const Rect& device) const;
  // The window's pixels that a rectangle of the game's device pixels touches when shown (rounded
  // outward): what must be painted again when the game changed it.
  [[nodiscard]] Rect ShownCover(const Rect& device) const;

 private:
  uint32_t dpi_;
  int32_t quarters_;
  bool oneToOne_;
};

// The length, in pixels of a screen of dpi dots per inch, of the thumbnail's client area for a
// picture length of picturePixels drawn at pixelRatio pixels per logical pixel (at least 1): the
// picture's own length when it was drawn for this density, so it is shown pixel for pixel.
[[nodiscard]] int32_t ThumbnailLength(int32_t picturePixels, double pixelRatio, uint32_t dpi);

// The right edges of the status bar's parts for SB_SETPARTS: the time and the size panels of
// the widths given, then the message panel to the end of the bar (-1).
[[nodiscard]] std::array<int, 3> StatusPartEdges(int timeWidth, int sizeWidth);

}  // namespace tessora
