// Cutting the laid-out picture into pieces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/image24.h"
#include "platform/random.h"
#include "puzzle/grid_layout.h"
#include "puzzle/puzzle.h"

namespace tessora {

// What a cell gets instead of its random draws (a game kept from an earlier run): the side
// profiles it drew and how it is turned.
struct CellChoice {
  bool RightEdge = false;
  bool BottomEdge = false;
  uint8_t Quarter = 0;
};

// Told before each piece is made.
class CutProgress {
 public:
  virtual ~CutProgress() = default;
  virtual void Step() = 0;
};

// The sizes and options a picture is cut with.
struct CutPlan {
  GridLayout Grid;
  int32_t SizeIndex = 1;
  int32_t CellSize = 96;
  int32_t TabSize = 16;
  bool RotationOn = true;
  // The scale the pieces are drawn at: the picture, the cells, the pieces' places and shapes,
  // the ghost and the thumbnail are in its device pixels; the grid, the sizes above and Spread
  // are logical. Cell and tab must fit the scale (CellsFitScale, DrawingScale): where the tab is
  // half a pixel more than whole, cells lie as CellSpanAt has them.
  PixelScale Scale;
  // Pieces are dealt at random top-lefts in [0, Spread.X) x [0, Spread.Y); both positive.
  Point Spread;
  // When set, one choice per cell, row after row, and no random draws but none at all.
  const std::vector<CellChoice>* Chosen = nullptr;
};

struct CutResult {
  std::unique_ptr<PieceList> Pieces;  // the last piece made lowest; groups 1, 2, ...
  Image24 PieceImage;  // every cell of the grid, baked with its piece's bevel and turn
  Image24 Ghost;       // the picture, faded, cut to the pieces' extent
  Image24 Thumbnail;   // the picture at half the pieces' extent
};

// The pieces' extent in device pixels: the part of the picture they cover.
Point CutExtent(const CutPlan& plan);

// Cuts picture (as seen: cropped to the grid's covered size, in device pixels) into one piece
// per cell, giving the pieces and their image (no ghost, no thumbnail). A picture that is not its
// source at its size is never made whole: a band of its rows at a time, as the cells need them.
// The cells and draws are those of the overload below.
std::optional<CutResult> CutPieces(const ScaledPicture& picture, const CutPlan& plan, Random& rng,
                                   CutProgress& progress);

// Cuts picture (cropped to the grid's covered size, in device pixels) into one piece per cell: for
// each cell, row after row, the random top-left (two draws), the bottom and right profiles (a draw
// each) and, with turning on, the turn (a draw); the other two profiles follow from the neighbours
// above and to the left. A random top-left is drawn in logical pixels and the piece placed at its
// device pixel. Nothing when a piece's shape can not be built. The picture's memory becomes the
// ghost.
std::optional<CutResult> CutPieces(Image24 picture, const CutPlan& plan, Random& rng,
                                   CutProgress& progress);

// The thumbnail: the part extent of the picture covers (black past the picture), at half its size,
// each pixel picked from the picture.
Image24 PickThumbnail(const ScaledPicture& picture, Point extent);
// The thumbnail blended from the picture's source: the source brought straight to half the
// picture's scaled size, of which the part of the pieces' extent (black past the picture).
Image24 HalfThumbnail(const ScaledPicture& picture, Point extent);
// The ghost: picture, cut or grown with black to extent, faded, in picture's own memory.
Image24 FadeIntoGhost(Image24 picture, Point extent);
// The ghost made a band at a time from a picture not held whole, cut or grown (Resize) to the
// pieces' extent.
Image24 MakeGhost(const ScaledPicture& picture);

// The ghost picture's fade of one colour byte.
constexpr uint8_t Fade(uint8_t v) {
  return uint8_t(85 + v / 3);
}

}  // namespace tessora
