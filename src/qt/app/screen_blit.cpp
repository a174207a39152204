#include "qt/app/screen_blit.h"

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
  if (!screen || screen->devicePixelRatio() != 1.0) return false;
  const int number = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, number);
  if (DefaultDepth(display, number) != 24 || visual->c_class != TrueColor ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool fits = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == 24) fits = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return fits;
#else
  return false;
#endif
}

void* ScreenBlit::Target(QWidget& widget) {
#if QT_CONFIG(xcb)
  Display* display = XDisplay();
  const ::Window window = ::Window(widget.winId());
  if (!display || !window) return nullptr;
  if (window != window_ || display != display_) {
    if (gc_ && display_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
    gc_ = XCreateGC(display, window, 0, nullptr);
    display_ = display;
    window_ = window;
  }
  return display;
#else
  Q_UNUSED(widget);
  return nullptr;
#endif
}

void ScreenBlit::Put(QWidget& widget, const Surface& surface, QPoint from, const QRect& to) {
#if QT_CONFIG(xcb)
  if (surface.Width() <= 0 || surface.Height() <= 0 || to.isEmpty()) return;
  auto* display = static_cast<Display*>(Target(widget));
  if (!display) return;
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
  image.bytes_per_line = surface.Width() * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  if (!XInitImage(&image)) return;
  // Only what lies in the surface.
  const QRect source = QRect(from, to.size()) & QRect(0, 0, surface.Width(), surface.Height());
  if (source.isEmpty()) return;
  const QPoint at = to.topLeft() + (source.topLeft() - from);
  XPutImage(display, window_, static_cast<GC>(gc_), &image, source.x(), source.y(), at.x(), at.y(),
            unsigned(source.width()), unsigned(source.height()));
#else
  Q_UNUSED(widget);
  Q_UNUSED(surface);
  Q_UNUSED(from);
  Q_UNUSED(to);
#endif
}

void ScreenBlit::Put(QWidget& widget, const Surface& surface, const QRegion& region) {
  for (const QRect& r : region)
    Put(widget, surface, r.topLeft(), r);
  Flush();
}

void ScreenBlit::Flush() {
#if QT_CONFIG(xcb)
  if (display_) XFlush(static_cast<Display*>(display_));
#endif
}

}  // namespace tessora
