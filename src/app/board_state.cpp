#include "app/board_state.h"

#include "play/render.h"

namespace tessora {

BoardState::BoardState(Platform& ui) : Ui(&ui) {
  StartTick = PauseTick = ui.TickCount();
  GroupRect = Rect{0, 0, ui.ClientWidth(), ui.ClientHeight()};
}

BoardState::~BoardState() {
  DragGroup.clear();  // refers to pieces; must not outlive them
  GrabbedPiece = nullptr;
  ClearPieces(*this);
}

void SetBackColor(BoardState& b, ColorRef colour) {
  b.BackColor = colour;
  b.BackBrush = PixelFromColor(colour);
  ComposeScene(b);
}

void ClearPieces(BoardState& b) {
  if (!b.Pieces) return;
  b.Pieces.reset();
  b.Finished = true;
}

void SyncArrangeMenu(BoardState& b) {
  b.Ui->SetMenuChecked(MenuItem::RandomEdgeMenu, b.ArrangeMode == 3);
  b.Ui->SetMenuChecked(MenuItem::ArrangeGridMenu, b.ArrangeMode == 1);
  b.Ui->SetMenuChecked(MenuItem::RandomMenu, b.ArrangeMode == 2);
}

}  // namespace tessora
