// Everything the game core asks of the user interface, by role: the main window (GameWindow),
// the companion windows (CompanionViews) and the sound (SoundListener). A front end implements
// each role with its toolkit; tests implement all three with one recording fake, so every rule
// of the game can be checked without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/color.h"
#include "platform/companion_views.h"
#include "platform/geometry.h"
#include "platform/sound_listener.h"

namespace tessora {

class Image24;

// The status bar's panels: the elapsed time, the size of the puzzle, and messages.
inline constexpr int kTimePanel = 0;
inline constexpr int kSizePanel = 1;
inline constexpr int kMessagePanel = 2;

enum class MsgIcon { Error, Question, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

// The items of the main window's menu bar whose state the game sets.
enum class MenuItem {
  NewGameMenu,
  ExitMenu,
  RandomEdgeMenu,
  ArrangeGridMenu,
  RandomMenu,
  ShowThumbnailMenu,
  ShoworiginalMenu,
  FullScreenMenu,
  SoundonMenu,
  MusiconMenu,
  SetBackgroundMenu,
  OrvaneHomePageMenu,
  TessoraHomePageMenu,
  AboutMenu,
};

// The main window's frame: fixed with a caption, or none at all (full screen).
enum class FrameStyle { Single, None };

// The main window.
class GameWindow {
 public:
  virtual ~GameWindow() = default;

  // A modal message box with the caption "Tessora".
  virtual MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) = 0;
  // The application-wide hourglass cursor on or off.
  virtual void SetHourglass(bool on) = 0;
  // Keeps the mouse inside r (client coordinates, right and bottom outside); ReleaseCursor
  // frees it again.
  virtual void ConfineCursor(const Rect& r) = 0;
  virtual void ReleaseCursor() = 0;

  // The main window's client area, status bar included.
  virtual int32_t ClientWidth() = 0;
  virtual int32_t ClientHeight() = 0;
  virtual int32_t StatusBarHeight() = 0;
  // Device pixels per logical pixel of the screen the window is on now (1, 1.25, ... 2, 3);
  // the sizes above are logical.
  virtual double DevicePixelRatio() = 0;
  // The game has written r of the window surface (device pixels of the game's scale): show it
  // now.
  virtual void WindowUpdated(const Rect& r) = 0;
  // The whole window must be painted again (the game's paint handler runs on the next paint).
  virtual void InvalidateWindow() = 0;

  virtual void SetStatusText(int panel, const std::string& text) = 0;
  virtual void SetMenuChecked(MenuItem item, bool checked) = 0;
  virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;
  virtual void SetTimerEnabled(bool on) = 0;
  virtual uint32_t TickCount() = 0;
  // The game changed and should be kept: KeepGame is to run about a second after the first
  // such request, once for all the requests made meanwhile.
  virtual void ScheduleKeep() = 0;

  // Opens an address in the user's browser; failures are ignored.
  virtual void OpenAddress(const std::string& address) = 0;

  // One pass over pending window messages.
  virtual void ProcessMessages() = 0;

  // The window covers the desktop's work area and can be neither sized nor maximised.
  virtual void FitToWorkArea() = 0;
  // Changes the window's frame; the client area changes with it (a resize follows).
  virtual void SetFrame(FrameStyle frame) = 0;
  // Closes the window now, without asking again (the game has answered the quit question).
  virtual void CloseWindow() = 0;
  // Brings the main window back to the foreground.
  virtual void BringToFront() = 0;
  // Runs the colour chooser on current: the colour chosen, nothing when cancelled.
  virtual std::optional<ColorRef> ChooseColor(ColorRef current) = 0;
  // Shows the About box modally.
  virtual void ShowAbout() = 0;
};

// The three roles in one object, for a front end (or a test) that implements them together.
class Platform : public GameWindow, public CompanionViews, public SoundListener {};

}  // namespace tessora
