// Getting a picture file ready to be packed by tessora-open: checked the way the player will
// read it, turned upright by its EXIF orientation, shrunk to the board, and a piece size chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/exif.h"
#include "platform/image24.h"

namespace tessora {

// The room the player's board will have on this screen: its size in the screen's logical pixels
// and the screen's device pixel ratio (2 on a screen scaled to 200 %). The player lays the puzzle
// out in logical pixels and draws it in device pixels, so a picture shows all its detail up to
// the board's size times the ratio.
struct BoardSpace {
  int32_t Width = 0;
  int32_t Height = 0;
  double Ratio = 1.0;
};

// The smallest picture (each side, after turning and shrinking) that makes a puzzle.
inline constexpr int32_t kMinOpenSide = 64;
// Quality of the JPEG written when the picture had to be turned or shrunk.
inline constexpr int kOpenJpegQuality = 92;

struct PreparedPicture {
  std::vector<uint8_t> Bytes;  // the file to pack: the original, or a new JPEG
  bool IsBitmap = false;       // Bytes is a BMP file (only ever the original)
  int32_t Width = 0;           // the picture as the player will show it, in device pixels
  int32_t Height = 0;
  double Ratio = 1.0;  // the device pixel ratio of the screen it was made for
};

struct PrepareResult {
  std::optional<PreparedPicture> Picture;
  std::string Error;  // why the file can not be played, for "... is not a picture ...: Error"
};

// The stored pixels turned and mirrored so that the picture shows the way it was taken.
Image24 OrientUpright(const Image24& stored, Orientation orientation);

// The largest picture, in device pixels, that the player shows at its full detail on board: each
// side below the board's side minus 25 logical pixels, times the ratio (rounded down).
BoardSpace ShrinkTarget(BoardSpace board);

// The picture shrunk to fit ShrinkTarget(board), keeping its shape, each new pixel the average
// of the pixels it covers; the picture itself when it fits already.
Image24 ShrinkToBoard(Image24 picture, BoardSpace board);

// Reads a JPEG or BMP file (told apart by content) as the player will, and makes the file to
// pack. The original bytes are kept when the picture needs neither turning nor shrinking.
PrepareResult PreparePicture(std::span<const uint8_t> file, BoardSpace board);

// The piece size (1 largest to 4 smallest) that cuts a picture of this size into about 100 to
// 300 pieces: the largest pieces that give at least 100, else the smallest pieces.
int32_t ChooseSizeIndex(int32_t width, int32_t height);

// The number of pieces the player cuts a picture of this size into at a piece size, roughly
// (whole pitches across times whole pitches down).
int32_t ApproximatePieces(int32_t width, int32_t height, int32_t sizeIndex);

}  // namespace tessora
