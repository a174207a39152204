#include "windows/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <chrono>
#include <thread>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: include it after Qt.
#if QT_CONFIG(xcb)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tessora {

namespace {

#if QT_CONFIG(xcb)
// The window manager answers a request within a few milliseconds; one that has not answered
// after this long is not going to.
constexpr auto kFrameAnswerWait = std::chrono::milliseconds(1000);

// The four CARDINALs of _NET_FRAME_EXTENTS (left, right, top, bottom), if w has them.
bool ReadFrameExtents(Display* display, ::Window w, Atom extents, QMargins& out) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, w, extents, 0, 4, False, XA_CARDINAL, &type,
                                        &format, &count, &after, &data);
  bool found = false;
  if (status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data) {
    // Format 32 properties come as longs, whatever their size.
    const auto* v = reinterpret_cast<const long*>(data);
    out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    found = true;
  }
  if (data) XFree(data);
  return found;
}

// Whether the window manager lists the atom among what it supports.
bool ManagerSupports(Display* display, Atom what) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096,
                                        False, XA_ATOM, &type, &format, &count, &after, &data);
  bool found = false;
  if (status == Success && type == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i)
      found = atoms[i] == what;
  }
  if (data) XFree(data);
  return found;
}
#endif

// The native window of the top-level w, made if need be. Not winId(): that marks w as wanting a
// native window of its own, and Qt then gives native windows to the widgets of w's parent too.
struct CreateAccess : QWidget {
  static void Create(QWidget& w) { (w.*&CreateAccess::create)(0, true, true); }
};
WId NativeWindow(QWidget& w) {
  if (!w.testAttribute(Qt::WA_WState_Created)) CreateAccess::Create(w);
  return w.internalWinId();
}

// What the toolkit knows of the frame: exact on window systems that draw or report frames
// themselves, nothing on X11 before the window manager has framed the window.
QMargins ToolkitFrame(QWidget& w) {
  NativeWindow(w);
  return w.windowHandle() ? w.windowHandle()->frameMargins() : QMargins();
}

}  // namespace

QMargins WindowFrame(QWidget& w) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return ToolkitFrame(w);
  const auto window = ::Window(NativeWindow(w));
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  QMargins frame;
  XWindowAttributes attributes{};
  const bool mapped = XGetWindowAttributes(display, window, &attributes) != 0 &&
                      attributes.map_state != IsUnmapped;
  if (mapped) {
    // Framed already: the manager keeps the property up to date.
    if (!ReadFrameExtents(display, window, extents, frame)) return {};
    return frame / w.devicePixelRatioF();
  }
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!ManagerSupports(display, request)) return {};
  // A value left from an earlier framing would answer before the manager does.
  XDeleteProperty(display, window, extents);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = request;
  e.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &e);
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerWait;
  while (!ReadFrameExtents(display, window, extents, frame)) {
    if (std::chrono::steady_clock::now() >= deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frame / w.devicePixelRatioF();
#else
  return ToolkitFrame(w);
#endif
}

void WaitUntilWithdrawn(QWidget& w) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display || !w.windowHandle()) return;
  const auto window = ::Window(NativeWindow(w));
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  // The manager deletes WM_STATE (or sets it to WithdrawnState, 0) once it has let go.
  auto managed = [&] {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type,
                                          &format, &count, &after, &data);
    const bool found = status == Success && type == wmState && format == 32 && count >= 1 &&
                       data && reinterpret_cast<const long*>(data)[0] != 0;
    if (data) XFree(data);
    return found;
  };
  const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerWait;
  while (managed() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
#else
  Q_UNUSED(w);
#endif
}

QRect WorkArea(const QWidget& w) {
  QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

void SetOuterGeometry(QWidget& w, const QRect& outer, const QMargins& frame) {
  // The client rectangle: the window manager puts the frame around it.
  w.setGeometry(outer.marginsRemoved(frame));
}

}  // namespace tessora
