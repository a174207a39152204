// A full-HD board for the benchmarks: a silent user interface, the benchmark picture as a JPEG
// file, a game built from it with a fixed seed, and helpers that lay pieces where they belong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/board_state.h"
#include "platform/platform.h"

namespace tessora::bench {

// The window of the benchmarks: a 1920 x 1080 client area (or another size) whose status bar
// takes 22 rows, so the board is 1921 x 1058. Everything else is silent and records nothing.
class QuietPlatform : public Platform, public ProgressView {
 public:
  QuietPlatform() = default;
  QuietPlatform(int32_t width, int32_t height) : width_(width), height_(height) {}
  MsgResult ShowMessage(const std::string&, MsgIcon, MsgButtons buttons) override {
    ++messages;
    return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
  }
  void SetHourglass(bool) override {}
  void ConfineCursor(const Rect&) override {}
  void ReleaseCursor() override {}
  int32_t ClientWidth() override { return width_; }
  int32_t ClientHeight() override { return height_; }
  double DevicePixelRatio() override { return 1.0; }
  int32_t StatusBarHeight() override { return 22; }
  void WindowUpdated(const Rect&) override {}
  void InvalidateWindow() override {}
  void SetStatusText(int, const std::string&) override {}
  void SetMenuChecked(MenuItem, bool) override {}
  void SetMenuEnabled(MenuItem, bool) override {}
  void SetTimerEnabled(bool) override {}
  uint32_t TickCount() override { return 1000; }
  void ScheduleKeep() override {}
  void PickedUp(const std::string&) override {}
  void Turned(const std::string&) override {}
  void Dropped(const std::string&) override {}
  void Snapped(const std::string&) override {}
  void Solved() override {}
  void MusicStarted(const std::string&) override {}
  void MusicStopped() override {}
  void MusicClosed() override {}
  void OpenAddress(const std::string&) override {}
  void FitToWorkArea() override {}
  void SetFrame(FrameStyle) override {}
  void CloseWindow() override {}
  void BringToFront() override {}
  std::optional<ColorRef> ChooseColor(ColorRef) override { return std::nullopt; }
  void ShowAbout() override {}
  ProgressView& Progress() override { return *this; }
  void Show() override {}
  bool Visible() const override { return true; }
  void SetMax(int32_t max) override { progressMax_ = max; }
  void SetPosition(int32_t position) override { progress_ = position; }
  int32_t Position() const override { return progress_; }
  int32_t Max() const override { return progressMax_; }
  void EnableButton(bool) override {}
  void ProcessMessages() override {}
  ThumbnailView* Thumbnail() override { return nullptr; }
  ThumbnailView& OpenThumbnail(const Image24*, double) override { return thumbnail_; }
  void CloseThumbnail() override {}

  int messages = 0;

 private:
  int32_t width_ = 1920;
  int32_t height_ = 1080;
  int32_t progress_ = 0;
  int32_t progressMax_ = 0;
  struct : ThumbnailView {
    void SetPicture(const Image24*, double) override {}
  } thumbnail_;
};

inline constexpr uint32_t kBenchSeed = 20240611;
inline constexpr int32_t kBenchPictureWidth = 1895;
inline constexpr int32_t kBenchPictureHeight = 1020;
// The large game: a 3600 x 2000 picture on a 3840 x 2160 screen, 90 x 50 = 4,500 pieces of size
// class 4.
inline constexpr int32_t kLargePictureWidth = 3600;
inline constexpr int32_t kLargePictureHeight = 2000;
inline constexpr int32_t kLargeScreenWidth = 3840;
inline constexpr int32_t kLargeScreenHeight = 2160;

// The demo picture scaled (bilinear) to width x height (1895 x 1020 unless told) and stored as a
// JPEG (quality 90) in a private temporary directory, made once per run and size and removed at
// exit. Throws when the demo picture can not be read.
const std::string& BenchPicturePath(int32_t width = kBenchPictureWidth,
                                    int32_t height = kBenchPictureHeight);

// A game on the full-HD board (or the 4K board with the large picture): size class sizeIndex,
// turning allowed, ghost off and the arrangement arrangeMode, as a packed puzzle starts. Build()
// runs NewGame with the fixed seed.
class BenchGame {
 public:
  BenchGame(int32_t sizeIndex, int32_t arrangeMode, bool large = false);
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  // NewGame of the benchmark picture after seeding; false when it failed.
  bool Build();
  // Every piece upright, at its place in the solved picture (centred on the board), in one
  // group; Finished set, as after the solving drop; the board composed again.
  void Solve();
  // The piece of (col, row); nullptr when there is none.
  TPuzzle* Piece(int32_t col, int32_t row);

  QuietPlatform ui;
  BoardState b{ui};
  std::string picture;
};

// The top-left that piece g must take to lie exactly beside q, its neighbour in the picture, at
// their common turn (q.Quarter); the place the snap of a drop moves g to.
Point SnapPlace(const BoardState& b, const TPuzzle& q, const TPuzzle& g);

// A point on the body of the piece: on the piece whatever its turn.
Point BodyPoint(const TPuzzle& p);

}  // namespace tessora::bench
