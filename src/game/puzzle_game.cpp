#include "game/puzzle_game.h"

#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <utility>

#include "game/board_state.h"
#include "game/commands.h"
#include "game/kept_game.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "play/clock.h"
#include "play/drag.h"
#include "play/render.h"

namespace tessora {

namespace {

// The sound effects written into the temporary directory at start, by resource id.
constexpr std::pair<int, const char*> kSoundFiles[] = {
    {res::kPopWav, kPopSound},
    {res::kDropWav, kDropSound},
    {res::kPushWav, kPushSound},
};

}  // namespace

PuzzleGame::PuzzleGame(GameWindow& window, CompanionViews& views, SoundListener& sound)
    : window_(window),
      views_(views),
      sound_(sound),
      b_(std::make_unique<BoardState>(window, views, sound)),
      packagePath_(OwnExecutablePath()) {}

PuzzleGame::~PuzzleGame() {
  // The program ends without its window having closed (the session ends, the event loop was
  // left from elsewhere): nothing may stay behind all the same.
  if (!closed_) Close();
  BoardState& b = *b_;
  b.Surfaces.BackDC.reset();
  b.Surfaces.SceneDC.reset();
  b.Surfaces.ScratchBitmap.reset();
  ReleaseImages(b);
  if (b.Held.Holding()) window_.ReleaseCursor();
  b.Held.LetGo();
  b.ClearPieces();
  b.TempDir.clear();
  b.MusicFile.clear();
  b.PictureFile.clear();
  b_.reset();
}

template <typename Step>
void PuzzleGame::Guarded(Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    window_.ShowMessage(e.what(), MsgIcon::Error, MsgButtons::Ok);
  }
}

void PuzzleGame::SetPackagePath(std::string path) {
  packagePath_ = std::move(path);
}

void PuzzleGame::KeepSurfaces(bool backLayer, bool window) {
  b_->Surfaces.KeepBackDC = backLayer;
  b_->Surfaces.KeepWindow = window;
}

void PuzzleGame::Create() {
  Guarded([this] {
    BoardState& b = *b_;
    // Our own directory, so that another puzzle or another user can neither overwrite nor
    // delete our files, nor plant links at their names.
    if (std::optional<std::string> dir = MakePrivateTempDir()) {
      b.TempDir = *dir;
    } else {
      window_.ShowMessage(Text(str::kNoTempDir), MsgIcon::Error, MsgButtons::Ok);
    }
    if (!b.TempDir.empty()) {
      for (const auto& [id, name] : kSoundFiles) {
        std::span<const uint8_t> bytes = FindResource(ResourceType::RcData, id);
        WriteFileBytes(JoinPath(b.TempDir, name), bytes.data(), bytes.size());
      }
    }
    b.Rng.Seed(SystemSeconds());
    b.Kept.Dir = KeptGamesDir();
  });
}

void PuzzleGame::Show() {
  Guarded([this] { ShowFirst(); });
}

void PuzzleGame::ShowFirst() {
  BoardState& b = *b_;
  b.Rng.Seed(SystemSeconds());
  if (!b.FirstShow) return;
  b.FirstShow = false;

  // The board's buffers, made as the window is fitted, are those of the first game on this
  // screen (every size class but two at ratios 1.25 and 1.75 draws at the same scale), not
  // ones of logical pixels made and thrown away when the game is dealt.
  ScaleForScreen(b);
  window_.FitToWorkArea();
  // A window sized before its first show (a compositor sizes it as it maps it) has buffers made
  // before the screen's ratio was known: the board is drawn at the ratio's device pixels whatever
  // becomes of the game.
  if (BuffersStale(b)) RebuildBuffers(b);
  b.BoardWidth = window_.ClientWidth();
  b.BoardHeight = window_.ClientHeight();
  b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
  // Without our directory there is nowhere to unpack the picture: the board stays empty.
  if (b.TempDir.empty()) return;
  if (!ReadPackage(b, packagePath_)) return;
  StartFirstGame(b);
  // A game, new or restored, ends by composing the board whichever way it went (built, or failed
  // after its message); composing it again would give the same pixels.
  InvalidateWindow(b);
}

void PuzzleGame::Resize(bool visible) {
  Guarded([&] { FormResize(*b_, visible); });
}

void PuzzleGame::Paint(const Rect& r, PaintSink& sink) {
  BoardState& b = *b_;
  // The paint handler runs only when the game asked for a full repaint (or the window does not
  // fit the client area), so regions the game drew itself are shown as drawn.
  if (b.Surfaces.RepaintPending || b.Surfaces.WindowBounds() != b.DeviceClient()) {
    b.Surfaces.RepaintPending = false;
    FormPaint(b);
  }
  ShowDrawn(r, sink);
}

void PuzzleGame::ShowDrawn(const Rect& r, PaintSink& sink) {
  ShowUpdated(DeviceRect(b_->Scale, r), sink);
}

void PuzzleGame::ShowUpdated(const Rect& device, PaintSink& sink) {
  ForEachShownPart(*b_, device, band_,
                   [&](const ShownPart& part) { sink.Put(*part.Pixels, part.From, part.To); });
}

PixelScale PuzzleGame::Scale() const {
  return b_->Scale;
}

Rect PuzzleGame::DeviceClient() const {
  return b_->DeviceClient();
}

Point PuzzleGame::DevicePoint(double x, double y) const {
  const double r = b_->Scale.Ratio();
  // The toolkit divides a device position by the ratio: a hair more, so that the product is not
  // rounded down to the pixel before.
  constexpr double kHair = 1e-4;
  return Point{int32_t(std::floor(x * r + kHair)), int32_t(std::floor(y * r + kHair))};
}

