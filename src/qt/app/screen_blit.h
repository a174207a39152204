// Puts rectangles of the board's pixels straight onto the board's own X window. The toolkit
// would otherwise keep a second copy of the whole board in its backing store, copy every
// changed rectangle into it and send it on from there: a full-screen buffer (33 MB on a 4K
// screen) and a copy per paint that the board does not need, since the scene and what is laid
// over it already hold exactly what the window shows.
#pragma once

#include <QRegion>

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
  // surface pixel, at a device pixel ratio of 1. Elsewhere the toolkit paints the board.
  static bool Supported();

  // Sends the parts of region (widget coordinates) that lie in the surface to widget's native
  // window, at the same place.
  void Put(QWidget& widget, const Surface& surface, const QRegion& region);
  // Sends to (widget coordinates) from the surface's pixels at from on; Flush sends what was
  // put on to the server.
  void Put(QWidget& widget, const Surface& surface, QPoint from, const QRect& to);
  void Flush();

 private:
  // The display when it can take pixels for widget's window, with the drawing context made.
  void* Target(QWidget& widget);

  void* display_ = nullptr;
  unsigned long window_ = 0;
  void* gc_ = nullptr;
};

}  // namespace tessora
