#include "qt/windows/window_system.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: included after Qt.
#include <X11/Xlib.h>

namespace tessora {

std::string PreferredWindowSystems(const char* display, const char* waylandDisplay) {
  std::string systems;
  if (display && *display) systems = "xcb";
  if (waylandDisplay && *waylandDisplay) systems += systems.empty() ? "wayland" : ";wayland";
  return systems;
}

WindowSystemArgs::WindowSystemArgs(int argc, char** argv) {
  bool named = std::getenv("QT_QPA_PLATFORM") && *std::getenv("QT_QPA_PLATFORM");
  for (int i = 0; i < argc; ++i) {
    args_.emplace_back(argv[i]);
    // The toolkit takes "-platform NAME" and "--platform NAME" alike.
    if (i > 0 && (args_.back() == "-platform" || args_.back() == "--platform")) named = true;
  }
  named_ = named;
  if (!named) {
    const std::string systems =
        PreferredWindowSystems(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    // An argument, not the environment: programs the player starts (a browser) choose their own.
    if (!systems.empty())
      args_.insert(args_.begin() + std::min<std::ptrdiff_t>(1, std::ssize(args_)),
                   {"-platform", systems});
  }
  for (std::string& a : args_)
    pointers_.push_back(a.data());
  argc_ = int(args_.size());
  // argv ends with a null pointer, as main()'s does.
  pointers_.push_back(nullptr);
}

namespace {

bool XServerAnswers() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

// The compositor's socket: WAYLAND_DISPLAY itself when it is a path, else that name in
// XDG_RUNTIME_DIR.
bool CompositorAnswers() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return false;
  std::string path = name;
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const bool connected =
      connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

}  // namespace

bool WindowSystemArgs::DisplayAnswers() const {
  return named_ || XServerAnswers() || CompositorAnswers();
}

bool CompositorPlacesWindows() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace tessora
