/*
 * Sends board pixels to an X window through Xlib, and tracks through XCB events whether that
 * window is shown. ScreenBlit keeps one drawing context for the last window it drew to. Target
 * makes it anew whenever the widget's native window or the display changes. Both Put overloads end
 * in PutPixels, which wraps the caller's memory in an XImage header without copying it and clips
 * the requested rectangle to the pixels. Flush sends the requests Xlib has buffered. ExposeWatch
 * only observes native events and never consumes one. Without XCB support every call does nothing
 * or reports no support.
 */
#include "qt/app/screen_blit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QtGlobal>

#include <bit>

#include "platform/surface.h"

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: include it after Qt.
#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xproto.h>
#endif

namespace tessora {

namespace {

#if QT_CONFIG(xcb)
// Null when no application exists yet or the platform is not X11, for instance under Wayland.
Display* XDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}
#endif

}  // namespace

ScreenBlit::~ScreenBlit() {
#if QT_CONFIG(xcb)
  // The context was made on display_, so it is freed there and not on whatever display is current.
  if (gc_ && display_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
#endif
}

bool ScreenBlit::Supported() {
#if QT_CONFIG(xcb)
  Display* display = XDisplay();
  if (!display) return false;
  const int number = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, number);
  // Board pixels are words 0xFFRRGGBB, so the default visual must put red, green and blue in
  // exactly those bytes.
  if (DefaultDepth(display, number) != 24 || visual->c_class != TrueColor ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool fits = false;
  // The last pixmap format listed for depth 24 decides; if none is listed, the answer stays false.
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
  // winId() gives the widget a native window if it has none yet.
  const ::Window window = ::Window(widget.winId());
  if (!display || !window) return nullptr;
  // A recreated native window or a new display needs its own context; the old one is freed on its
  // own display first.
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
  PutPixels(widget, surface.Data(), surface.Width(), surface.Height(), surface.Width() * 4, from,
            to);
}

void ScreenBlit::Put(QWidget& widget, const QImage& picture, QPoint at) {
  // Other formats are skipped, because their bytes would not match the 32-bit words the XImage
  // describes.
  if (picture.format() != QImage::Format_RGB32) return;
  PutPixels(widget, picture.constBits(), picture.width(), picture.height(),
            int(picture.bytesPerLine()), QPoint(0, 0), QRect(at, picture.size()));
}

void ScreenBlit::PutPixels(QWidget& widget, const void* pixels, int width, int height, int stride,
                           QPoint from, const QRect& to) {
#if QT_CONFIG(xcb)
  if (width <= 0 || height <= 0 || to.isEmpty()) return;
  auto* display = static_cast<Display*>(Target(widget));
  if (!display) return;
  // The pixels are 32-bit words 0xFFRRGGBB in the machine's byte order; the server ignores the
  // top byte at depth 24.
  XImage image{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  // The header only points at the caller's pixels. The field is non-const, hence the cast, but
  // XPutImage only reads through it.
  image.data = const_cast<char*>(static_cast<const char*>(pixels));
  // Native order makes each 32-bit word read as 0xFFRRGGBB on the server, whatever the machine's
  // endianness.
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = stride;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  // XInitImage fills in the image's function pointers; if it rejects the header, nothing is sent.
  if (!XInitImage(&image)) return;
  // Only what lies in the pixels.
  const QRect source = QRect(from, to.size()) & QRect(0, 0, width, height);
  if (source.isEmpty()) return;
  // The destination moves by as much as the source was clipped at its top-left. From (-5,0) with
  // to at (100,100) clips the source to start at (0,0), which is drawn at (105,100).
  const QPoint at = to.topLeft() + (source.topLeft() - from);
  XPutImage(display, window_, static_cast<GC>(gc_), &image, source.x(), source.y(), at.x(), at.y(),
            unsigned(source.width()), unsigned(source.height()));
#else
  Q_UNUSED(widget);
  Q_UNUSED(pixels);
  Q_UNUSED(width);
  Q_UNUSED(height);
  Q_UNUSED(stride);
  Q_UNUSED(from);
  Q_UNUSED(to);
#endif
}

void ScreenBlit::Flush() {
#if QT_CONFIG(xcb)
  if (display_) XFlush(static_cast<Display*>(display_));
#endif
}

bool PaintsStraight(bool screenTakesPixels, double windowRatio, PixelScale gameScale) {
  // The comparison is exact: a window ratio of 1.5 with a game scale ratio of 1.5 paints straight,
  // while 2.0 against 1.5 is shown scaled.
  return screenTakesPixels && windowRatio == gameScale.Ratio();
}

ExposeWatch::ExposeWatch(QWidget& widget) : widget_(widget) {
  // Installed on the application, so the filter sees the native events of every window, not just
  // this widget's.
  QCoreApplication::instance()->installNativeEventFilter(this);
}

ExposeWatch::~ExposeWatch() {
  // At shutdown the application may already be gone, and then there is nothing to remove the
  // filter from.
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool ExposeWatch::Shown() const {
  // Comparing with the current id means a recreated native window counts as not shown until the
  // server exposes it.
  return shown_ != 0 && shown_ == widget_.internalWinId();
}

bool ExposeWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr* result) {
  Q_UNUSED(result);
#if QT_CONFIG(xcb)
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const unsigned long window = widget_.internalWinId();
  const QWidget* top = widget_.window();
  const unsigned long topWindow = top ? top->internalWinId() : 0;
  if (window == 0) return false;
  // The top bit of response_type marks an event sent by another client; masking it off treats such
  // events like the server's own.
  switch (event->response_type & 0x7F) {
    case XCB_EXPOSE:
      if (reinterpret_cast<const xcb_expose_event_t*>(event)->window == window) {
        shown_ = window;
        awaitingExpose_ = false;
        return false;
      }
      break;
    case XCB_UNMAP_NOTIFY: {
      const xcb_window_t unmapped =
          reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
      if (unmapped == window || unmapped == topWindow) {
        shown_ = 0;
        awaitingExpose_ = false;
        return false;
      }
      break;
    }
    case XCB_MAP_NOTIFY:
      if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == topWindow &&
          topWindow != 0 && shown_ != window) {
        // Events caused by one request carry that request's sequence number, so the map's sequence
        // marks where the mapping's own events end.
        awaitingExpose_ = true;
        awaitedSequence_ = event->sequence;
        return false;
      }
      break;
    default:
      break;
  }
  // The mapping's own events are over without an Expose of the window: nothing of it needed
  // drawing then, and it is shown all the same.
  if (awaitingExpose_ && event->sequence != awaitedSequence_) {
    shown_ = window;
    awaitingExpose_ = false;
  }
#else
  Q_UNUSED(type);
  Q_UNUSED(message);
#endif
  // Every event is passed on to Qt as well; the filter never consumes one.
  return false;
}

}  // namespace tessora
