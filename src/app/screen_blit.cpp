/*
 * Copies a surface of 32-bit pixels straight into an X11 window with XPutImage, bypassing Qt's
 * painting. Supported accepts only an unscaled primary screen whose default visual is 24-bit
 * TrueColor with 0xRRGGBB masks, stored at 32 bits per pixel. Put wraps the surface's own memory
 * in an XImage without copying it and sends each rectangle of the region, clipped to the surface.
 * The graphics context is kept between calls, remade when the window or display changes, and freed
 * by the destructor. Without xcb support, Supported is false and Put does nothing.
 */
#include "app/screen_blit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>

#include <bit>

#include "platform/surface.h"

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: include it after Qt.
#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace tessora {

namespace {

#if QT_CONFIG(xcb)
// Null when there is no application or it is not running on X11.
Display* XDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}
#endif

}  // namespace

ScreenBlit::~ScreenBlit() {
#if QT_CONFIG(xcb)
  if (gc_ && display_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
#endif
}

bool ScreenBlit::Supported() {
#if QT_CONFIG(xcb)
  Display* display = XDisplay();
  if (!display) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // At any other ratio, one surface pixel would no longer be one screen pixel.
  if (!screen || screen->devicePixelRatio() != 1.0) return false;
  const int number = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, number);
  if (DefaultDepth(display, number) != 24 || visual->c_class != TrueColor ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool fits = false;
  // Only the last depth-24 entry listed decides the result.
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == 24) fits = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return fits;
#else
  return false;
#endif
}

void ScreenBlit::Put(QWidget& widget, const Surface& surface, const QRegion& region) {
#if QT_CONFIG(xcb)
  Display* display = XDisplay();
  const ::Window window = ::Window(widget.winId());
  if (!display || !window || surface.Width() <= 0 || surface.Height() <= 0) return;
  // A graphics context belongs to its display, so a new native window or display needs a new one.
  if (window != window_ || display != display_) {
    if (gc_ && display_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
    gc_ = XCreateGC(display, window, 0, nullptr);
    display_ = display;
    window_ = window;
  }
  // The surface's pixels are 32-bit words 0xFFRRGGBB in the machine's byte order; the server
  // ignores the top byte at depth 24.
  XImage image{};
  image.width = surface.Width();
  image.height = surface.Height();
  image.format = ZPixmap;
  image.data = const_cast<char*>(reinterpret_cast<const char*>(surface.Data()));
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 24;
  // Rows are taken as packed: a surface 100 pixels wide gives 400 bytes per row.
  image.bytes_per_line = surface.Width() * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  // XInitImage fills in the image's functions; when it fails, nothing is drawn.
  if (!XInitImage(&image)) return;
  const QRect bounds(0, 0, surface.Width(), surface.Height());
  // The surface maps one to one onto the window, so each rectangle uses the same source and target
  // position.
  for (const QRect& r : region) {
    const QRect c = r & bounds;
    if (!c.isEmpty())
      XPutImage(display, window, static_cast<GC>(gc_), &image, c.x(), c.y(), c.x(), c.y(),
                unsigned(c.width()), unsigned(c.height()));
  }
  // Sends the queued requests now rather than when Xlib next flushes.
  XFlush(display);
#else
  Q_UNUSED(widget);
  Q_UNUSED(surface);
  Q_UNUSED(region);
#endif
}

}  // namespace tessora
