/*
 * Menu handlers that set or flip an option, keep its menu check in step, and start the matching
 * work on the board.
 */
#include "game/commands.h"

#include "game/kept_game.h"
#include "game/new_game.h"
#include "platform/strings.h"
#include "play/arrange.h"
#include "play/render.h"

namespace tessora {

void NewGameMenuClick(BoardState& b) {
  NewGame(b, b.PictureFile);
}

void RandomEdgeMenuClick(BoardState& b) {
  b.Options.ArrangeMode = Arrangement::AtEdge;
  SyncArrangeMenu(b);
  // The mode is stored even with no picture, so the next deal uses it. A rearrangement counts as a
  // board change and is offered for keeping.
  if (b.Picture) {
    ArrangeAtEdge(b);
    b.BoardChanged();
    FollowBoardChanges(b);
  }
}

void ArrangeGridMenuClick(BoardState& b) {
  b.Options.ArrangeMode = Arrangement::Grid;
  SyncArrangeMenu(b);
  if (b.Picture) {
    ArrangeGrid(b);
    b.BoardChanged();
    FollowBoardChanges(b);
  }
}

void RandomMenuClick(BoardState& b) {
  b.Options.ArrangeMode = Arrangement::Random;
  SyncArrangeMenu(b);
  if (b.Picture) {
    ArrangeRandom(b);
    b.BoardChanged();
    FollowBoardChanges(b);
  }
}

void ShoworiginalMenuClick(BoardState& b) {
  b.Options.GhostOn = !b.Options.GhostOn;
  b.Ui->SetMenuChecked(MenuItem::ShoworiginalMenu, b.Options.GhostOn);
  // Recomposed at once so the ghost appears or disappears.
  ComposeScene(b);
}

void SoundonMenuClick(BoardState& b) {
  b.Options.SoundOn = !b.Options.SoundOn;
  b.Ui->SetMenuChecked(MenuItem::SoundonMenu, b.Options.SoundOn);
}

void MusiconMenuClick(BoardState& b) {
  b.Options.MusicOn = !b.Options.MusicOn;
  b.Ui->SetMenuChecked(MenuItem::MusiconMenu, b.Options.MusicOn);
  // Turning music on starts it at once; turning it off tells the sound side that it has stopped.
  if (b.Options.MusicOn)
    PlayMusic(b);
  else
    b.Sound->MusicStopped();
}

void OrvaneHomePageMenuClick(BoardState& b) {
  b.Ui->OpenAddress(Text(str::kMakerHomePage));
}

void TessoraHomePageMenuClick(BoardState& b) {
  b.Ui->OpenAddress(Text(str::kProductHomePage));
}

}  // namespace tessora
