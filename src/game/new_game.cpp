#include "game/new_game.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/kept_game.h"
#include "platform/picture_file.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "play/arrange.h"
#include "play/clock.h"
#include "play/render.h"
#include "puzzle/cutting.h"

namespace tessora {

namespace {

class HourglassGuard {
 public:
  explicit HourglassGuard(GameWindow& ui) : ui_(ui) { ui_.SetHourglass(true); }
  ~HourglassGuard() { ui_.SetHourglass(false); }
  HourglassGuard(const HourglassGuard&) = delete;
  HourglassGuard& operator=(const HourglassGuard&) = delete;

 private:
  GameWindow& ui_;
};

}  // namespace

void ReleaseImages(BoardState& b) {
  // The thumbnail window shows Picture without owning it: it lets go first.
  if (ThumbnailView* thumbnail = b.Views->Thumbnail(); thumbnail && b.Picture)
    thumbnail->SetPicture(nullptr, 1.0);
  b.PieceImage.reset();
  b.Picture.reset();
  b.GhostImage.reset();
  b.GhostSource.reset();
  b.Finished = true;
}

bool LayOutGrid(BoardState& b) {
  const GridLayout g = ComputeGridLayout(b.PictureWidth, b.PictureHeight, b.Options.SizeIndex,
                                         b.CellSize, b.TabSize);
  b.Cols = g.Cols;
  b.Rows = g.Rows;
  b.RightTrim = g.RightTrim;
  b.BottomTrim = g.BottomTrim;
  b.PictureWidth = g.PictureWidth;
  b.PictureHeight = g.PictureHeight;

  if (b.Cols >= 2 && b.Rows >= 2) return true;
  ReleaseImages(b);
  b.Ui->ShowMessage(Text(str::kGridNoMemory), MsgIcon::Error, MsgButtons::Ok);
  ComposeScene(b);
  b.Finished = true;
  return false;
}

namespace {

// The progress window's bar moves one step per piece.
class ProgressBarSteps : public CutProgress {
 public:
  explicit ProgressBarSteps(CompanionViews& views) : views_(views) {}
  void Step() override { views_.Progress().SetPosition(views_.Progress().Position() + 1); }

