#include "qt/app/cursor_confine.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGlobal>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: include it after Qt.
#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#endif

namespace tessora {

CursorConfiner::~CursorConfiner() {
  Release();
}

void CursorConfiner::Confine(QWidget& window, const QRect& r) {
  Release();
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display || r.isEmpty()) return;

  // A grab does not confine by itself (nor does QWidget::grabMouse); a grab whose confine_to
  // is a mapped window covering the rectangle does, also for synthetic moves. InputOnly and
  // override-redirect: nothing is drawn and no window manager decorates it.
  const qreal dpr = window.devicePixelRatioF();
  const int x = qRound(r.x() * dpr), y = qRound(r.y() * dpr);
  const int w = qMax(1, qRound(r.width() * dpr)), h = qMax(1, qRound(r.height() * dpr));
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  ::Window box =
      XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), 0,
                    CopyFromParent, InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(display, box);
  // Owner events: the pointer stays over our windows, so Qt keeps getting its events as usual.
  const int result = XGrabPointer(display, ::Window(window.winId()), True,
                                  ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                  GrabModeAsync, GrabModeAsync, box, 0, CurrentTime);
  if (result != GrabSuccess) {
    XDestroyWindow(display, box);
    XFlush(display);
    return;
  }
  XFlush(display);
  display_ = display;
  box_ = box;
#else
  Q_UNUSED(window);
  Q_UNUSED(r);
#endif
}

void CursorConfiner::Release() {
  if (box_ == 0) return;
#if QT_CONFIG(xcb)
  auto* display = static_cast<Display*>(display_);
  XUngrabPointer(display, CurrentTime);
  XDestroyWindow(display, ::Window(box_));
  XFlush(display);
#endif
  display_ = nullptr;
  box_ = 0;
}

}  // namespace tessora
