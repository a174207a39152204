// The menu commands that only touch the game: each changes its field, keeps the check mark in
// step and hands the work to the part that owns it. Commands that need windows of their own
// (thumbnail, full screen, colour chooser, About box) live in the main window.
#pragma once

#include "game/board_state.h"

namespace tessora {

void NewGameMenuClick(BoardState& b);
void RandomEdgeMenuClick(BoardState& b);
void ArrangeGridMenuClick(BoardState& b);
void RandomMenuClick(BoardState& b);
void ShoworiginalMenuClick(BoardState& b);
void SoundonMenuClick(BoardState& b);
void MusiconMenuClick(BoardState& b);
void OrvaneHomePageMenuClick(BoardState& b);
void TessoraHomePageMenuClick(BoardState& b);

}  // namespace tessora
