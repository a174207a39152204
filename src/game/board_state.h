// The game's state: the board in play and what only the game as a whole knows of (the files
// of the package, the first show of the window, the game kept on disk between runs).
#pragma once

#include <cstdint>
#include <string>

#include "platform/sha256.h"
#include "play/board.h"

namespace tessora {

struct BoardState : Board {
  BoardState(GameWindow& ui, CompanionViews& views, SoundListener& sound)
      : Board(ui, views, sound) {}
  explicit BoardState(Platform& platform) : Board(platform) {}

  bool FirstShow = true;
  // The program is ending: its files are gone and the game was kept. A game being built when
  // that came (from a message box's or the progress window's events) goes no further.
  bool Closed = false;

  // Files.
  std::string PictureFile;
  std::string MusicFile;

  // The unfinished game kept on disk between runs (game/kept_game.h).
  struct KeptGameState {
    std::string Dir;            // where kept games live, ending with '/'; empty: none are kept
    Sha256Digest Package{};     // the hash of this puzzle's package bytes
    bool Changed = false;       // the game in play changed since it was dealt (or was restored)
    bool FailureShown = false;  // the user has been told that the game can not be kept
    int32_t LoadedWidth = 0;    // the picture as decoded, before scaling
    int32_t LoadedHeight = 0;
    int32_t DealtWidth = 0;  // the board the game was dealt on
    int32_t DealtHeight = 0;
    uint32_t SeenChanges = 0;  // Board::Changes when the kept game last looked
  } Kept;
};

}  // namespace tessora
