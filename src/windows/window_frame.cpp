#include "windows/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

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

// The values of a format-32 property of w that has the given type; none when w lacks it.
// (Format-32 values come as longs, whatever their size.)
std::vector<long> PropertyValues(Display* display, ::Window w, Atom property, Atom type,
                                 long most) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, w, property, 0, most, False, type, &actualType,
                                        &format, &count, &after, &data);
  std::vector<long> values;
  if (status == Success && actualType == type && format == 32 && data) {
    const auto* v = reinterpret_cast<const long*>(data);
    values.assign(v, v + count);
  }
  if (data) XFree(data);
  return values;
}

// The four CARDINALs of _NET_FRAME_EXTENTS (left, right, top, bottom), if w has them.
bool ReadFrameExtents(Display* display, ::Window w, Atom extents, QMargins& out) {
  const std::vector<long> v = PropertyValues(display, w, extents, XA_CARDINAL, 4);
  if (v.size() != 4) return false;
  out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
  return true;
}

// Whether the window manager lists the atom among what it supports.
bool ManagerSupports(Display* display, Atom what) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const std::vector<long> atoms =
      PropertyValues(display, DefaultRootWindow(display), supported, XA_ATOM, 4096);
  return std::find(atoms.begin(), atoms.end(), long(what)) != atoms.end();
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
  const bool mapped =
      XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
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
    const std::vector<long> state = PropertyValues(display, window, wmState, wmState, 2);
    return !state.empty() && state[0] != 0;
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
