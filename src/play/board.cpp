#include "play/board.h"

#include <algorithm>
#include <stdexcept>

#include "platform/system.h"

namespace tessora {

void HeldGroup::LetGo() {
  DragGroup.clear();
  GrabbedPiece = nullptr;
  Lifted.reset();
}

void BoardSurfaces::Make(int32_t width, int32_t height, int32_t boardHeight) {
  // Buffers of the right size are kept instead of made anew, which spares the system handing
  // out and clearing fresh memory for them. They must look new: black, except for the board,
  // which the composition paints whole.
  if (!KeepBackDC) BackDC.reset();
  // What was laid over the old scene goes with it; the board is composed and painted anew.
  Over.clear();
  for (std::unique_ptr<Surface>* buffer : {&BackDC, &SceneDC}) {
    if (buffer == &BackDC && !KeepBackDC) continue;
    if (*buffer && (*buffer)->Width() == width && (*buffer)->Height() == height) {
      (*buffer)->Fill(Rect{0, std::max(boardHeight, 0), width, height}, kBlack);
    } else {
      buffer->reset();
      *buffer = std::make_unique<Surface>(width, height);
    }
  }
}

Surface& BoardSurfaces::Back() {
  if (!BackDC) BackDC = std::make_unique<Surface>(SceneDC->Width(), SceneDC->Height());
  return *BackDC;
}

void BoardSurfaces::FitWindow(int32_t width, int32_t height) {
  windowWidth_ = width;
  windowHeight_ = height;
  if (!KeepWindow) {
    if (Window.Width() || Window.Height()) Window = Surface();
    return;
  }
  if (Window.Width() != width || Window.Height() != height) Window = Surface(width, height);
}

void BoardSurfaces::CopyToWindow(const Surface& src, const Rect& r, int32_t width, int32_t height,
                                 const Rect& area) {
  FitWindow(width, height);
  if (KeepWindow) {
    Window.CopyFrom(r.Left, r.Top, r.Width(), r.Height(), src, r.Left, r.Top);
    return;
  }
  const Rect shown = r.Intersected(WindowBounds());
  Uncover(shown);
  if (&src == SceneDC.get()) return;
  // Only the background layer has pixels that stay where they are until it is drawn on again.
  if (&src != BackDC.get()) throw std::logic_error("the window shows the scene or BackDC");
  const Rect part = area.IsEmpty() ? shown : shown.Intersected(area);
  if (part.IsEmpty()) return;
  if (!Over.empty() && !Over.back().Layer) {
    Over.back().Parts.push_back(part);
    return;
  }
  Over.push_back(ShownOver{nullptr, Point{}, {part}});
}

void BoardSurfaces::ShowLayer(const std::shared_ptr<const LiftedGroup>& layer, Point grabbed,
                              const Rect& r, const Rect& area) {
  const Rect shown = r.Intersected(WindowBounds());
  Uncover(shown);
  const Rect part = shown.Intersected(area);
  if (!part.IsEmpty()) Over.push_back(ShownOver{layer, grabbed, {part}});
}

void BoardSurfaces::Uncover(const Rect& r) {
  if (r.IsEmpty()) return;
  for (ShownOver& over : Over) {
    std::vector<Rect> left;
    for (const Rect& part : over.Parts) {
      const Rect inner = part.Intersected(r);
      if (inner.IsEmpty()) {
        left.push_back(part);
        continue;
      }
      for (const Rect& rest : part.Less(inner))
        if (!rest.IsEmpty()) left.push_back(rest);
    }
    over.Parts = std::move(left);
  }
  std::erase_if(Over, [](const ShownOver& over) { return over.Parts.empty(); });
}

void GameClock::Start(uint32_t now) {
  PauseTick = now;
  StartTick = now - PlayedBefore;
  ClockPaused = false;
}

void GameClock::Pause(uint32_t now) {
  PauseTick = now;
  ClockPaused = true;
}

void GameClock::Resume(uint32_t now) {
  StartTick += now - PauseTick;
  ClockPaused = false;
}

Board::Board(GameWindow& ui, CompanionViews& views, SoundListener& sound)
    : Ui(&ui), Views(&views), Sound(&sound) {
  Clock.StartTick = Clock.PauseTick = ui.TickCount();
  Held.GroupRect = DeviceClient();
}

Board::~Board() {
  // The cursor is the window's business once the board goes.
  Held.LetGo();
  ClearPieces();
}

void Board::ClearPieces() {
  if (!Pieces) return;
  // A new game can start from the keyboard while the mouse holds a group: let it go first.
  if (Held.Holding()) Ui->ReleaseCursor();
  Held.LetGo();
  Held.DragState = DragPhase::Idle;
  Pieces.reset();
  Finished = true;
}

Point BoardSizeOf(GameWindow& ui) {
  return BoardSizeOf(ui.ClientWidth(), ui.ClientHeight(), ui.StatusBarHeight());
}

Rect DragCursorArea(const Board& b) {
  return Rect{1, 1, b.Ui->ClientWidth() - 2, b.Ui->ClientHeight() - b.Ui->StatusBarHeight() - 2};
}

void PlayEffect(Board& b, SoundEffect effect) {
  if (!b.Options.SoundOn) return;
  switch (effect) {
    case SoundEffect::PickedUp:
      return b.Sound->PickedUp(JoinPath(b.TempDir, kPushSound));
    case SoundEffect::Turned:
      return b.Sound->Turned(JoinPath(b.TempDir, kPushSound));
    case SoundEffect::Dropped:
      return b.Sound->Dropped(JoinPath(b.TempDir, kDropSound));
    case SoundEffect::Snapped:
      return b.Sound->Snapped(JoinPath(b.TempDir, kPopSound));
  }
}

void InvalidateWindow(Board& b) {
  b.Surfaces.RepaintPending = true;
  b.Ui->InvalidateWindow();
}

void SyncArrangeMenu(Board& b) {
  b.Ui->SetMenuChecked(MenuItem::RandomEdgeMenu, b.Options.ArrangeMode == Arrangement::AtEdge);
  b.Ui->SetMenuChecked(MenuItem::ArrangeGridMenu, b.Options.ArrangeMode == Arrangement::Grid);
  b.Ui->SetMenuChecked(MenuItem::RandomMenu, b.Options.ArrangeMode == Arrangement::Random);
}

}  // namespace tessora