void PuzzleGame::Tick() {
  if (!closed_) Guarded([this] { TimerTimer(*b_); });
}

void PuzzleGame::KeepTimerFired() {
  // After closing, the game was kept for the last time.
  if (!closed_) Guarded([this] { KeepGame(*b_); });
}

void PuzzleGame::MusicEnded() {
  if (!closed_ && b_->Options.MusicOn) PlayMusic(*b_);
}

void PuzzleGame::ProgressClosed() {
  Guarded([this] { StartClock(*b_); });
}

void PuzzleGame::ThumbnailClosed() {
  window_.SetMenuChecked(MenuItem::ShowThumbnailMenu, false);
}

void PuzzleGame::FocusGained() {
  ResumeClock(*b_);
}

void PuzzleGame::FocusLost() {
  PauseClock(*b_);
}

void PuzzleGame::MouseDown(MouseButton button, KeyState keys, double x, double y) {
  const Point p = DevicePoint(x, y);
  Guarded([&] { FormMouseDown(*b_, button, keys, p.X, p.Y); });
  AfterPlay();
}

void PuzzleGame::MouseMove(KeyState keys, double x, double y) {
  const Point p = DevicePoint(x, y);
  Guarded([&] { FormMouseMove(*b_, keys, p.X, p.Y); });
}

void PuzzleGame::MouseUp(MouseButton button, KeyState keys, double x, double y) {
  const Point p = DevicePoint(x, y);
  Guarded([&] { FormMouseUp(*b_, button, keys, p.X, p.Y); });
  AfterPlay();
}

void PuzzleGame::AfterPlay() {
  Guarded([this] { FollowBoardChanges(*b_); });
}

void PuzzleGame::Command(MenuItem item) {
  BoardState& b = *b_;
  Guarded([&] {
    switch (item) {
      case MenuItem::NewGameMenu:
        return NewGameMenuClick(b);
      case MenuItem::ExitMenu:
        if (CloseRequested()) window_.CloseWindow();
        return;
      case MenuItem::RandomEdgeMenu:
        return RandomEdgeMenuClick(b);
      case MenuItem::ArrangeGridMenu:
        return ArrangeGridMenuClick(b);
      case MenuItem::RandomMenu:
        return RandomMenuClick(b);
      case MenuItem::ShowThumbnailMenu:
        return ToggleThumbnail();
      case MenuItem::ShoworiginalMenu:
        return ShoworiginalMenuClick(b);
      case MenuItem::FullScreenMenu:
        return ToggleFullScreen();
      case MenuItem::SoundonMenu:
        return SoundonMenuClick(b);
      case MenuItem::MusiconMenu:
        return MusiconMenuClick(b);
      case MenuItem::SetBackgroundMenu:
        if (std::optional<ColorRef> colour = window_.ChooseColor(b.Options.BackColor))
          SetBackColor(b, *colour);
        return;
      case MenuItem::OrvaneHomePageMenu:
        return OrvaneHomePageMenuClick(b);
      case MenuItem::TessoraHomePageMenu:
        return TessoraHomePageMenuClick(b);
      case MenuItem::AboutMenu:
        return window_.ShowAbout();
    }
  });
  AfterPlay();
}

void PuzzleGame::ToggleThumbnail() {
  if (views_.Thumbnail()) {
    views_.CloseThumbnail();
    window_.SetMenuChecked(MenuItem::ShowThumbnailMenu, false);
    return;
  }
  views_.OpenThumbnail(b_->Picture.get(), b_->Scale.Ratio());
  window_.BringToFront();
  window_.SetMenuChecked(MenuItem::ShowThumbnailMenu, true);
}

void PuzzleGame::ToggleFullScreen() {
  window_.SetHourglass(true);
  frame_ = frame_ == FrameStyle::None ? FrameStyle::Single : FrameStyle::None;
  window_.SetFrame(frame_);
  window_.SetHourglass(false);
}

bool PuzzleGame::CloseRequested() {
  if (closed_) return true;
  // The window manager's close button, say, while the question is up: that question answers.
  if (asking_) return false;
  asking_ = true;
  const bool yes = window_.ShowMessage(Text(str::kQuitQuestion), MsgIcon::Question,
                                       MsgButtons::YesNo) == MsgResult::Yes;
  asking_ = false;
  // The program may have closed meanwhile, whatever the answer.
  if (closed_) return true;
  if (!yes) return false;
  Close();
  return true;
}

void PuzzleGame::Close() {
  if (closed_) return;
  closed_ = true;
  BoardState& b = *b_;
  b.Closed = true;
  // The unfinished game with the time played up to now.
  Guarded([&] { KeepGame(b); });
  sound_.MusicClosed();
  // An empty TempDir would name files at the root: there is nothing of ours to delete then.
  if (!b.TempDir.empty())
    for (const auto& [id, name] : kSoundFiles)
      DeleteFileQuietly(JoinPath(b.TempDir, name));
  DeleteFileQuietly(b.MusicFile);
  DeleteFileQuietly(b.PictureFile);
  if (!b.TempDir.empty()) RemoveDirIfEmpty(b.TempDir);
  // Back to the normal framed window.
  if (frame_ != FrameStyle::Single) {
    frame_ = FrameStyle::Single;
    window_.SetFrame(frame_);
  }
}

}  // namespace tessora
