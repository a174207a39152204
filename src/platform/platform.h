// Everything the game core asks of the user interface. The main window implements it with Qt;
// tests implement it with a recording fake, so every rule of the game can be checked without a
// display.
#pragma once

#include <cstdint>
#include <string>

#include "platform/companion_views.h"
#include "platform/geometry.h"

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

class Platform {
 public:
  virtual ~Platform() = default;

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
  // The game has written r of the window surface: show it now.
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

  // Sounds: a file played asynchronously (a newer sound cuts off an older one; a missing file
  // is silence), and the desktop's "puzzle solved" sound.
  virtual void PlaySoundFile(const std::string& path) = 0;
  virtual void PlaySolvedSound() = 0;
  // Music from the package: starts it from its beginning when music is on.
  virtual void PlayMusic() = 0;
  virtual void StopMusic() = 0;

  // Opens an address in the user's browser; failures are ignored.
  virtual void OpenAddress(const std::string& address) = 0;

  // The progress window shown while a puzzle is cut; while there is none, one that shows
  // nothing and stays at 0.
  virtual ProgressView& Progress() = 0;
  // One pass over pending window messages.
  virtual void ProcessMessages() = 0;

  // The thumbnail window while it exists; null otherwise.
  virtual ThumbnailView* Thumbnail() = 0;
};

}  // namespace tessora
