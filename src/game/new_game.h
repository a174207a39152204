// Starting a game: loading the picture, fitting it to the board and laying the grid over it.
#pragma once

#include <cstdint>
#include <string>

#include "game/board_state.h"
#include "puzzle/grid_layout.h"

namespace tessora {

struct KeptGame;

// Throws the current puzzle away and builds a new one from the picture at path. With kept (a
// game of this very puzzle kept from an earlier run), the puzzle is built as it was kept: at
// its scale, with its piece shapes, places, turns, groups and drawing order, and its clock goes
// on from the time played; a kept game whose grid does not come out of the picture gives a new
// deal instead.
bool NewGame(BoardState& b, const std::string& path, const KeptGame* kept = nullptr);
// The first game of a run: when this puzzle has a kept game that fits, asks whether to go on
// with it and builds it (Yes) or a new game (No, and the kept game is removed).
bool StartFirstGame(BoardState& b);
// Scale := the drawing scale of the game's size class on the window's screen as it is now (a
// screen of another density shows the game scaled until the next game).
void ScaleForScreen(BoardState& b);
// Loads, scales and crops the picture, lays out the grid and cuts the pieces.
bool LoadPicture(BoardState& b, const std::string& path, const KeptGame* kept = nullptr);
// Cuts picture (in device pixels, seen at the grid's covered size) into the pieces of the laid-out
// grid (the kept game's when kept is of this grid) while the progress window shows how far it got,
// then lays them out by ArrangeMode (or as kept) and composes the board. False, after the message
// and a full clean-up, when a piece's shape can not be built.
bool CutPicture(BoardState& b, ScaledPicture picture, const KeptGame* kept = nullptr);
// Fixes Cols, Rows, the trims and the picture's covered size from ComputeGridLayout; false
// (after the message) when the grid has fewer than 2 columns or rows.
bool LayOutGrid(BoardState& b);

// Starts the package's music from its beginning when music is on and there is some.
void PlayMusic(BoardState& b);

// Destroys PieceImage, Picture and GhostImage, after the thumbnail has let go of Picture;
// Finished := true.
void ReleaseImages(BoardState& b);

}  // namespace tessora
