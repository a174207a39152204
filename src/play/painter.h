// Drawing pieces onto a surface: masked copies of their cells from the piece image and their
// shadows, one piece at a time or many at once in bands of rows. Knows nothing of the game.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/image24.h"
#include "platform/surface.h"
#include "puzzle/puzzle.h"

namespace tessora {

// How far a piece's shadow lies right of and below the piece, in logical pixels.
inline constexpr int32_t kShadowOffset = 2;
// Rows of a band of the drawings that work band by band: small enough for a band's mask bits
// and pixels (three surfaces' worth of a band of a full-HD board) to stay in the cache.
inline constexpr int32_t kBandRows = 32;

// Masked copy of the piece's cell onto dst at the piece's Rect.
void DrawPiece(const TPuzzle& p, Surface& dst, Surface& scratch, const Image24& image);
// The same, limited to clip (board coordinates).
void DrawPieceClipped(const TPuzzle& p, Surface& dst, const Rect& clip, Surface& scratch,
                      const Image24& image);
// The piece's silhouette, offset pixels right and down, in black.
void DrawShadow(const TPuzzle& p, Surface& dst, int32_t offset = kShadowOffset);

// DrawShadow of every piece at shadow pixels (none when it is 0), then DrawPiece of every piece, in
// the order of pieces, limited to the rows top .. bottom - 1 of dst. The result is the same as
// those calls give; where every piece's masks and cell allow it, each pixel is worked out once
// instead of once per piece over it.
//
// With coverage, it also tells what the drawing did to each pixel of those rows, as bits: set
// (to a colour whatever it held), ored (a colour ORed into it) or neither (left as it was).
// Where it cannot tell, it returns false and coverage is left empty.
struct RowCoverage {
  int32_t Left = 0;   // the column of the first bit; columns outside the bits were left
  int32_t Words = 0;  // words per row; a column's bit is bit 63 - c % 64 of word c / 64
  std::vector<uint64_t> Set, Ored;  // row after row, from the first row drawn
};
bool DrawPiecesInRows(const std::vector<const TPuzzle*>& pieces, Surface& dst, int32_t top,
                      int32_t bottom, int32_t shadow, Surface& scratch, const Image24& image,
                      RowCoverage* coverage = nullptr);

// DrawPiece of every piece, in the order of pieces, in bands of rows as above.
void DrawPieces(const std::vector<const TPuzzle*>& pieces, Surface& dst, Surface& scratch,
                const Image24& image);

// The same pieces drawn band after band: DrawPiecesInRows of each band. What it works out for
// every piece it meets (whether its masks allow the one-pass drawing) is worked out once here,
// and a band finds the pieces over its rows without walking the whole list. The pieces, scratch
// and image must not change while it is used.
class PieceRows {
 public:
  PieceRows(const std::vector<const TPuzzle*>& pieces, int32_t shadow, Surface& scratch,
            const Image24& image);
  // DrawPiecesInRows(pieces, dst, top, bottom, shadow, scratch, image, coverage).
  bool Draw(Surface& dst, int32_t top, int32_t bottom, RowCoverage* coverage = nullptr);

 private:
  // Where a piece lies, the row its shadow (if drawn) ends above, and its place in the order.
  struct Extent {
    Rect Box;
    int32_t Reach;
    uint32_t Index;
  };
  std::vector<const TPuzzle*> pieces_;
  std::vector<uint8_t> fits_;  // per piece: whether and how the one-pass drawing takes it
  std::vector<Extent> byTop_;  // by Box.Top
  int32_t tallest_ = 1;        // no Extent is taller
  int32_t shadow_;
  Surface& scratch_;
  const Image24& image_;
  // Kept from band to band: the band's pieces, which of them the pieces above hide, and the
  // bits the drawing works with.
  std::vector<const Extent*> found_;
  std::vector<uint8_t> hidden_;
  std::vector<uint64_t> covered_, shaded_, inCell_, put_[2];
};

// Calls f(top, bottom) for the bands of kBandRows rows of dst that hold pieces or the rows of
// also.
template <typename F>
void ForEachBand(const std::vector<const TPuzzle*>& pieces, const Surface& dst, const Rect& also,
                 F&& f) {
  int32_t top = also.IsEmpty() ? dst.Height() : also.Top;
  int32_t bottom = also.IsEmpty() ? 0 : also.Bottom;
  for (const TPuzzle* p : pieces) {
    top = std::min(top, p->Rect.Top);
    bottom = std::max(bottom, p->Rect.Bottom);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, dst.Height());
  for (int32_t y = top; y < bottom; y += kBandRows)
    f(y, std::min(y + kBandRows, bottom));
}

}  // namespace tessora
