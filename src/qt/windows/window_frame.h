// Top-level windows placed by their outer frame, the one the window manager draws around them.
//
// A window manager frames a window only once it is mapped, and toolkits know the frame only
// after that. To place a window right from its first showing, the frame is asked for ahead
// (_NET_REQUEST_FRAME_EXTENTS) while the window is still unmapped.
#pragma once

#include <QMargins>
#include <QRect>

#include <functional>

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

// After owner was withdrawn and shown again (a change of frame), puts the windows kept above it
// (its visible companions: the top-level windows it is the transient parent of) back above it.
// Window managers forget a window's transients while it is withdrawn, and a full-screen owner
// would then cover them. Waits (briefly) until the manager has taken owner back. Nothing to do
// off X11, where the window system never lets go of the relation.
void ReattachCompanions(QWidget& owner);

// The desktop's work area (the screen less panels) of the screen w is on; the whole screen where
// none is told.
QRect WorkArea(const QWidget& w);

// Whether the window system, not the program, fits the main window to the desktop: a window it
// maximises fills the area its panels leave, which it does not tell (WorkArea() is the whole
// screen then). So on Wayland, and on X11 under a window manager that tells no work area
// (_NET_WORKAREA) and maximises windows, as weston's does for the X11 clients of its session.
// Not without a window manager (the screen is the work area), nor under one that tells it.
[[nodiscard]] bool SystemFitsWindows();

// Fixes the size of the top-level w so that its outer frame covers area, and places it there.
// Before w is mapped, the frame is asked for ahead; once mapped, the frame the window manager
// drew is used (a manager may frame a window other than it said, e.g. maximise one that fills
// the screen, without side borders).
void FitOuterFrame(QWidget& w, const QRect& area);

// From now on, runs framed each time the window manager has framed the mapped window w anew
// (X11: _NET_FRAME_EXTENTS set), after the toolkit has seen it; the first call for w counts.
// Never off X11.
void WhenFramed(QWidget& w, std::function<void()> framed);

// Gives w the client size that makes its outer frame (frame as given) outer.size(), and puts
// that outer frame's top-left corner at outer.topLeft().
void SetOuterGeometry(QWidget& w, const QRect& outer, const QMargins& frame);

}  // namespace tessora
