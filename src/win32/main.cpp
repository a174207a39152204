// The player's entry point: one main window, which reads the puzzle carried by this very
// executable when it is first shown.
#include "win32/windows_api.h"

#include <exception>

#include "platform/strings.h"
#include "platform/system.h"
#include "win32/companion_windows.h"
#include "win32/main_window.h"
#include "win32/sound.h"

namespace {

// Ends the game before the companion windows and the sound it talks to go, however the message
// loop is left.
class GameScope {
 public:
  explicit GameScope(tessora::TFormMain& formMain) : formMain_(formMain) {}
  ~GameScope() { formMain_.EndGame(); }
  GameScope(const GameScope&) = delete;
  GameScope& operator=(const GameScope&) = delete;

 private:
  tessora::TFormMain& formMain_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  tessora::UseUserLanguage();
  const std::wstring title = tessora::Wide(tessora::Text(tessora::str::kAppTitle));
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  try {
    tessora::TFormMain formMain(instance);
    // The companion windows live for the whole run, the progress window hidden until a game is
    // built.
    tessora::CompanionWindows companions(
        instance, formMain.Handle(),
        [&formMain] {
          if (formMain.HasGame()) formMain.Game().ProgressClosed();
        },
        [&formMain] {
          if (formMain.HasGame()) formMain.Game().ThumbnailClosed();
        });
    tessora::WinSound sound([&formMain] {
      if (formMain.HasGame()) formMain.Game().MusicEnded();
    });
    formMain.StartGame(companions, sound);
    const GameScope game(formMain);
    // Always as made, covering the work area: neither maximised nor minimised at start.
    ShowWindow(formMain.Handle(), SW_SHOWNORMAL);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (companions.PreTranslate(msg)) continue;
      if (formMain.Handle() &&
          TranslateAcceleratorW(formMain.Handle(), formMain.Accelerators(), &msg))
        continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, tessora::Wide(e.what()).c_str(), title.c_str(), MB_OK | MB_ICONERROR);
  }
  return 0;
}
