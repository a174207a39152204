/*
 * Builds the benchmark board. PictureFile writes a bilinear-scaled copy of the demo picture as a
 * baseline JPEG into a private temporary directory, and BenchPicturePath keeps one such file per
 * size for the rest of the run. BenchGame joins a QuietPlatform to a BoardState and fixes the
 * options and board size. Build then seeds the generator and runs NewGame on that file. Solve,
 * Piece, SnapPlace and BodyPoint place and find pieces, so the benchmarks can press and drop at
 * known points.
 */
#include "bench_board.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/new_game.h"
#include "game/read_package.h"
#include "platform/picture_file.h"
#include "platform/system.h"
#include "play/render.h"
#include "puzzle/quarter_turn.h"
#include "support/jpeg_fixtures.h"

namespace tessora::bench {

namespace {

// Bilinear scaling: a photograph enlarged this way keeps its smooth detail, which is what a
// JPEG decoder meets in a real puzzle (nearest-neighbour blocks would compress unusually well).
Image24 ScaleBilinear(const Image24& src, int32_t w, int32_t h) {
  Image24 out(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // Maps the centre of output row y back into source rows. For example, with a source height of
    // 100 and h 200, y 0 gives fy = 0.5*100/200 - 0.5 = -0.25; the cast truncates this to 0, and
    // ty clamps to 0, so the edge row repeats instead of reading outside.
    const double fy = (y + 0.5) * src.Height() / h - 0.5;
    const int32_t y0 = std::clamp(int32_t(fy), 0, src.Height() - 1);
    // At the last source row y1 equals y0, so the bottom rows blend only with themselves.
    const int32_t y1 = std::min(y0 + 1, src.Height() - 1);
    const double ty = std::clamp(fy - y0, 0.0, 1.0);
    uint8_t* d = out.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      const double fx = (x + 0.5) * src.Width() / w - 0.5;
      const int32_t x0 = std::clamp(int32_t(fx), 0, src.Width() - 1);
      const int32_t x1 = std::min(x0 + 1, src.Width() - 1);
      const double tx = std::clamp(fx - x0, 0.0, 1.0);
      for (int c = 0; c < 3; ++c) {
        const double top = src.Row(y0)[x0 * 3 + c] * (1 - tx) + src.Row(y0)[x1 * 3 + c] * tx;
        const double bottom = src.Row(y1)[x0 * 3 + c] * (1 - tx) + src.Row(y1)[x1 * 3 + c] * tx;
        // Each value is a weighted mean of bytes, so it stays within 0..255, and the added 0.5
        // rounds it to the nearest value.
        d[x * 3 + c] = uint8_t(top * (1 - ty) + bottom * ty + 0.5);
      }
    }
  }
  return out;
}

class PictureFile {
 public:
  PictureFile(int32_t width, int32_t height) {
    std::optional<Image24> demo = LoadPictureFile(TESSORA_DEMO_PICTURE, false);
    if (!demo) throw std::runtime_error("can not read " TESSORA_DEMO_PICTURE);
    // An empty result stands for failure here and is rejected on the next line.
    dir_ = MakePrivateTempDir().value_or("");
    if (dir_.empty()) throw std::runtime_error("can not make a temporary directory");
    path_ = dir_ + "bench.jpg";
    const std::vector<uint8_t> jpeg =
        test::EncodeJpeg(ScaleBilinear(*demo, width, height), test::JpegKind::Baseline, 90);
    WriteFileBytes(path_, jpeg.data(), jpeg.size());
  }
  ~PictureFile() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(dir_, ec);
  }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace

const std::string& BenchPicturePath(int32_t width, int32_t height) {
  // Entries are never erased, so each returned reference stays valid until static destruction at
  // exit, when the destructors remove the directories. If a constructor throws, the empty slot
  // remains and the next call tries again.
  static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<PictureFile>> files;
  std::unique_ptr<PictureFile>& file = files[{width, height}];
  if (!file) file = std::make_unique<PictureFile>(width, height);
  return file->Path();
}

BenchGame::BenchGame(int32_t sizeIndex, int32_t arrangeMode, bool large)
    : ui(large ? kLargeScreenWidth : 1920, large ? kLargeScreenHeight : 1080),
      picture(large ? BenchPicturePath(kLargePictureWidth, kLargePictureHeight)
                    : BenchPicturePath()) {
  ApplySizeIndex(b, sizeIndex);
  b.Options.ArrangeMode = Arrangement(arrangeMode);
  b.Options.RotationOn = true;
  b.Options.GhostOn = false;
  b.Options.SoundOn = true;
  b.TempDir = "/nonexistent/";
  // The buffers as the player keeps them.
  b.Surfaces.KeepBackDC = false;
  // The board as every game after the first one finds it: one wider than the client area,
  // without the status bar.
  b.BoardWidth = ui.ClientWidth() + 1;
  // With the default 1920 x 1080 window and a 22-row status bar, the board is 1921 x 1058.
  b.BoardHeight = ui.ClientHeight() - ui.StatusBarHeight();
  b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
}

bool BenchGame::Build() {
  // Seeding before every NewGame gives each Build the same cuts and arrangement, so repeated
  // builds in one benchmark loop can be compared.
  b.Rng.Seed(kBenchSeed);
  return NewGame(b, picture);
}

void BenchGame::Solve() {
  const Rect ghost = GhostRect(b);
  for (auto& p : *b.Pieces) {
    // Each QuarterTurn also receives PieceImage, and the loop turns until Quarter reaches 0.
    while (p->Quarter != 0)
      QuarterTurn(*p, kTurnCounterClockwise, *b.PieceImage);
    const int32_t x = ghost.Left + p->Home.X, y = ghost.Top + p->Home.Y;
    p->Rect = Rect{x, y, x + b.CellSize, y + b.CellSize};
    // A shared group number lets one press on any piece pick the whole puzzle.
    p->Group = 1;
  }
  b.Finished = true;
  // The pieces were moved directly, so the scene is composed again to match them.
  ComposeScene(b);
}

TPuzzle* BenchGame::Piece(int32_t col, int32_t row) {
  for (auto& p : *b.Pieces)
    if (p->Col == col && p->Row == row) return p.get();
  return nullptr;
}

Point SnapPlace(const BoardState& b, const TPuzzle& q, const TPuzzle& g) {
  // Where the picture's neighbour of a piece lies after the common turn: above, below, right
  // of, left of; as (column, row) offsets of the neighbour, by Quarter.
  static constexpr int32_t kAt[4][4][2] = {
      {{0, -1}, {0, 1}, {1, 0}, {-1, 0}},
      {{1, 0}, {-1, 0}, {0, 1}, {0, -1}},
      {{0, 1}, {0, -1}, {-1, 0}, {1, 0}},
      {{-1, 0}, {1, 0}, {0, -1}, {0, 1}},
  };
  // For example, at Quarter 0 with g one column right of q, dc = -1 and dr = 0 match side 3. That
  // puts g's left edge tab pixels inside q's right edge.
  const int32_t dc = q.Col - g.Col, dr = q.Row - g.Row;
  const Rect& r = q.Rect;
  const int32_t tab = b.TabSize, cell = b.CellSize;
  for (int side = 0; side < 4; ++side) {
    if (kAt[q.Quarter % 4][side][0] != dc || kAt[q.Quarter % 4][side][1] != dr) continue;
    switch (side) {
      case 0:
        return Point{r.Left, r.Bottom - tab};
      case 1:
        return Point{r.Left, r.Top + tab - cell};
      case 2:
        return Point{r.Left + tab - cell, r.Top};
      default:
        return Point{r.Right - tab, r.Top};
    }
  }
  // No side matches, so q and g are not grid neighbours.
  throw std::logic_error("not neighbours in the picture");
}

Point BodyPoint(const TPuzzle& p) {
  return Point{p.Rect.Left + p.Rect.Width() / 2, p.Rect.Top + p.Rect.Height() / 2};
}

}  // namespace tessora::bench
