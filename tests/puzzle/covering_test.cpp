#include <gtest/gtest.h>

#include <vector>

#include "platform/image24.h"
#include "platform/random.h"
#include "puzzle/puzzle.h"

namespace tessora {
namespace {

// For every size class and many choices of the side profiles, the pieces of a 3 x 3 grid at
// their home places, upright, cover every pixel of the picture, and the corner pixels of every
// cell are off its piece.
TEST(Covering, AGridOfPiecesCoversThePicture) {
  for (int32_t s = 1; s <= 4; ++s) {
    const PieceSizes sizes = SizeClassPieces(s);
    const int32_t C = sizes.CellSize, T = sizes.TabSize, P = C - T;
    const int32_t width = 3 * P - T, height = 3 * P - T;  // trims at their least, TabSize
    Random rng;
    rng.Seed(uint32_t(s));
    for (int round = 0; round < 48; ++round) {
      SCOPED_TRACE(testing::Message() << "size " << s << " round " << round);
      Image24 image(3 * C, 3 * C);
      std::vector<TPuzzle> pieces;
      bool bottom[3] = {}, right = false;
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j) {
          const bool newBottom = rng.Next() & 1, newRight = rng.Next() & 1;
          TPuzzle p =
              *MakePiece(j, i, 3, 3, C, T, Point{0, 0},
                         EdgeProfiles{i > 0 && !bottom[j], j > 0 && !right, newRight, newBottom});
          bottom[j] = newBottom;
          right = newRight;
          BuildShape(p, Rect{T, T, P, P}, image, s, T, T, false);
          for (Point c : {Point{0, 0}, Point{C - 1, 0}, Point{0, C - 1}, Point{C - 1, C - 1}})
            ASSERT_TRUE(p.Mask.IsWhite(c.X, c.Y));
          pieces.push_back(std::move(p));
        }
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
          bool covered = false;
          for (const TPuzzle& p : pieces) {
            const int32_t cx = x - (p.Col * P - T), cy = y - (p.Row * P - T);
            if (cx >= 0 && cy >= 0 && cx < C && cy < C && !p.Mask.IsWhite(cx, cy)) {
              covered = true;
              break;
            }
          }
          ASSERT_TRUE(covered) << "picture pixel " << x << "," << y;
        }
    }
  }
}

}  // namespace
}  // namespace tessora
