// The game's fields, held once by the main window and read and written directly by the game's
// operations, plus the few operations that keep several fields consistent.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "build/puzzle.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/image24.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/sha256.h"
#include "platform/surface.h"

namespace tessora {

class LiftedGroup;

// Owns the pieces; the front is drawn first (lowest), the back last (on top). Splicing keeps
// iterators valid, so a walk that takes the next element first may move the current piece to
// either end.
using PieceList = std::list<std::unique_ptr<TPuzzle>>;
// Refers to pieces of Pieces and owns none; filled at its front and walked from its front.
using PieceRefList = std::list<TPuzzle*>;

// Values of DragState.
enum : int32_t {
  kDragIdle = 0,       // idle, or the first drop pass of a release
  kDragRotated = 1,    // a turn has run since the button went down
  kDragSecondPass = 2  // the second drop pass of a release
};

struct BoardState {
  explicit BoardState(Platform& ui);
  ~BoardState();
  BoardState(const BoardState&) = delete;
  BoardState& operator=(const BoardState&) = delete;

  Platform* Ui;  // the user interface; never null

  // Flags.
  bool FirstShow = true;
  bool Finished = true;
  bool MusicOn = true;
  bool SoundOn = true;
  bool RotationOn = true;
  bool GhostOn = true;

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
  int32_t SizeIndex = 1;
  int32_t ArrangeMode = 3;

  Rect GroupRect;

  // Colours, pieces and drawing resources.
  ColorRef BackColor = 128;
  TPuzzle* GrabbedPiece = nullptr;
  std::unique_ptr<PieceList> Pieces;
  PieceRefList DragGroup;
  // The held group drawn once for the drag steps; made when a group is lifted, gone when it is
  // let go.
  std::shared_ptr<LiftedGroup> Lifted;
  // A surface is its own drawing context here: SceneDC and BackDC are the scene and back
  // bitmaps themselves.
  std::unique_ptr<Surface> BackDC;
  // Whether BackDC holds the background layer at all times, as ComposeScene leaves it. Only a
  // drag step that can not lay the held group over the scene as one layer draws on it, after
  // copying the scene under it; without this (the player), the buffer is made by such a step
  // alone, which spares a board-sized buffer and a copy of the whole board per composition.
  bool KeepBackDC = true;
  std::unique_ptr<Surface> SceneDC;
  std::unique_ptr<Surface> ScratchBitmap;
  std::unique_ptr<Image24> PieceImage;
  std::unique_ptr<Image24> Picture;
  std::unique_ptr<Image24> GhostImage;
  Pixel BackBrush = PixelFromColor(128);

  // Files.
  std::string PictureFile;
  std::string MusicFile;
  std::string TempDir;

  Point LastMouse;

  // Scale and clock.
  int32_t PictureScale = 100;
  uint32_t StartTick = 0;
  uint32_t PauseTick = 0;
  int32_t ShownSeconds = 0;

  int32_t DragState = kDragIdle;
  // The clock is stopped because the window lost the focus.
  bool ClockPaused = false;

  // The unfinished game kept on disk between runs (app/kept_game.h).
  struct KeptGameState {
    std::string Dir;            // where kept games live, ending with '/'; empty: none are kept
    Sha256Digest Package{};     // the hash of this puzzle's package bytes
    bool Changed = false;       // the game in play changed since it was dealt (or was restored)
    bool FailureShown = false;  // the user has been told that the game can not be kept
    uint32_t PlayedBefore = 0;  // milliseconds played in earlier runs of a restored game
    int32_t LoadedWidth = 0;    // the picture as decoded, before scaling
    int32_t LoadedHeight = 0;
    int32_t DealtWidth = 0;     // the board the game was dealt on
    int32_t DealtHeight = 0;
  } Kept;

  // The program's one random generator.
  Random Rng;

  // What the window shows; the window only ever paints this surface.
  Surface Window;

  [[nodiscard]] int32_t Pitch() const { return CellSize - TabSize; }
};

// BackColor := colour, BackBrush to match, and the board composed again.
void SetBackColor(BoardState& b, ColorRef colour);
// Destroys every piece and the list; Finished := true. Nothing when there is no list.
void ClearPieces(BoardState& b);
// Checks the arrangement item of ArrangeMode and unchecks the other two.
void SyncArrangeMenu(BoardState& b);

}  // namespace tessora
