// Top-level windows placed by their outer frame, the one the window manager draws around them.
//
// A window manager frames a window only once it is mapped, and toolkits know the frame only
// after that. To place a window right from its first showing, the frame is asked for ahead
// (_NET_REQUEST_FRAME_EXTENTS) while the window is still unmapped.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace tessora {

// The frame around the top-level window w. On X11: read from the window manager when it has
// framed w, else asked for ahead (w is not mapped yet) with a short wait for the answer; zero
// without a window manager that tells its frames. Elsewhere: what the toolkit knows of it.
// Creates w's native window.
QMargins WindowFrame(QWidget& w);

// Waits (briefly) until the window manager has let go of the hidden window w, so that showing it
// again is a new start with the state and frame asked for: a manager that is still withdrawing
// the window would otherwise drop what the toolkit set for the next mapping. At once without a
// window manager, and off X11.
void WaitUntilWithdrawn(QWidget& w);

// The desktop's work area (the screen less panels) of the screen w is on.
QRect WorkArea(const QWidget& w);

// Gives w the client size that makes its outer frame (frame as given) outer.size(), and puts
// that outer frame's top-left corner at outer.topLeft().
void SetOuterGeometry(QWidget& w, const QRect& outer, const QMargins& frame);

}  // namespace tessora
