// Puts rectangles of the board's pixels straight onto the board's own X window. The toolkit
// would otherwise keep a second copy of the whole board in its backing store, copy every
// changed rectangle into it and send it on from there: a full-screen buffer (33 MB on a 4K
// screen) and a copy per paint that the board does not need, since the scene and what is laid
// over it already hold exactly what the window shows.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRegion>

#include "platform/geometry.h"

class QImage;
class QWidget;

namespace tessora {

class Surface;

class ScreenBlit {
 public:
  ScreenBlit() = default;
  ~ScreenBlit();
  ScreenBlit(const ScreenBlit&) = delete;
  ScreenBlit& operator=(const ScreenBlit&) = delete;

  // Whether the screen takes the surface's pixels as they are: an X11 display whose default
  // visual is 24-bit TrueColor with 32 bits a pixel and red, green, blue in the bytes of a
  // surface pixel. Elsewhere the toolkit paints the board.
  static bool Supported();

  // Sends to (device pixels of widget's native window) from the surface's pixels at from on;
  // Flush sends what was put on to the server. The X window counts device pixels at any device
  // pixel ratio.
  void Put(QWidget& widget, const Surface& surface, QPoint from, const QRect& to);
  // Sends the whole of picture (32 bits a pixel, 0xFFRRGGBB) with its top-left at at.
  void Put(QWidget& widget, const QImage& picture, QPoint at);
  void Flush();

 private:
  // The display when it can take pixels for widget's window, with the drawing context made.
  void* Target(QWidget& widget);
  // Sends to from the pixels (width x height, stride bytes a row) at from on.
  void PutPixels(QWidget& widget, const void* pixels, int width, int height, int stride,
                 QPoint from, const QRect& to);

  void* display_ = nullptr;
  unsigned long window_ = 0;
  void* gc_ = nullptr;
};

// Whether the board's pixels go straight to its X window as the game drew them: the screen
// takes the surfaces' pixels as they are (ScreenBlit::Supported) and the game draws at exactly
// the window's device pixel ratio, so that each device pixel of the game is one pixel of the
// window. A game drawn at another scale (dealt before the window moved to a screen of another
// density, or for a ratio with no exact drawing scale of its size class) is shown scaled.
[[nodiscard]] bool PaintsStraight(bool screenTakesPixels, double windowRatio, PixelScale gameScale);

// Tells whether the X server shows a widget's native window, by the window's Expose events: a
// window becomes shown with its first Expose after its top-level window was mapped, and stops
// being shown when either is unmapped (minimised, withdrawn). Pixels put on a window that is not
// shown are wasted: the server drops them while the window is not viewable, and once it is
// mapped, the Expose events of that mapping ask for the same pixels again. A mapping that exposes
// nothing of the window (it lies under other windows, or the server kept its pixels) makes it
// shown with the first event the server sends after that mapping's own.
class ExposeWatch : public QAbstractNativeEventFilter {
 public:
  // Watches widget's window from now on (installed on the application).
  explicit ExposeWatch(QWidget& widget);
  ~ExposeWatch() override;
  ExposeWatch(const ExposeWatch&) = delete;
  ExposeWatch& operator=(const ExposeWatch&) = delete;

  // Whether the server has shown the widget's current window since it was last mapped.
  [[nodiscard]] bool Shown() const;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QWidget& widget_;
  // The window the server showed; 0: none since the last unmapping.
  unsigned long shown_ = 0;
  // The top-level window was mapped by the request of this sequence number and no Expose of the
  // widget's window has come since.
  bool awaitingExpose_ = false;
  unsigned awaitedSequence_ = 0;
};

}  // namespace tessora
