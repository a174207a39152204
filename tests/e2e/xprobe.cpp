// Small X11 questions for the end-to-end scripts that xdotool and xprop can not ask.
//
//   xprobe ping MILLISECONDS WINDOW...
//       Sends each window's client a _NET_WM_PING and waits for an answer, which a client sends
//       from its event loop: exit status 0 when one answered in time, 1 when none did. Windows
//       that no longer exist are passed over.
//   xprobe steal-focus MILLISECONDS
//       Maps a window of its own, gives it the keyboard focus, keeps it that long and destroys
//       it, so that the other windows lose the focus and get it back.
//   xprobe monitors NAME X Y WIDTH HEIGHT...
//       Splits the screen into RandR monitors of those names and places (the first one is the
//       primary), as a desktop of several screens has them; Xvfb has one monitor otherwise.
//   xprobe manager [X Y WIDTH HEIGHT]
//       Says that a window manager runs, as one does (_NET_SUPPORTING_WM_CHECK on the root
//       window and on a check window of its own, maximising among what it supports), with that
//       work area (_NET_WORKAREA) or none, and manages nothing: windows stay as their clients
//       make them. Prints "ready" once it has said so and stays until it is ended (SIGTERM);
//       then its check window goes with its connection and the root window's property stays,
//       as when a window manager has gone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the next event up to the deadline; false when the time ran out.
bool NextEvent(Display* d, XEvent& e, Clock::time_point deadline) {
  while (XPending(d) == 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, int(left));
  }
  XNextEvent(d, &e);
  return true;
}

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

int Ping(Display* d, long ms, const Window* windows, int count) {
  const Window root = DefaultRootWindow(d);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  // The answer goes to the root window for whoever listens to its structure (Qt) or its
  // substructure (as the window manager standard has it).
  XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
  // A stamp of our own tells our answer from the window manager's pings.
  const long stamp = long(Clock::now().time_since_epoch().count() & 0x3FFFFFFF);
  for (int i = 0; i < count; ++i) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = windows[i];
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(ping);
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = long(windows[i]);
    XSendEvent(d, windows[i], False, NoEventMask, &e);
  }
  XFlush(d);
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  XEvent answer{};
  while (NextEvent(d, answer, deadline)) {
    if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
        Atom(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp)
      return 0;
  }
  return 1;
}

int StealFocus(Display* d, long ms) {
  const Window root = DefaultRootWindow(d);
  const Window w = XCreateSimpleWindow(d, root, 40, 40, 200, 120, 0, 0, 0xFFFFFF);
  XStoreName(d, w, "xprobe focus");
  XSelectInput(d, w, StructureNotifyMask | FocusChangeMask);
  XMapRaised(d, w);
  const auto mapDeadline = Clock::now() + std::chrono::seconds(2);
  XEvent e{};
  while (NextEvent(d, e, mapDeadline))
    if (e.type == MapNotify && e.xmap.window == w) break;
  XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  XDestroyWindow(d, w);
  XSync(d, False);
  return 0;
}

int Monitors(Display* d, char** places, int count) {
  const Window root = DefaultRootWindow(d);
  for (int i = 0; i + 4 < count; i += 5) {
    XRRMonitorInfo* m = XRRAllocateMonitor(d, 0);
    if (!m) return 1;
    m->name = XInternAtom(d, places[i], False);
    m->primary = i == 0;
    m->automatic = False;
    m->x = int(std::strtol(places[i + 1], nullptr, 10));
    m->y = int(std::strtol(places[i + 2], nullptr, 10));
    m->width = int(std::strtol(places[i + 3], nullptr, 10));
    m->height = int(std::strtol(places[i + 4], nullptr, 10));
    // 96 dots an inch.
    m->mwidth = m->width * 254 / 960;
    m->mheight = m->height * 254 / 960;
    XRRSetMonitor(d, root, m);
    XRRFreeMonitors(m);
  }
  XSync(d, False);
  // Every one named is there now (beside the screen's own, which Xvfb keeps listing).
  int n = 0;
  XRRMonitorInfo* all = XRRGetMonitors(d, root, True, &n);
  int found = 0;
  for (int i = 0; i + 4 < count; i += 5)
    for (int j = 0; j < n; ++j)
      if (all[j].name == XInternAtom(d, places[i], True)) ++found;
  if (all) XRRFreeMonitors(all);
  return found == count / 5 ? 0 : 1;
}

int Manager(Display* d, char** area, int count) {
  const Window root = DefaultRootWindow(d);
  const Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
  const Atom checkAtom = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(d, check, checkAtom, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  XChangeProperty(d, root, checkAtom, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  const long supported[] = {long(XInternAtom(d, "_NET_WM_STATE", False)),
                            long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                            long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False))};
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(supported), 3);
  const Atom workArea = XInternAtom(d, "_NET_WORKAREA", False);
  if (count == 4) {
    long values[4];
    for (int i = 0; i < 4; ++i)
      values[i] = std::strtol(area[i], nullptr, 10);
    XChangeProperty(d, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 4);
  } else {
    XDeleteProperty(d, root, workArea);
  }
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  // Until ended: the connection closes with the process.
  for (;;)
    pause();
}

int Usage() {
  std::fprintf(stderr,
               "usage: xprobe ping MILLISECONDS WINDOW... | steal-focus MILLISECONDS | "
               "monitors NAME X Y WIDTH HEIGHT... | manager [X Y WIDTH HEIGHT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xprobe: no display\n");
    return 2;
  }
  int status = 2;
  const std::string command = argv[1];
  // A window may go away between the question and the answer.
  XSetErrorHandler(IgnoreErrors);
  if (command == "ping" && argc >= 4) {
    std::vector<Window> windows;
    for (int i = 3; i < argc; ++i)
      windows.push_back(Window(std::strtoul(argv[i], nullptr, 0)));
    status = Ping(d, std::strtol(argv[2], nullptr, 10), windows.data(), int(windows.size()));
  } else if (command == "steal-focus" && argc == 3) {
    status = StealFocus(d, std::strtol(argv[2], nullptr, 10));
  } else if (command == "manager" && (argc == 2 || argc == 6)) {
    status = Manager(d, argv + 2, argc - 2);
  } else if (command == "monitors" && argc >= 7 && (argc - 2) % 5 == 0) {
    status = Monitors(d, argv + 2, argc - 2);
  } else {
    status = Usage();
  }
  XCloseDisplay(d);
  return status;
}
