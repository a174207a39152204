// One piece of the puzzle: where it lies on the board, where it belongs in the picture, its
// side profiles, its group and turn, and the two masks that give its outline.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/mono_bitmap.h"

namespace tessora {

class Image24;

struct TPuzzle {
  TPuzzle(int32_t left, int32_t top, int32_t width, int32_t height)
      : Rect{left, top, left + width, top + height} {}

  tessora::Rect Rect;  // the piece's square cell on the board
  Point Home;          // top-left of the cell in the solved picture
  // Side profiles: true = knob out, false = knob in (socket).
  bool TopEdge = false;
  bool LeftEdge = false;
  bool RightEdge = false;
  bool BottomEdge = false;
  // The side lies on the picture's border.
  bool AtTop = false;
  bool AtLeft = false;
  bool AtRight = false;
  bool AtBottom = false;
  int16_t Col = 0;
  int16_t Row = 0;
  int16_t Group = 0;
  uint8_t Quarter = 0;  // counter-clockwise quarter turns away from upright
  MonoBitmap Mask;      // black (0) on the piece; empty until the shape is built
  MonoBitmap InvMask;   // the exact inverse of Mask

  // Home is unique within a puzzle, so it identifies a piece.
  friend bool operator==(const TPuzzle& a, const TPuzzle& b) { return a.Home == b.Home; }
};

// Owns the pieces; the front is drawn first (lowest), the back last (on top). Splicing keeps
// iterators valid, so a walk that takes the next element first may move the current piece to
// either end.
using PieceList = std::list<std::unique_ptr<TPuzzle>>;
// Refers to pieces of a PieceList and owns none; filled at its front and walked from its front.
using PieceRefList = std::list<TPuzzle*>;

// The cell of a piece and the part of it its knobs take, by size class.
struct PieceSizes {
  int32_t CellSize = 96;
  int32_t TabSize = 16;
};
// The sizes of size class sizeIndex, 1 (largest pieces) .. 4; class 3 for any other value.
PieceSizes SizeClassPieces(int32_t sizeIndex);

// The scale pieces of size class sizeIndex are drawn at on a screen of scale screen: the
// largest not above it (and within 1 .. 3) at which their cell is whole pixels and their tab
// whole or half pixels (CellsFitScale).
[[nodiscard]] PixelScale DrawingScale(PixelScale screen, int32_t sizeIndex);
// How many device pixels deep a bevel line of one logical pixel is drawn at scale.
[[nodiscard]] int32_t BevelDepth(PixelScale scale);

// The side profiles of a piece: true = knob out.
struct EdgeProfiles {
  bool Top = false, Left = false, Right = false, Bottom = false;
};

// The piece of column col and row row of a cols x rows grid of cells of cellSize pixels that
// overlap by tabSize, lying with its cell's top-left at at: its place in the picture, which
// sides lie on the picture's border, its side profiles; group 0, upright, no outline yet.
std::unique_ptr<TPuzzle> MakePiece(int32_t col, int32_t row, int32_t cols, int32_t rows,
                                   int32_t cellSize, int32_t tabSize, Point at,
                                   const EdgeProfiles& edges);

// Gives the piece its outline (Mask, InvMask) from the edge resources of the size class and,
// when shade is set, bakes the bevel into its cell of pieceImage and whitens the cell off the
// piece. bodyRect is in cell coordinates. Throws std::bad_alloc or std::runtime_error when the
// work images can not be made.
void BuildShape(TPuzzle& piece, const Rect& bodyRect, Image24& pieceImage, int32_t sizeIndex,
                int32_t rightTrim, int32_t bottomTrim, bool shade);

// BuildShape in two halves, so that pieces of the same shape share the first: the outline and
// what baking does to the cell, row by row as runs of pixels.
struct PieceShape {
  enum Op : uint8_t { kLightenRun = 1, kDarkenRun = 2, kWhiteRun = 3 };
  struct Run {
    int16_t Start = 0;
    int16_t Length = 0;
    Op What = kWhiteRun;
  };
  MonoBitmap Mask;
  MonoBitmap InvMask;
  std::vector<Run> Runs;           // row after row, left to right
  std::vector<uint32_t> RowStart;  // the runs of row y are Runs[RowStart[y] .. RowStart[y + 1])
};
// The shape of a piece with piece's side profiles and border sides, in a cell of piece's Rect
// size; the rest as BuildShape. Throws as BuildShape does.
// edges: the edge drawings to cut with (null: the stored ones of sizeIndex); rim: how many
// pixels deep the bevel line along a border side is.
struct EdgeSet;
PieceShape MakePieceShape(const TPuzzle& piece, const Rect& bodyRect, int32_t sizeIndex,
                          int32_t rightTrim, int32_t bottomTrim, bool shade,
                          const EdgeSet* edges = nullptr, int32_t rim = 1);
// Bakes shape into a whole cell of pixels whose rows lie stride bytes apart: what BuildShape
// does to a cell that lies inside the piece image.
void BakeShape(const PieceShape& shape, uint8_t* cell, size_t stride);

// Whether board point p lies on the piece.
[[nodiscard]] bool HitTest(const TPuzzle& piece, Point p);

}  // namespace tessora
