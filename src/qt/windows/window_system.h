// Which window system the player talks to, and what that system lets a client do.
//
// On a Wayland session with an X server beside it (Xwayland), the player runs as an X11 client:
// there it can place its windows, keep one on top, read the work area and confine the cursor.
// A Wayland client can do none of that; the compositor places its windows.
#pragma once

#include <string>
#include <vector>

namespace tessora {

// The program's arguments, with a choice of window system added for the toolkit when the user
// made none: X11 first wherever an X server is reachable (DISPLAY), then Wayland
// (WAYLAND_DISPLAY). A user who names one (QT_QPA_PLATFORM, or -platform among the arguments)
// gets it. Made before the application object, and kept alive as long as it: the toolkit keeps
// a reference to Argc() and to the strings.
class WindowSystemArgs {
 public:
  WindowSystemArgs(int argc, char** argv);
  WindowSystemArgs(const WindowSystemArgs&) = delete;
  WindowSystemArgs& operator=(const WindowSystemArgs&) = delete;

  int& Argc() { return argc_; }
  char** Argv() { return pointers_.data(); }

  // Whether a display answers that the player's windows can be shown on: the X server that
  // DISPLAY names, or the Wayland compositor that WAYLAND_DISPLAY names. Always true when the
  // user named the window system: the toolkit then answers for it.
  [[nodiscard]] bool DisplayAnswers() const;

 private:
  bool named_ = false;
  std::vector<std::string> args_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

// The window systems to try, in order, for the toolkit's -platform argument ("xcb;wayland"),
// given the environment's DISPLAY and WAYLAND_DISPLAY (null when unset); empty when neither
// names a display.
[[nodiscard]] std::string PreferredWindowSystems(const char* display, const char* waylandDisplay);

// Whether the compositor, not the program, places the top-level windows and decides what stays
// on top (Wayland). Asked once the application object exists.
[[nodiscard]] bool CompositorPlacesWindows();

}  // namespace tessora
