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
#include "platform/input.h"
#include "platform/platform.h"
#include "win32/controls.h"
#include "win32/window_layout.h"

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
  // The density of the screen the window is on (its dots per inch / 96): the sizes above and the
  // mouse positions are logical, the board is drawn in the screen's own pixels.
  double DevicePixelRatio() override { return double(dpi_) / kLogicalDpi; }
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
  // The window's pixels against the game's logical and device ones.
  [[nodiscard]] ClientScale Scale() const;
  void MakeStatusBar();
  // The status bar's font and panels for the window's density.
  void FitStatusBar();
  // The status bar laid out along the bottom of the client area again.
  void PlaceStatusBar();
  void Paint();
  // Puts area (the window's pixels) of the board on dc.
  void PaintOn(HDC dc, const Rect& area);
  void Mouse(UINT message, WPARAM wParam, LPARAM lParam);
  // Another window took the mouse while a button was held down here.
  void CaptureLost();
  void Resized();
  // The window is now on a screen of dpi dots per inch; the system suggests suggested for it.
  void DpiChanged(uint32_t dpi, const Rect& suggested);
  // The work area and the whole area of the monitor the window is on.
  [[nodiscard]] Rect WorkArea() const;

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  HWND statusBar_ = nullptr;
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  win32::FontHandle statusFont_;
  uint32_t dpi_ = kLogicalDpi;
  std::unique_ptr<PuzzleGame> game_;
  bool tickOn_ = false;
  bool keepPending_ = false;
  bool hourglass_ = false;
  bool confined_ = false;
  // The button held down on the board since its press, with the last position and keys the game
  // was told of; none once it is released (or the game let go of the mouse itself).
  std::optional<MouseButton> held_;
  double lastX_ = 0, lastY_ = 0;
  KeyState lastKeys_{};
  // While the game runs a step of the mouse: a loss of the mouse then is handled after it.
  bool inMouse_ = false;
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
