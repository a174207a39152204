#include "build/picture_load.h"

#include <new>
#include <optional>
#include <stdexcept>

#include "app/kept_game.h"
#include "build/cutting.h"
#include "platform/picture_file.h"
#include "platform/strings.h"
#include "play/clock.h"
#include "play/render.h"

namespace tessora {

namespace {

bool Fits(int32_t boardWidth, int32_t boardHeight, int64_t w, int64_t h) {
  return w < int64_t(boardWidth) - 25 && h < int64_t(boardHeight) - 25;
}

class HourglassGuard {
 public:
  explicit HourglassGuard(Platform& ui) : ui_(ui) { ui_.SetHourglass(true); }
  ~HourglassGuard() { ui_.SetHourglass(false); }
  HourglassGuard(const HourglassGuard&) = delete;
  HourglassGuard& operator=(const HourglassGuard&) = delete;

 private:
  Platform& ui_;
};

}  // namespace

// In 64 bits so that no scale can overflow.
int64_t ScaledSize(int32_t size, int32_t scale) {
  return int64_t(size) * scale / 100;
}

int32_t FittedScale(int32_t width, int32_t height, int32_t scale, int32_t boardWidth,
                    int32_t boardHeight) {
  // A negative scale can only come from a damaged package; play such a picture as stored.
  if (scale < 0) scale = 100;
  if (Fits(boardWidth, boardHeight, ScaledSize(width, scale), ScaledSize(height, scale)))
    return scale;
  for (int32_t step : ScaleSteps) {
    scale = step;
    if (Fits(boardWidth, boardHeight, ScaledSize(width, step), ScaledSize(height, step))) break;
  }
  return scale;
}

bool LoadPicture(BoardState& b, const std::string& path, const KeptGame* kept) {
  ClearPieces(b);
  ReleaseImages(b);

  std::optional<Image24> loaded;
  try {
    if (std::optional<bool> bmp = IsBitmapPath(path)) loaded = LoadPictureFile(path, *bmp);
  } catch (const std::bad_alloc&) {
    loaded.reset();
  }
  if (!loaded) {
    b.Ui->ShowMessage(FormatText(LoadString(str::kUnableToOpen), {path}), MsgIcon::Error,
                      MsgButtons::Ok);
    ComposeScene(b);
    return false;
  }

  const int32_t W = loaded->Width(), H = loaded->Height();
  b.Kept.LoadedWidth = W;
  b.Kept.LoadedHeight = H;
  // A kept game is played at the scale it was dealt at, which fitted a board no larger than
  // this one.
  if (kept && !KeptGridFits(*kept, b)) kept = nullptr;
  b.PictureScale =
      kept ? kept->PictureScale : FittedScale(W, H, b.PictureScale, b.BoardWidth, b.BoardHeight);
  b.PictureWidth = int32_t(ScaledSize(W, b.PictureScale));
  b.PictureHeight = int32_t(ScaledSize(H, b.PictureScale));
  // At its own size the decoded picture is taken over as it is.
  if (loaded->Width() == b.PictureWidth && loaded->Height() == b.PictureHeight)
    b.Picture = std::make_unique<Image24>(std::move(*loaded));
  else
    b.Picture =
        std::make_unique<Image24>(StretchNearest(*loaded, b.PictureWidth, b.PictureHeight));
  loaded.reset();

  if (!LayOutGrid(b)) return false;
  b.Finished = false;
  if (b.Picture->Width() != b.PictureWidth || b.Picture->Height() != b.PictureHeight)
    *b.Picture = CropTopLeft(*b.Picture, b.PictureWidth, b.PictureHeight);
  // The ghost is the picture itself until cutting ends by fading it. A copy is made now only to
  // be shown while the pieces are cut; otherwise the picture's own memory becomes the ghost then.
  b.GhostImage = std::make_unique<Image24>(b.GhostOn ? *b.Picture : Image24());

  bool ok = CutPicture(b, kept);
  b.Finished = !ok;
  return ok;
}

bool NewGame(BoardState& b, const std::string& path, const KeptGame* kept) {
  b.Ui->SetTimerEnabled(false);
  // A new deal has nothing worth keeping until it changes; a restored game says otherwise.
  b.Kept.Changed = false;
  b.Kept.PlayedBefore = 0;
  bool ok;
  {
    HourglassGuard hourglass(*b.Ui);
    ok = LoadPicture(b, path, kept);
    b.Ui->ThumbnailSetPicture(b.Picture.get());
  }
  if (ok) {
    b.Ui->PlayMusic();
    b.PauseTick = b.Ui->TickCount();
    b.StartTick = b.PauseTick - b.Kept.PlayedBefore;
    b.ClockPaused = false;
  }
  ShowStatus(b);
  return ok;
}

}  // namespace tessora
