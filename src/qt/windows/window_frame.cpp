#include "qt/windows/window_frame.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "qt/windows/window_system.h"

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: include it after Qt.
#if QT_CONFIG(xcb)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>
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

// The window manager's check window, when one runs: the window the root's
// _NET_SUPPORTING_WM_CHECK names, alive and naming itself the same way. A manager that has gone
// leaves the root's property behind, naming a window that is no more (or another client's).
bool ManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const std::vector<long> named =
      PropertyValues(display, DefaultRootWindow(display), check, XA_WINDOW, 1);
  if (named.size() != 1 || named[0] == 0) return false;
  // (A window that is gone answers with an error, which the toolkit's handler ignores.)
  const std::vector<long> itself = PropertyValues(display, ::Window(named[0]), check, XA_WINDOW, 1);
  return itself.size() == 1 && itself[0] == named[0];
}

// Whether the root window tells a work area (_NET_WORKAREA, the first desktop's, which the
// toolkit reads) that is not empty and lies on the screen.
bool RootTellsWorkArea(Display* display) {
  const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
  const std::vector<long> v =
      PropertyValues(display, DefaultRootWindow(display), workArea, XA_CARDINAL, 4);
  if (v.size() != 4) return false;
  const QRect area{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
  const QRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                     DisplayHeight(display, DefaultScreen(display)));
  return !area.isEmpty() && area.intersects(screen);
}

// The ICCCM state the window manager gives w (WM_STATE): 0 withdrawn (or not managed yet),
// 1 normal, 3 iconic.
long ManagedState(Display* display, ::Window w) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  const std::vector<long> state = PropertyValues(display, w, wmState, wmState, 2);
  return state.empty() ? 0 : state[0];
}

// Waits until done() holds, at most as long as a window manager takes to answer.
template <typename Done>
void WaitForManager(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerWait;
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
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

// Whether a window manager runs that tells the frames it draws (so that a window mapped a pixel
// smaller is fitted exactly once framed).
bool ManagerTellsFrames() {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  return display &&
         ManagerSupports(display, XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False)) &&
         ManagerSupports(display, XInternAtom(display, "_NET_FRAME_EXTENTS", False));
#else
  return false;
#endif
}

// Whether the native window of w is on the screen (or on its way there) already.
bool Mapped(QWidget& w) {
  if (!w.testAttribute(Qt::WA_WState_Created)) return false;
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (Display* display = x11 ? x11->display() : nullptr) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, ::Window(w.internalWinId()), &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
  }
#endif
  return w.windowHandle() && w.windowHandle()->isVisible();
}

#if QT_CONFIG(xcb)
constexpr const char* kFrameWatchName = "FrameWatch";

// Runs a function each time the window manager tells the frame of a mapped window: when it has
// framed it, and whenever it frames it anew.
class FrameWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  FrameWatch(QWidget& w, Display* display, std::function<void()> framed)
      : QObject(&w),
        w_(w),
        display_(display),
        extents_(XInternAtom(display, "_NET_FRAME_EXTENTS", False)),
        framed_(std::move(framed)) {
    setObjectName(kFrameWatchName);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~FrameWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    if (!w_.testAttribute(Qt::WA_WState_Created)) return false;
    const auto window = xcb_window_t(w_.internalWinId());
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    const int kind = e->response_type & 0x7F;
    // The manager tells the frame before or after it maps the window: either may come last.
    if (kind == XCB_MAP_NOTIFY) {
      if (static_cast<const xcb_map_notify_event_t*>(message)->window != window) return false;
    } else if (kind == XCB_PROPERTY_NOTIFY) {
      const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
      // Only a frame the manager has told: a deleted property is a frame being asked for.
      if (p->atom != extents_ || p->state != XCB_PROPERTY_NEW_VALUE || p->window != window)
        return false;
    } else {
      return false;
    }
    // After the toolkit has seen the events before it.
    QTimer::singleShot(0, this, [this] {
      QMargins frame;
      // Asked for ahead while unmapped; framed, the manager's frame is there to read.
      if (w_.isVisible() && Mapped(w_) &&
          ReadFrameExtents(display_, ::Window(w_.internalWinId()), extents_, frame))
        framed_();
    });
    return false;
  }

 private:
  QWidget& w_;
  Display* display_;
  Atom extents_;
  std::function<void()> framed_;
};
#endif

}  // namespace

