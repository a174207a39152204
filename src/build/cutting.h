// Cutting the laid-out picture into pieces.
#pragma once

#include "app/board_state.h"

namespace tessora {

struct KeptGame;

// Makes PieceImage and one piece per grid cell, the ghost and thumbnail pictures, arranges the
// pieces and composes the board, driving the progress window. False (after the message and a
// full clean-up) when a piece's shape can not be built. With kept (of this grid), the pieces
// get the kept side profiles, turns, places, groups and drawing order instead of random ones.
bool CutPicture(BoardState& b, const KeptGame* kept = nullptr);

// The ghost picture's fade of one colour byte.
constexpr uint8_t Fade(uint8_t v) { return uint8_t(85 + v / 3); }

}  // namespace tessora
