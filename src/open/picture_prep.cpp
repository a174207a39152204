/*
 * Turns a JPEG or BMP file into the picture a puzzle is made from. It decodes the file, turns a
 * JPEG upright by the orientation ReadJpegOrientation reports, and shrinks the result to the board
 * by area averaging. It rejects a result that is too small, and re-encodes as JPEG only when the
 * picture was turned or shrunk; otherwise the original bytes pass through. It also picks a piece
 * size from a picture's dimensions, and memory exhaustion while preparing becomes an error
 * message.
 */
#include "open/picture_prep.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "open/jpeg_writer.h"
#include "platform/bmp_reader.h"
#include "platform/jpeg_reader.h"
#include "platform/strings.h"

namespace tessora {

namespace {

// The player's piece pitch (cell side minus tab) for each piece size 1 to 4.
constexpr int32_t kPitch[] = {80, 66, 54, 40};
// The player plays a picture at its full size when each side is this much below the board's.
constexpr int32_t kBoardMargin = 25;
// ChooseSizeIndex takes the largest pieces that still give at least this many.
constexpr int32_t kFewestPieces = 100;

bool StartsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> magic) {
  return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

bool SwapsSides(Orientation o) {
  return o == Orientation::Transposed || o == Orientation::TurnedLeft ||
         o == Orientation::Transversed || o == Orientation::TurnedRight;
}

// Area average of the source rectangle [x0, x1) x [y0, y1) in source pixels (fractions allowed).
void AveragePixel(const Image24& src, double x0, double x1, double y0, double y1, uint8_t* out) {
  double sum[3] = {0, 0, 0};
  double total = 0;
  const int32_t top = int32_t(std::floor(y0));
  const int32_t bottom = std::min(int32_t(std::ceil(y1)), src.Height());
  const int32_t left = int32_t(std::floor(x0));
  const int32_t right = std::min(int32_t(std::ceil(x1)), src.Width());
  // Each source pixel counts by the share of it the rectangle covers: x0 = 1.5, x1 = 3 weighs
  // pixel 1 by 0.5 and pixel 2 by 1.
  for (int32_t y = top; y < bottom; ++y) {
    const double wy = std::min(y1, double(y + 1)) - std::max(y0, double(y));
    const uint8_t* row = src.Row(y);
    for (int32_t x = left; x < right; ++x) {
      const double w = wy * (std::min(x1, double(x + 1)) - std::max(x0, double(x)));
      for (int c = 0; c < 3; ++c)
        sum[c] += w * row[x * 3 + c];
      total += w;
    }
  }
  for (int c = 0; c < 3; ++c)
    out[c] = uint8_t(std::clamp(std::lround(sum[c] / total), 0L, 255L));
}

}  // namespace

Image24 OrientUpright(const Image24& stored, Orientation orientation) {
  const int32_t w = stored.Width(), h = stored.Height();
  if (orientation == Orientation::Upright) return stored;
  const bool swap = SwapsSides(orientation);
  // The four orientations that transpose or turn by a quarter swap width and height.
  Image24 out(swap ? h : w, swap ? w : h);
  for (int32_t dy = 0; dy < out.Height(); ++dy) {
    uint8_t* dst = out.Row(dy);
    for (int32_t dx = 0; dx < out.Width(); ++dx) {
      int32_t sx = dx, sy = dy;
      // For TurnedLeft with w = 4, h = 3, the output is 3 wide and 4 high, and its top-left pixel
      // reads sx = 0, sy = 2, the stored bottom-left.
      switch (orientation) {
        case Orientation::Upright: break;
        case Orientation::Mirrored: sx = w - 1 - dx; break;
        case Orientation::UpsideDown: sx = w - 1 - dx; sy = h - 1 - dy; break;
        case Orientation::MirroredFlipped: sy = h - 1 - dy; break;
        case Orientation::Transposed: sx = dy; sy = dx; break;
        case Orientation::TurnedLeft: sx = dy; sy = h - 1 - dx; break;
        case Orientation::Transversed: sx = w - 1 - dy; sy = h - 1 - dx; break;
        case Orientation::TurnedRight: sx = w - 1 - dy; sy = dx; break;
      }
      const uint8_t* src = stored.Row(sy) + size_t(sx) * 3;
      std::copy_n(src, 3, dst + size_t(dx) * 3);
    }
  }
  return out;
}

// For a board of 800 x 600 at ratio 1.5, the room is 774 x 574 logical pixels, so the target is
// 1161 x 861 device pixels.
BoardSpace ShrinkTarget(BoardSpace board) {
  // The margin is in logical pixels, as the board. A ratio below 1 (or none a screen can have)
  // counts as 1: the picture is never made smaller than the board in logical pixels.
  const double ratio =
      std::isfinite(board.Ratio) && board.Ratio >= 1.0 && board.Ratio <= 8.0 ? board.Ratio : 1.0;
  auto side = [ratio](int32_t logical) {
    const int32_t room = logical - kBoardMargin - 1;
    // A hair below the product, so that 1.5 x 999 is not taken for 1498.4999...
    return room < 1 ? room : int32_t(std::floor(double(room) * ratio + 1e-9));
  };
  return BoardSpace{side(board.Width), side(board.Height), ratio};
}

Image24 ShrinkToBoard(Image24 picture, BoardSpace board) {
  const BoardSpace target = ShrinkTarget(board);
  const int32_t maxW = target.Width, maxH = target.Height;
  const int32_t w = picture.Width(), h = picture.Height();
  // A picture that fits, or a board with no room, comes back as it was moved in, with no copy.
  if ((w <= maxW && h <= maxH) || maxW < 1 || maxH < 1 || picture.IsEmpty()) return picture;
  // The side that limits gets the board's room; the other keeps the shape, rounded down.
  int32_t nw = maxW, nh = maxH;
  // Compares shapes without dividing. Example: 4000 x 3000 into 1161 x 861 gives 3,483,000 >
  // 3,444,000, so height limits and the width becomes 4000 × 861 / 3000 = 1148.
  if (int64_t(maxW) * h <= int64_t(maxH) * w)
    nh = int32_t(std::max<int64_t>(1, int64_t(h) * maxW / w));
  else
    nw = int32_t(std::max<int64_t>(1, int64_t(w) * maxH / h));
  Image24 out(nw, nh);
  // Each output pixel averages an sx by sy patch of source pixels.
  const double sx = double(w) / nw, sy = double(h) / nh;
  for (int32_t y = 0; y < nh; ++y) {
    uint8_t* dst = out.Row(y);
    for (int32_t x = 0; x < nw; ++x)
      AveragePixel(picture, x * sx, (x + 1) * sx, y * sy, (y + 1) * sy, dst + size_t(x) * 3);
  }
  return out;
}

// Counts only whole pitches on each side: 1161 x 861 at size 1 (pitch 80) gives 14 × 10 = 140.
int32_t ApproximatePieces(int32_t width, int32_t height, int32_t sizeIndex) {
  const int32_t pitch = kPitch[std::clamp(sizeIndex, 1, 4) - 1];
  return (width / pitch) * (height / pitch);
}

// Tries the largest pieces first. For 1000 x 700, pitch 80 gives 12 × 8 = 96, below 100, and pitch
// 66 gives 15 × 10 = 150, so size 2. It falls back to 4 even when that still gives fewer.
int32_t ChooseSizeIndex(int32_t width, int32_t height) {
  for (int32_t size = 1; size <= 4; ++size)
    if (ApproximatePieces(width, height, size) >= kFewestPieces) return size;
  return 4;
}

PrepareResult PreparePicture(std::span<const uint8_t> file, BoardSpace board) {
  PrepareResult r;
  // The kind comes from the file's first bytes, not its name.
  const bool isBitmap = StartsWith(file, {'B', 'M'});
  if (!isBitmap && !StartsWith(file, {0xFF, 0xD8, 0xFF})) {
    r.Error = Text(str::kPictureNotJpegOrBmp);
    return r;
  }
  try {
    std::optional<Image24> decoded = isBitmap ? ReadBmp(file) : ReadJpeg(file);
    if (!decoded) {
      r.Error = Text(isBitmap ? str::kPictureBadBmp : str::kPictureBadJpeg);
      return r;
    }
    // A picture may take hundreds of megabytes: it is moved on, never copied.
    const Orientation orientation = isBitmap ? Orientation::Upright : ReadJpegOrientation(file);
    Image24 upright = orientation == Orientation::Upright ? std::move(*decoded)
                                                          : OrientUpright(*decoded, orientation);
    // Frees the stored-orientation copy before shrinking, so two large images are not held at
    // once.
    decoded.reset();
    const int32_t uprightWidth = upright.Width(), uprightHeight = upright.Height();
    const Image24 shown = ShrinkToBoard(std::move(upright), board);
    // Turning, or a change of dimensions by shrinking, means the original bytes no longer match.
    const bool changed = orientation != Orientation::Upright || shown.Width() != uprightWidth ||
                         shown.Height() != uprightHeight;
    // The size check applies to the picture the player will get, after shrinking.
    if (shown.Width() < kMinOpenSide || shown.Height() < kMinOpenSide) {
      const std::string least = std::to_string(kMinOpenSide);
      r.Error = Text(str::kPictureTooSmall, {std::to_string(shown.Width()),
                                             std::to_string(shown.Height()), least, least});
      return r;
    }
    PreparedPicture p;
    p.Width = shown.Width();
    p.Height = shown.Height();
    // The recorded ratio is the one ShrinkTarget settled on, 1 when the board's was out of range.
    p.Ratio = ShrinkTarget(board).Ratio;
    if (changed) {
      std::optional<std::vector<uint8_t>> jpeg = WriteJpeg(shown, kOpenJpegQuality);
      if (!jpeg) {
        r.Error = Text(str::kPictureCannotTurn);
        return r;
      }
      p.Bytes = std::move(*jpeg);
    } else {
      p.Bytes.assign(file.begin(), file.end());
      // IsBitmap is set only here, because a re-encoded picture is always JPEG.
      p.IsBitmap = isBitmap;
    }
    r.Picture = std::move(p);
  } catch (const std::bad_alloc&) {
    r.Error = Text(str::kPictureNoMemory);
  }
  return r;
}

}  // namespace tessora
