// Laying the loose pieces out on the board.
#pragma once

#include "app/board_state.h"

namespace tessora {

// A piece is loose when no other piece has its Group.
[[nodiscard]] bool IsLoose(const BoardState& b, const TPuzzle& piece);
// 0 for n = 0, else a draw modulo n with the sign of the draw (so 0 .. |n| - 1).
int32_t Rnd(BoardState& b, int32_t n);

void ArrangeRandom(BoardState& b);
void ArrangeGrid(BoardState& b);
void ArrangeAtEdge(BoardState& b);

}  // namespace tessora
