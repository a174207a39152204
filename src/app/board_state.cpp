#include "app/board_state.h"

#include "play/lifted_group.h"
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
  // A held group refers to the pieces, and a new game can start from the keyboard while the
  // mouse holds one: let it go first.
  if (b.GrabbedPiece) b.Ui->ReleaseCursor();
  b.DragGroup.clear();
  b.GrabbedPiece = nullptr;
  b.Lifted.reset();
  b.DragState = kDragIdle;
  b.Pieces.reset();
  b.Finished = true;
}

void SyncArrangeMenu(BoardState& b) {
  b.Ui->SetMenuChecked(MenuItem::RandomEdgeMenu, b.ArrangeMode == 3);
  b.Ui->SetMenuChecked(MenuItem::ArrangeGridMenu, b.ArrangeMode == 1);
  b.Ui->SetMenuChecked(MenuItem::RandomMenu, b.ArrangeMode == 2);
}

}  // namespace tessora
