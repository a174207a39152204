/*
 * Menu commands that act directly on the board state. The three arrangement items store
 * ArrangeMode (3 edge, 1 grid, 2 random) and resync all three check marks through SyncArrangeMenu.
 * They rearrange and mark the game changed only when a picture is loaded. The toggles flip a flag
 * and mirror it in the menu check mark, and the ghost toggle recomposes the scene.
 */
#include "app/commands.h"

#include "app/kept_game.h"
#include "build/picture_load.h"
#include "platform/strings.h"
#include "play/arrange.h"
#include "play/render.h"

namespace tessora {

void NewGameMenuClick(BoardState& b) { NewGame(b, b.PictureFile); }

void RandomEdgeMenuClick(BoardState& b) {
  b.ArrangeMode = 3;
  SyncArrangeMenu(b);
  // Without a picture there is nothing to move, but the mode and the check marks still change.
  if (b.Picture) {
    ArrangeAtEdge(b);
    GameChanged(b);
  }
}

void ArrangeGridMenuClick(BoardState& b) {
  b.ArrangeMode = 1;
  SyncArrangeMenu(b);
  if (b.Picture) {
    ArrangeGrid(b);
    GameChanged(b);
  }
}

void RandomMenuClick(BoardState& b) {
  b.ArrangeMode = 2;
  SyncArrangeMenu(b);
  if (b.Picture) {
    ArrangeRandom(b);
    GameChanged(b);
  }
}

void ShoworiginalMenuClick(BoardState& b) {
  b.GhostOn = !b.GhostOn;
  b.Ui->SetMenuChecked(MenuItem::ShoworiginalMenu, b.GhostOn);
  ComposeScene(b);
}

void SoundonMenuClick(BoardState& b) {
  b.SoundOn = !b.SoundOn;
  b.Ui->SetMenuChecked(MenuItem::SoundonMenu, b.SoundOn);
}

void MusiconMenuClick(BoardState& b) {
  b.MusicOn = !b.MusicOn;
  b.Ui->SetMenuChecked(MenuItem::MusiconMenu, b.MusicOn);
  if (b.MusicOn)
    b.Ui->PlayMusic();
  else
    b.Ui->StopMusic();
}

void OrvaneHomePageMenuClick(BoardState& b) {
  b.Ui->OpenAddress(LoadString(str::kMakerHomePage));
}

void TessoraHomePageMenuClick(BoardState& b) {
  b.Ui->OpenAddress(LoadString(str::kProductHomePage));
}

}  // namespace tessora