QMargins WindowFrame(QWidget& w) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return ToolkitFrame(w);
  const auto window = ::Window(NativeWindow(w));
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  QMargins frame;
  if (Mapped(w)) {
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
  // The manager deletes WM_STATE (or sets it to WithdrawnState, 0) once it has let go.
  WaitForManager([&] { return ManagedState(display, window) == 0; });
#else
  Q_UNUSED(w);
#endif
}

void ReattachCompanions(QWidget& owner) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  QWindow* ownerWindow = owner.windowHandle();
  if (!display || !ownerWindow) return;
  const auto window = ::Window(NativeWindow(owner));
  XFlush(display);
  WaitForManager([&] { return ManagedState(display, window) == 1; });
  for (QWidget* companion : QApplication::topLevelWidgets()) {
    if (companion == &owner || !companion->isVisible() || !companion->windowHandle() ||
        companion->windowHandle()->transientParent() != ownerWindow)
      continue;
    // Written again, the property tells the manager anew: it stacks the companion above.
    XSetTransientForHint(display, ::Window(NativeWindow(*companion)), window);
    companion->raise();
  }
  XFlush(display);
#else
  Q_UNUSED(owner);
#endif
}

bool SystemFitsWindows() {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (Display* display = x11 ? x11->display() : nullptr)
    return ManagerRuns(display) && !RootTellsWorkArea(display) &&
           ManagerSupports(display, XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)) &&
           ManagerSupports(display, XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
#endif
  return CompositorPlacesWindows();
}

QRect WorkArea(const QWidget& w) {
  QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  if (!s) return {};
  // The toolkit takes an empty work area as told (a window manager may tell one): that is none.
  const QRect area = s->availableGeometry();
  return area.isEmpty() ? s->geometry() : area;
}

void FitOuterFrame(QWidget& w, const QRect& area) {
  const bool mapped = Mapped(w);
  // Fixed: the area is also the minimum, and the window can not be sized. The frame of a window
  // that can not be sized has no grip: fixed before the frame is asked for.
  if (!mapped) w.setFixedSize(area.size());
  const QMargins frame = WindowFrame(w);
  QSize client = area.size().shrunkBy(frame);
  // A manager may maximise a window that comes with a frame as large as the work area, and
  // frame it without side borders then (xfwm4 does, and keeps the fixed size centred in the
  // area); mapped a pixel smaller, it is fitted exactly once framed.
  if (!mapped && ManagerTellsFrames()) client -= QSize(1, 1);
  w.setFixedSize(client);
  SetOuterGeometry(w, QRect(area.topLeft(), client.grownBy(frame)), frame);
  // A manager may frame the window other than it said; a full-screen window has no frame.
  WhenFramed(w, [&w] {
    if (!(w.windowState() & Qt::WindowFullScreen) && !(w.windowFlags() & Qt::FramelessWindowHint))
      FitOuterFrame(w, WorkArea(w));
  });
}

void WhenFramed(QWidget& w, std::function<void()> framed) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->display() && !w.findChild<QObject*>(kFrameWatchName, Qt::FindDirectChildrenOnly))
    new FrameWatch(w, x11->display(), std::move(framed));
#else
  Q_UNUSED(w);
  Q_UNUSED(framed);
#endif
}

void SetOuterGeometry(QWidget& w, const QRect& outer, const QMargins& frame) {
  // The client rectangle: the window manager puts the frame around it.
  w.setGeometry(outer.marginsRemoved(frame));
}

}  // namespace tessora
