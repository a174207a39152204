// Laying the loose pieces out on the board.
#pragma once

#include "play/board.h"

namespace tessora {

// A piece is loose when no other piece has its Group.
[[nodiscard]] bool IsLoose(const Board& b, const TPuzzle& piece);
// 0 for n = 0, else a draw modulo n with the sign of the draw (so 0 .. |n| - 1).
int32_t Rnd(Board& b, int32_t n);

void ArrangeRandom(Board& b);
void ArrangeGrid(Board& b);
void ArrangeAtEdge(Board& b);

}  // namespace tessora
