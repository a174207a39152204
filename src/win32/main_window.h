// The main window: the Win32 face of the game (game/puzzle_game.h). It builds the menu bar from
// the game's command table, shows the board the game draws, and turns window messages into the
// game's calls; the game runs every step.
#pragma once

#include "win32/windows_api.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/puzzle_game.h"
#include "platform/platform.h"

namespace tessora {

class TFormMain : public GameWindow {
 public:
  // Makes the window (hidden) with its menu bar and status bar, covering the work area.
  explicit TFormMain(HINSTANCE instance);
  ~TFormMain() override;
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  [[nodiscard]] HWND Handle() const { return hwnd_; }
  [[nodiscard]] HACCEL Accelerators() const { return accelerators_; }

  // Makes the game that this window shows, with the companion windows and the sound it drives,
  // and runs its creation step. Both must outlive EndGame.
  void StartGame(CompanionViews& views, SoundListener& sound);
  // The game closes (when its window never did) and lets go of everything.
  void EndGame();
  PuzzleGame& Game() { return *game_; }
  [[nodiscard]] bool HasGame() const { return game_ != nullptr; }

  // GameWindow.
  MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  void SetHourglass(bool on) override;
  void ConfineCursor(const Rect& r) override;
  void ReleaseCursor() override;
  int32_t ClientWidth() override;
  int32_t ClientHeight() override;
  int32_t StatusBarHeight() override;
  // The program is not aware of the screen's density (its manifest says so): the system scales
  // its windows, and it draws one pixel per pixel it is given.
  double DevicePixelRatio() override { return 1.0; }
  void WindowUpdated(const Rect& r) override;
  void InvalidateWindow() override;
  void SetStatusText(int panel, const std::string& text) override;
  void SetMenuChecked(MenuItem item, bool checked) override;
  void SetMenuEnabled(MenuItem item, bool enabled) override;
  void SetTimerEnabled(bool on) override;
  uint32_t TickCount() override;
  void ScheduleKeep() override;
  void OpenAddress(const std::string& address) override;
  void ProcessMessages() override;
  void FitToWorkArea() override;
  void SetFrame(FrameStyle frame) override;
  void CloseWindow() override;
  void BringToFront() override;
  std::optional<ColorRef> ChooseColor(ColorRef current) override;
  void ShowAbout() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void MakeStatusBar();
  // The status bar laid out along the bottom of the client area again.
  void PlaceStatusBar();
  void Paint();
  void Mouse(UINT message, WPARAM wParam, LPARAM lParam);
  void Resized();

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  HWND statusBar_ = nullptr;
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::unique_ptr<PuzzleGame> game_;
  bool tickOn_ = false;
  bool keepPending_ = false;
  bool hourglass_ = false;
  bool confined_ = false;
  // The client size the game was last told of.
  int32_t toldWidth_ = -1;
  int32_t toldHeight_ = -1;
  // The colour chooser's own colours, kept from one use to the next.
  std::array<COLORREF, 16> customColours_ = [] {
    std::array<COLORREF, 16> white{};
    white.fill(RGB(255, 255, 255));
    return white;
  }();
};

}  // namespace tessora
