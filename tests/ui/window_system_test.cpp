// The choice of window system made before the application starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt/windows/window_system.h"
#include "support/scoped_env.h"

namespace tessora {
namespace {

// The five cases fix how the two display names map to a platform list: "xcb;wayland" when both are
// set, so X11 comes first, and a single name when only one is set. An empty string counts as
// unset, so "" and "" give the same empty list as two nulls.
TEST(PreferredWindowSystems, X11FirstWhereAnXServerIsThere) {
  struct Case {
    const char* name;
    const char* display;
    const char* wayland;
    const char* systems;
  };
  const Case cases[] = {
      {"Wayland session with Xwayland", ":0", "wayland-0", "xcb;wayland"},
      {"X11 session", ":0", nullptr, "xcb"},
      {"Wayland alone", nullptr, "wayland-0", "wayland"},
      {"empty names count as unset", "", "", ""},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreferredWindowSystems(c.display, c.wayland), c.systems);
  }
}

using test::ScopedEnv;

// Builds a null-terminated argv whose pointers point into the by-value copy `in`, so they stay
// valid for the whole call. It returns what WindowSystemArgs hands on, and it checks that the
// handed-on array still ends in a null pointer, as argv must.
std::vector<std::string> ArgsOf(std::vector<std::string> in) {
  std::vector<char*> argv;
  for (std::string& a : in)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  WindowSystemArgs args(int(in.size()), argv.data());
  std::vector<std::string> out(args.Argv(), args.Argv() + args.Argc());
  EXPECT_EQ(args.Argv()[args.Argc()], nullptr);
  return out;
}

// With both displays named, "-platform xcb;wayland" goes straight after the program name and
// before the user's own arguments. It is not added when the user passes -platform or --platform,
// or sets QT_QPA_PLATFORM.
TEST(WindowSystemArgs, AddsTheChoiceOnlyWhenTheUserMadeNone) {
  const ScopedEnv display("DISPLAY", ":5");
  const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-1");
  {
    const ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    EXPECT_EQ(ArgsOf({"tessora", "x"}),
              (std::vector<std::string>{"tessora", "-platform", "xcb;wayland", "x"}));
    for (const char* option : {"-platform", "--platform"}) {
      SCOPED_TRACE(option);
      EXPECT_EQ(ArgsOf({"tessora", option, "wayland"}),
                (std::vector<std::string>{"tessora", option, "wayland"}));
    }
  }
  {
    const ScopedEnv platform("QT_QPA_PLATFORM", "wayland");
    EXPECT_EQ(ArgsOf({"tessora"}), (std::vector<std::string>{"tessora"}));
  }
}

// With neither name set, PreferredWindowSystems yields an empty list, as the first test shows, and
// then no -platform option is added at all.
TEST(WindowSystemArgs, NoDisplayNamedLeavesTheToolkitsDefault) {
  const ScopedEnv display("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  EXPECT_EQ(ArgsOf({"tessora"}), (std::vector<std::string>{"tessora"}));
}

}  // namespace
}  // namespace tessora
