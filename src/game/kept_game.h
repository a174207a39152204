// An unfinished game kept on disk, so that the next start of the same puzzle can offer it
// again: one small file per puzzle in the kept games directory, named by the hash of the
// puzzle's package bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/board_state.h"
#include "platform/sha256.h"

namespace tessora {

// One piece as kept: which cell it is, where it lies, how it is turned, its group and the two
// side profiles it drew when it was cut (the other two follow from its neighbours).
struct KeptPiece {
  int16_t Col = 0;
  int16_t Row = 0;
  int32_t Left = 0;  // top-left of its cell on the board
  int32_t Top = 0;
  int16_t Group = 0;
  uint8_t Quarter = 0;
  bool RightEdge = false;
  bool BottomEdge = false;
  friend bool operator==(const KeptPiece&, const KeptPiece&) = default;
};

struct KeptGame {
  Sha256Digest Package{};
  int32_t SizeIndex = 1;
  bool RotationOn = true;
  int32_t LoadedWidth = 0;  // the picture as decoded
  int32_t LoadedHeight = 0;
  int32_t PictureScale = 100;  // the scale it was played at
  int32_t Cols = 0, Rows = 0, RightTrim = 0, BottomTrim = 0, PictureWidth = 0, PictureHeight = 0;
  int32_t DealtWidth = 0;  // the board it was dealt on
  int32_t DealtHeight = 0;
  uint32_t PlayedMs = 0;          // time played
  std::vector<KeptPiece> Pieces;  // in drawing order, lowest first
  friend bool operator==(const KeptGame&, const KeptGame&) = default;
};

inline constexpr uint32_t kKeptGameVersion = 1;
// Larger files are not read; the largest game possible is far smaller.
inline constexpr size_t kMaxKeptGameBytes = size_t(1) << 20;
// Kept games beyond this many are removed, the oldest first.
inline constexpr size_t kMaxKeptGames = 32;

// The file format: "TSKEPTGM", the version, the fields of KeptGame in order (integers
// little-endian), the pieces, and the SHA-256 of everything before it.
std::vector<uint8_t> SerializeKeptGame(const KeptGame& game);
// Nothing when the bytes are not a whole kept game of this version with every value in range.
std::optional<KeptGame> ParseKeptGame(std::span<const uint8_t> bytes);

// This puzzle's kept game file; empty when there is no place for kept games.
std::string KeptGamePath(const BoardState& b);
// The game in play, as it would be kept.
KeptGame GatherKeptGame(BoardState& b);
// Milliseconds played in the game so far.
uint32_t PlayedMs(BoardState& b);

// What a kept game read from disk is worth at this start.
enum class KeptGameFit {
  Fits,         // offer it
  OtherScreen,  // of this puzzle, but dealt on a larger board: keep it for another start
  Bad,          // not of this puzzle or inconsistent with it: remove it
};
// Reads the puzzle's picture (PictureFile) for its size when everything else fits.
KeptGameFit CheckKeptGame(BoardState& b, const KeptGame& game);
// Whether the picture just loaded gives the kept game's grid.
bool KeptGridFits(const KeptGame& game, const BoardState& b);
// Puts the pieces, cut with the kept profiles and turns, where the kept game had them, in its
// drawing order and groups. The game counts as changed and its clock as already run.
void PlaceKeptPieces(BoardState& b, const KeptGame& game);

// Runs after every step of play: when the board changed since the last look (b.Changes moved),
// a solved puzzle forgets its kept game and any other change asks for the game to be kept soon.
void FollowBoardChanges(BoardState& b);
// Writes the kept game now when the game in play changed and is unfinished. A failure never
// stops the game: the message panel says so once.
void KeepGame(BoardState& b);
// Removes this puzzle's kept game.
void ForgetKeptGame(BoardState& b);
// Keeps the newest `keep` kept games of dir and removes the others, and temporary files left
// by writes that did not finish.
void PruneKeptGames(const std::string& dir, size_t keep);

}  // namespace tessora