 private:
  CompanionViews& views_;
};

}  // namespace

bool CutPicture(BoardState& b, ScaledPicture picture, const KeptGame* kept) {
  if (kept && (kept->Cols != b.Cols || kept->Rows != b.Rows ||
               kept->Pieces.size() != size_t(b.Cols) * size_t(b.Rows)))
    kept = nullptr;
  // The kept pieces' draws by cell, row after row.
  std::vector<CellChoice> chosen;
  if (kept) {
    chosen.resize(kept->Pieces.size());
    for (const KeptPiece& k : kept->Pieces)
      chosen[size_t(k.Row) * size_t(b.Cols) + size_t(k.Col)] =
          CellChoice{k.RightEdge, k.BottomEdge, k.Quarter};
  }
  b.Pieces = std::make_unique<PieceList>();

  CutPlan cut;
  cut.Grid = GridLayout{b.Cols, b.Rows, b.RightTrim, b.BottomTrim, b.PictureWidth, b.PictureHeight};
  cut.SizeIndex = b.Options.SizeIndex;
  cut.CellSize = b.CellSize;
  cut.TabSize = b.TabSize;
  cut.RotationOn = b.Options.RotationOn;
  cut.Scale = b.Scale;
  const Point extent = CutExtent(cut);

  // The picture is made whole where it is needed whole (the ghost shown while cutting) and where
  // its source is no smaller (then the source goes back to the system at once). Else the pieces
  // are cut from the source, a band of rows at a time, and the source is kept to make the ghost
  // from if it is ever shown.
  const uint64_t seenBytes = uint64_t(picture.Width()) * 3 * uint64_t(picture.Height());
  const uint64_t sourceBytes =
      uint64_t(picture.Source().Stride()) * uint64_t(picture.Source().Height());
  const bool smallSource = !picture.IsSource() && sourceBytes < seenBytes;
  const bool whole = !smallSource || b.Options.GhostOn;
  // The thumbnail is picked from the picture's pixels, except at a ratio other than 1 from a
  // source smaller than the picture: then it is that source brought straight to its size (at 2,
  // with the picture at its own size, the decoded pixels themselves), not a pick from a picture
  // grown first.
  const bool blendThumbnail = !b.Scale.IsOne() && smallSource;
  Image24 thumbnail = blendThumbnail ? HalfThumbnail(picture, extent) : Image24();
  if (whole && !picture.IsSource()) {
    Image24 made = picture.Make();
    const ReturnFreedBuffers returning;
    picture = ScaledPicture(std::move(made));
  }
  b.Picture = std::make_unique<Image24>(whole ? picture.TakeSource() : Image24());

  {
    // The board shows the picture as the ghost while the pieces are cut, lent to it for the
    // composition instead of copied (a board composed again meanwhile shows no ghost until the
    // cutting ends).
    const bool lend = b.Options.GhostOn && b.GhostImage && b.Picture;
    struct Lent {
      BoardState& b;
      bool on;
      ~Lent() {
        if (on) std::swap(*b.GhostImage, *b.Picture);
      }
    } lent{b, lend};
    if (lend) std::swap(*b.GhostImage, *b.Picture);
    RebuildBuffers(b);
  }
  b.Kept.DealtWidth = kept ? kept->DealtWidth : b.BoardWidth;
  b.Kept.DealtHeight = kept ? kept->DealtHeight : b.BoardHeight;

  const int32_t cw = b.Ui->ClientWidth(), ch = b.Ui->ClientHeight();
  cut.Spread = Point{std::max(b.PictureWidth + 200, cw) - b.CellSize - 10,
                     std::max(b.PictureHeight + 200, ch) - b.CellSize - 10};
  cut.Chosen = kept ? &chosen : nullptr;

  b.Views->Progress().SetMax(b.Cols * b.Rows - 1);
  b.Views->Progress().SetPosition(0);
  b.Views->Progress().EnableButton(false);
  b.Views->Progress().Show();
  b.Ui->ProcessMessages();
  const auto noGame = [&b] {
    ReleaseImages(b);
    b.ClearPieces();
    ComposeScene(b);
  };
  if (b.Closed) {
    noGame();
    return false;
  }

  ProgressBarSteps steps(*b.Views);
  if (whole) picture = ScaledPicture(std::move(*b.Picture));
  std::optional<CutResult> pieces = CutPieces(picture, cut, b.Rng, steps);
  if (!pieces) {
    b.Ui->ShowMessage(Text(str::kCutNoMemory), MsgIcon::Error, MsgButtons::Ok);
    noGame();
    return false;
  }
  b.Pieces = std::move(pieces->Pieces);
  b.PieceImage = std::make_unique<Image24>(std::move(pieces->PieceImage));
  pieces.reset();
  if (!blendThumbnail) thumbnail = PickThumbnail(picture, extent);
  if (whole) {
    // The picture's own memory becomes the ghost.
    *b.GhostImage = FadeIntoGhost(picture.TakeSource(), extent);
  } else {
    picture.Resize(extent.X, extent.Y);
    b.GhostSource = std::make_unique<ScaledPicture>(std::move(picture));
  }
  *b.Picture = std::move(thumbnail);

  b.Views->Progress().SetPosition(b.Views->Progress().Max());
  if (kept) {
    PlaceKeptPieces(b, *kept);
    ComposeScene(b);
    b.Views->Progress().EnableButton(true);
    return true;
  }
  switch (b.Options.ArrangeMode) {
    case Arrangement::Grid:
      ArrangeGrid(b);
      break;
    case Arrangement::Random:
      ArrangeRandom(b);
      break;
    case Arrangement::AtEdge:
      ArrangeAtEdge(b);
      break;
    default:
      ComposeScene(b);
      b.Views->Progress().EnableButton(true);
      return true;
  }
  // Every arrangement ends by composing the board from this very state; composing it again
  // would give the same pixels, so only the window is told again.
  InvalidateWindow(b);
  b.Views->Progress().EnableButton(true);
  return true;
}

void ScaleForScreen(BoardState& b) {
  b.Scale = DrawingScale(PixelScale::Nearest(b.Ui->DevicePixelRatio()), b.Options.SizeIndex);
}

bool LoadPicture(BoardState& b, const std::string& path, const KeptGame* kept) {
  b.ClearPieces();
  ReleaseImages(b);

  std::optional<Image24> loaded;
  try {
    if (std::optional<bool> bmp = IsBitmapPath(path)) loaded = LoadPictureFile(path, *bmp);
  } catch (const std::bad_alloc&) {
    loaded.reset();
  }
  if (!loaded) {
    b.Ui->ShowMessage(Text(str::kUnableToOpen, {path}), MsgIcon::Error, MsgButtons::Ok);
    ComposeScene(b);
    return false;
  }

  ScaleForScreen(b);
  const int32_t cell = b.DeviceCell();
  if (b.Surfaces.ScratchBitmap &&
      (b.Surfaces.ScratchBitmap->Width() < cell || b.Surfaces.ScratchBitmap->Height() < cell))
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(cell, cell);

  const int32_t W = loaded->Width(), H = loaded->Height();
  b.Kept.LoadedWidth = W;
  b.Kept.LoadedHeight = H;
  // A kept game is played at the scale it was dealt at, which fitted a board no larger than
  // this one.
  if (kept && !KeptGridFits(*kept, b)) kept = nullptr;
  b.Options.PictureScale =
      kept ? kept->PictureScale
           : FittedScale(W, H, b.Options.PictureScale, b.BoardWidth, b.BoardHeight);
  b.PictureWidth = int32_t(ScaledSize(W, b.Options.PictureScale));
  b.PictureHeight = int32_t(ScaledSize(H, b.Options.PictureScale));
  // The picture in device pixels, straight from the decoded one: at its own size it is the
  // decoded picture; drawn for more device pixels than logical ones it is resampled smoothly, so
  // that it shows all the detail it has; else each pixel is the nearest decoded one. It is not
  // made yet: cutting reads it as it needs it.
  ScaledPicture picture(std::move(*loaded), b.Dev(b.PictureWidth), b.Dev(b.PictureHeight),
                        b.Scale.IsOne() ? Fit::Nearest : Fit::Smooth);
  loaded.reset();

  if (!LayOutGrid(b)) return false;
  b.Finished = false;
  picture.SetSeen(b.Dev(b.PictureWidth), b.Dev(b.PictureHeight));
  b.GhostImage = std::make_unique<Image24>();

  bool ok = CutPicture(b, std::move(picture), kept);
  b.Finished = !ok;
  return ok;
}

void PlayMusic(BoardState& b) {
  if (b.Options.MusicOn && !b.MusicFile.empty()) b.Sound->MusicStarted(b.MusicFile);
}

bool NewGame(BoardState& b, const std::string& path, const KeptGame* kept) {
  b.Ui->SetTimerEnabled(false);
  // A new deal has nothing worth keeping until it changes; a restored game says otherwise.
  b.Kept.Changed = false;
  b.Clock.PlayedBefore = 0;
  bool ok;
  {
    HourglassGuard hourglass(*b.Ui);
    ok = LoadPicture(b, path, kept);
    if (ThumbnailView* thumbnail = b.Views->Thumbnail())
      thumbnail->SetPicture(b.Picture.get(), b.Scale.Ratio());
  }
  if (ok && !b.Closed) {
    PlayMusic(b);
    b.Clock.Start(b.Ui->TickCount());
  }
  ShowStatus(b);
  return ok;
}

bool StartFirstGame(BoardState& b) {
  const std::string path = KeptGamePath(b);
  if (!path.empty()) {
    std::optional<KeptGame> kept;
    if (std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, kMaxKeptGameBytes))
      kept = ParseKeptGame(*bytes);
    switch (kept ? CheckKeptGame(b, *kept) : KeptGameFit::Bad) {
      case KeptGameFit::Bad:
        DeleteFileQuietly(path);  // also a file too large or unreadable; nothing when none
        break;
      case KeptGameFit::OtherScreen:
        break;
      case KeptGameFit::Fits:
        if (b.Ui->ShowMessage(Text(str::kKeptGameQuestion), MsgIcon::Question, MsgButtons::YesNo) ==
            MsgResult::Yes)
          return NewGame(b, b.PictureFile, &*kept);
        // Ended while asked: no answer, so the game stays kept.
        if (b.Closed) return false;
        DeleteFileQuietly(path);
        break;
    }
  }
  return NewGame(b, b.PictureFile);
}

}  // namespace tessora
