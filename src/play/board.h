// The board in play: the pieces in their drawing order, the group the mouse holds, the surfaces
// the board is composed on, the options and the clock. Each part keeps its own rules; the board
// keeps the rules between them (the held group refers to pieces, so the pieces go only after
// the group is let go).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/image24.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "play/painter.h"
#include "puzzle/puzzle.h"

namespace tessora {

class LiftedGroup;
struct Board;

// Where a press of the mouse button stands.
enum class DragPhase : int32_t {
  Idle = 0,       // idle, or the first drop pass of a release
  Rotated = 1,    // a turn has run since the button went down
  SecondPass = 2  // the second drop pass of a release
};

// How the loose pieces are laid out when a game is dealt; any other value (a package may hold
// one) leaves them where cutting put them.
enum class Arrangement : int32_t { Grid = 1, Random = 2, AtEdge = 3 };

// The group the mouse holds, from the press that picks it to the release that lets it go.
struct HeldGroup {
  TPuzzle* GrabbedPiece = nullptr;  // the piece under the mouse; null when nothing is held
  PieceRefList DragGroup;           // every piece of its group, highest first
  // The held group drawn once for the drag steps; made when a group is lifted, gone when it is
  // let go.
  std::shared_ptr<LiftedGroup> Lifted;
  DragPhase DragState = DragPhase::Idle;
  Point LastMouse;
  Rect GroupRect;  // the held group's extent, relative to the mouse

  [[nodiscard]] bool Holding() const { return GrabbedPiece != nullptr; }
  // The one way to let go: the group, the grabbed piece and the layer go together. DragState
  // tells the rest of the press (a release after a turn drops nothing) and stays.
  void LetGo();
  // The layer of the held group, made again when it no longer shows the group (after a turn or
  // a snap); null when no group is held.
  const LiftedGroup* Layer(const Board& b);
};

// A part of the window that a drag step showed from something other than the scene, while no
// window surface is kept: the held group's layer laid over the scene, or the background layer.
struct ShownOver {
  // The layer laid over the scene with the grabbed piece's top-left at Grabbed; null for BackDC
  // as it is.
  std::shared_ptr<const LiftedGroup> Layer;
  Point Grabbed;
  // Where the window shows it: disjoint rectangles, each inside the extent where it can differ
  // from the scene at all (elsewhere it was the scene when it was shown).
  std::vector<Rect> Parts;
};

// The off-screen surfaces the board is composed on, and what the window shows. A surface is its
// own drawing context here: SceneDC and BackDC are the scene and back bitmaps themselves.
struct BoardSurfaces {
  std::unique_ptr<Surface> SceneDC;  // the board with every piece; null until the first build
  // The background layer (the scene without the pieces). Only a drag step that can not lay the
  // held group over the scene as one layer draws on it, after copying the scene under it.
  std::unique_ptr<Surface> BackDC;
  // Whether BackDC holds the background layer at all times, as ComposeScene leaves it; without
  // this (the player) it is made by such a drag step alone, which spares a board-sized buffer
  // and a copy of the whole board per composition.
  bool KeepBackDC = true;
  std::unique_ptr<Surface> ScratchBitmap;  // one cell, for the masked copies
  // Whether Window is kept: a full copy of what the window shows. Without it (the player when it
  // paints straight to the screen) the window is made from its sources as it is sent, by
  // ForEachShownPart: the scene, with Over laid on it. That spares a full-screen buffer and a
  // copy of every shown rectangle.
  bool KeepWindow = true;
  // What the window shows, when it is kept; the window only ever paints this surface then.
  Surface Window;
  // Without a kept window surface: where the window does not show the scene as it is, oldest
  // first (the parts of all of them are disjoint).
  std::vector<ShownOver> Over;
  // The window asked to be painted whole: its paint handler runs before it is shown next.
  bool RepaintPending = true;
  Pixel BackBrush = PixelFromColor(128);

  // Whether the board can be composed: the scene, and the background layer when it is kept.
  [[nodiscard]] bool CanCompose() const { return SceneDC && (BackDC || !KeepBackDC); }
  // The buffers at width x height, black except where the board will be composed (rows from
  // boardHeight on); buffers of the right size are reused. The background layer is dropped
  // when it is not kept.
  void Make(int32_t width, int32_t height, int32_t boardHeight);
  // The background layer for a drag step that draws on it; made at the scene's size when not
  // kept.
  Surface& Back();
  // The window surface at the client size (a new surface is black); without a kept window
  // surface, only the size.
  void FitWindow(int32_t width, int32_t height);
  // The window's area as last fitted.
  [[nodiscard]] Rect WindowBounds() const {
    return KeepWindow ? Window.Bounds() : Rect{0, 0, windowWidth_, windowHeight_};
  }
  // Copies r of src (the scene or BackDC) to the window surface, fitted to the client size
  // first. Without a kept window surface, notes that the window shows src in r; area is where
  // src may differ from the scene, when it is BackDC (empty: anywhere).
  void CopyToWindow(const Surface& src, const Rect& r, int32_t width, int32_t height,
                    const Rect& area);
  // Notes that the window shows r of the scene with layer laid over it at grabbed.
  void ShowLayer(const std::shared_ptr<const LiftedGroup>& layer, Point grabbed, const Rect& r,
                 const Rect& area);

