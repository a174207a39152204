#include "qt/windows/window_system.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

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

bool CompositorPlacesWindows() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace tessora
