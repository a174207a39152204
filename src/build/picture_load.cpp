#include "build/picture_load.h"

#include <new>
#include <optional>
#include <stdexcept>

#include "build/cutting.h"
#include "platform/picture_file.h"
#include "platform/strings.h"
#include "play/clock.h"
#include "play/render.h"

namespace tessora {

namespace {

// The picture's size at scale percent, in 64 bits so that no scale can overflow.
int64_t Scaled(int32_t size, int32_t scale) { return int64_t(size) * scale / 100; }

bool Fits(const BoardState& b, int64_t w, int64_t h) {
  return w < int64_t(b.BoardWidth) - 25 && h < int64_t(b.BoardHeight) - 25;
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

bool LoadPicture(BoardState& b, const std::string& path) {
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

  // A negative scale can only come from a damaged package; play such a picture as stored.
  if (b.PictureScale < 0) b.PictureScale = 100;
  const int32_t W = loaded->Width(), H = loaded->Height();
  int64_t w = Scaled(W, b.PictureScale), h = Scaled(H, b.PictureScale);
  if (!Fits(b, w, h)) {
    for (int32_t step : ScaleSteps) {
      b.PictureScale = step;
      w = Scaled(W, step);
      h = Scaled(H, step);
      if (Fits(b, w, h)) break;
    }
  }
  b.PictureWidth = int32_t(w);
  b.PictureHeight = int32_t(h);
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

  bool ok = CutPicture(b);
  b.Finished = !ok;
  return ok;
}

bool NewGame(BoardState& b, const std::string& path) {
  b.Ui->SetTimerEnabled(false);
  bool ok;
  {
    HourglassGuard hourglass(*b.Ui);
    ok = LoadPicture(b, path);
    b.Ui->ThumbnailSetPicture(b.Picture.get());
  }
  if (ok) {
    b.Ui->PlayMusic();
    b.StartTick = b.PauseTick = b.Ui->TickCount();
  }
  ShowStatus(b);
  return ok;
}

}  // namespace tessora
