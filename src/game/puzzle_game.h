// The game as a whole, in one place for every front end: it owns the board, the temporary
// directory and its files and the kept game, and runs every step of the main window in its
// order (creation, the first show, the timers, the music's end, the progress window's close,
// the thumbnail, the menu commands, the mouse, resizing, painting, the quit question, closing
// and the release of everything). A front end makes its windows, turns its toolkit's events
// into these calls and implements the roles of platform/platform.h; it holds no rule of the game
// and no order of steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/surface.h"

namespace tessora {

struct BoardState;

// Takes the pixels of the board as they are shown: the pixels for to lie in pixels from from on.
class PaintSink {
 public:
  virtual ~PaintSink() = default;
  virtual void Put(const Surface& pixels, Point from, const Rect& to) = 0;
};

class PuzzleGame {
 public:
  PuzzleGame(GameWindow& window, CompanionViews& views, SoundListener& sound);
  explicit PuzzleGame(Platform& platform) : PuzzleGame(platform, platform, platform) {}
  // Runs the closing steps when they never ran (the program ends without its window being
  // closed), then releases everything in order.
  ~PuzzleGame();
  PuzzleGame(const PuzzleGame&) = delete;
  PuzzleGame& operator=(const PuzzleGame&) = delete;

  // The file carrying the puzzle package (the running program itself by default).
  void SetPackagePath(std::string path);
  // Which surfaces are kept between paints: the background layer and a full copy of the window
  // (a front end that shows the board straight from the scene needs neither).
  void KeepSurfaces(bool backLayer, bool window);

  // Once, right after the window is made: the private temporary directory, the sound files,
  // the first seed, the kept games' folder.
  void Create();
  // Every show of the window; the first one fits the window to the work area, reads the
  // package and deals (or restores) the first game.
  void Show();
  // The client area changed size; visible: whether the window is shown.
  void Resize(bool visible);
  // A paint of r of the client area (logical pixels): the board's paint handler when the game
  // asked for a full repaint or the client size changed, then the pixels of r. The sink gets
  // device pixels of Scale(), places included.
  void Paint(const Rect& r, PaintSink& sink);
  // The pixels of r as the game last drew them, without the paint handler; r and the sink as
  // for Paint.
  void ShowDrawn(const Rect& r, PaintSink& sink);
  // The same for a rectangle GameWindow::WindowUpdated named, in device pixels of Scale() as it
  // came (for showing it at once, on a window that counts the same device pixels).
  void ShowUpdated(const Rect& device, PaintSink& sink);
  // The scale the game in play is drawn at: the window surface and every rectangle the game
  // names (but for ConfineCursor's) are in its device pixels.
  [[nodiscard]] PixelScale Scale() const;
  // The client area in those device pixels: what the game draws and Paint can show.
  [[nodiscard]] Rect DeviceClient() const;

  // The quarter-second timer.
  void Tick();
  // The keep timer asked for by GameWindow::ScheduleKeep ran out.
  void KeepTimerFired();
  // The music played to its end.
  void MusicEnded();
  // The progress window closed: the clock starts.
  void ProgressClosed();
  // The user closed the thumbnail window itself (the front end has let go of it).
  void ThumbnailClosed();
  void FocusGained();
  void FocusLost();

  // Mouse events, in the client area's logical coordinates (fractions where the screen has
  // more device pixels): the game works on the device pixel under the point.
  void MouseDown(MouseButton button, KeyState keys, double x, double y);
  void MouseMove(KeyState keys, double x, double y);
  void MouseUp(MouseButton button, KeyState keys, double x, double y);

  // A command of the menu bar (game/menu_table.h).
  void Command(MenuItem item);

  // The window is asked to close, whichever way: asks the quit question and on Yes runs the
  // closing steps. Returns whether the window may go. A request while the question is up is
  // answered by that question; once closed, every request says yes without asking.
  [[nodiscard]] bool CloseRequested();
  // The closing steps, once: the game kept, the music closed, the temporary files and folder
  // removed, the frame restored.
  void Close();
  [[nodiscard]] bool Closed() const { return closed_; }

  [[nodiscard]] bool FullScreen() const { return frame_ == FrameStyle::None; }
  // The state of the game, for tests and benchmarks.
  [[nodiscard]] BoardState& State() { return *b_; }

 private:
  // Runs a step; an exception escaping it is shown and the program goes on.
  template <typename Step>
  void Guarded(Step step);
  void ShowFirst();
  void ToggleThumbnail();
  void ToggleFullScreen();
  // The board changed in play since the last look: the kept game follows.
  void AfterPlay();
  // The device pixel under logical point (x, y).
  [[nodiscard]] Point DevicePoint(double x, double y) const;

  GameWindow& window_;
  CompanionViews& views_;
  SoundListener& sound_;
  std::unique_ptr<BoardState> b_;
  std::string packagePath_;
  FrameStyle frame_ = FrameStyle::Single;
  bool asking_ = false;
  bool closed_ = false;
  Surface band_;  // rows of the window composed at a time while painting
};

}  // namespace tessora