 private:
  // The window now shows r from a source of its own: no older part covers it any more.
  void Uncover(const Rect& r);

  int32_t windowWidth_ = 0;
  int32_t windowHeight_ = 0;
};

// The options a puzzle is played with.
struct GameOptions {
  bool MusicOn = true;
  bool SoundOn = true;
  bool RotationOn = true;
  bool GhostOn = true;
  int32_t SizeIndex = 1;
  Arrangement ArrangeMode = Arrangement::AtEdge;
  ColorRef BackColor = 128;
  int32_t PictureScale = 100;
};

// The game clock, in ticks of the platform's millisecond counter.
struct GameClock {
  uint32_t StartTick = 0;
  uint32_t PauseTick = 0;
  int32_t ShownSeconds = 0;
  // The clock is stopped because the window lost the focus.
  bool ClockPaused = false;
  // Milliseconds played in earlier runs of a restored game; counted from the start.
  uint32_t PlayedBefore = 0;

  // Runs from PlayedBefore at now.
  void Start(uint32_t now);
  void Pause(uint32_t now);
  // Goes on from where Pause stopped it.
  void Resume(uint32_t now);
  // Stopped for good at now (the puzzle is solved).
  void Stop(uint32_t now) { PauseTick = now; }
  // Milliseconds played by now; a finished game counts until it was stopped.
  [[nodiscard]] uint32_t Elapsed(uint32_t now, bool finished) const {
    return finished ? PauseTick - StartTick : now - StartTick;
  }
};

// The sound effect files, written into TempDir at start-up.
inline constexpr char kPushSound[] = "push.wav";
inline constexpr char kDropSound[] = "drop.wav";
inline constexpr char kPopSound[] = "pop.wav";

// What happened to the pieces, as the sound hears it.
enum class SoundEffect { PickedUp, Turned, Dropped, Snapped };

struct Board {
  Board(GameWindow& ui, CompanionViews& views, SoundListener& sound);
  explicit Board(Platform& platform) : Board(platform, platform, platform) {}
  virtual ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // The user interface, by role; never null.
  GameWindow* Ui;
  CompanionViews* Views;
  SoundListener* Sound;

  bool Finished = true;

  // Grid and sizes.
  int32_t Cols = 0;
  int32_t Rows = 0;
  int32_t RightTrim = 0;
  int32_t BottomTrim = 0;
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  int32_t CellSize = 96;
  int32_t TabSize = 16;
  int32_t BoardWidth = 0;
  int32_t BoardHeight = 0;
  // The sizes above, the arrangements and the kept games are in logical pixels; the pieces'
  // places and shapes, the images and the surfaces in device pixels of this scale, fixed for a
  // game when it is dealt.
  PixelScale Scale;

  GameOptions Options;
  GameClock Clock;
  HeldGroup Held;
  BoardSurfaces Surfaces;

  std::unique_ptr<PieceList> Pieces;  // null while there is no game
  std::unique_ptr<Image24> PieceImage;
  std::unique_ptr<Image24> Picture;
  std::unique_ptr<Image24> GhostImage;
  // What the ghost is made from when it is first shown, while GhostImage is empty: a picture
  // drawn larger than it was decoded is kept as decoded (a quarter of the pixels at a ratio of 2)
  // until someone asks for its ghost.
  std::unique_ptr<ScaledPicture> GhostSource;

  // Where the sound effect files lie.
  std::string TempDir;

  // The program's one random generator.
  Random Rng;

  [[nodiscard]] int32_t Pitch() const { return CellSize - TabSize; }
  // Sizes and places in device pixels.
  [[nodiscard]] int32_t Dev(int32_t logical) const { return Scale.Of(logical); }
  [[nodiscard]] int32_t DeviceCell() const { return Scale.Of(CellSize); }
  // The client area in device pixels.
  [[nodiscard]] Rect DeviceClient() const {
    return Rect{0, 0, Scale.Of(Ui->ClientWidth()), Scale.Of(Ui->ClientHeight())};
  }

  // Lets go of the held group (and of the cursor it holds), then destroys every piece and the
  // list; Finished := true. Nothing when there is no list.
  void ClearPieces();

  // A drop, turn or arrangement changed the board: counted, for the game above to notice.
  void BoardChanged() { ++Changes; }
  uint32_t Changes = 0;
};

// The board a client area of width x height gives, with a status bar of statusHeight below it:
// one column wider than the client area, so that a piece may lie on its last pixel column.
[[nodiscard]] inline Point BoardSizeOf(int32_t width, int32_t height, int32_t statusHeight) {
  return Point{width + 1, height - statusHeight};
}
[[nodiscard]] Point BoardSizeOf(GameWindow& ui);

// How far the pieces' shadows fall, in device pixels.
[[nodiscard]] inline int32_t ShadowOffset(const Board& b) {
  return b.Dev(kShadowOffset);
}

// Where the cursor is held while a group is dragged, in logical pixels: the client area without
// its outer pixel ring and without the status bar.
[[nodiscard]] Rect DragCursorArea(const Board& b);

// Tells the sound what happened, when the sound effects are on.
void PlayEffect(Board& b, SoundEffect effect);

// The whole window must be painted again: the paint handler runs before it is shown next.
void InvalidateWindow(Board& b);
// Checks the arrangement item of ArrangeMode and unchecks the other two.
void SyncArrangeMenu(Board& b);

}  // namespace tessora
