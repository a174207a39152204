/*
 * Checks QuarterTurn, which turns the square cell of the picture that a piece's Col and Row pick
 * out, along with the piece's mask, a quarter turn in place and steps Quarter. Small hand-built
 * cases pin down the direction. Broad sweeps compare it with ReferenceTurn, a plain pixel-by-pixel
 * turn, over cell sizes, mask patterns, both directions and whole grids. They also check that
 * Rect, other cells and the inverse mask stay consistent. Every fixture comes from the seeded Bits
 * generator, so each run sees the same pictures and masks.
 */
#include "puzzle/quarter_turn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessora {
namespace {

// A 2 x 1 strip of 4-pixel cells; the piece sits in cell (1, 0) with an asymmetric mask.
struct TurnFixture {
  // Two cells of 4 pixels side by side; the piece owns the right one, so the left one must come
  // through every turn unchanged.
  Image24 image{8, 4};
  // Rect sits over the left cell while Col names the right one; the tests then find the turned
  // pixels in the right cell, so the turn goes by Col and Row, not Rect.
  TPuzzle piece{0, 0, 4, 4};

  TurnFixture() {
    // Blue steps by 30 per column and green by 60 per row, so no two pixels match and any
    // misplaced pixel changes the picture.
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 8; ++x)
        image.SetPixel(x, y, PixelFromBgr(uint8_t(x * 30), uint8_t(y * 60), 7));
    piece.Col = 1;
    piece.Mask = MonoBitmap(4, 4, true);
    // Three black pixels in one corner and one in the opposite corner: no quarter or half turn
    // maps this set onto itself, so a wrong direction shows in the mask.
    piece.Mask.Set(0, 0, false);
    piece.Mask.Set(1, 0, false);
    piece.Mask.Set(0, 1, false);
    piece.Mask.Set(3, 3, false);
    // The inverse must match before turning, since the tests compare it with the turned mask's
    // inverse afterwards.
    piece.InvMask.AssignInverse(piece.Mask);
  }
  // Reads the piece's cell, one cell width (4) to the right of the picture's left edge.
  Pixel Cell(int32_t x, int32_t y) const { return image.PixelAt(4 + x, y); }
};

TEST(QuarterTurn, TwoByTwoExampleBothWays) {
  // Top row A B, bottom row C D.
  for (int32_t angle : {kTurnClockwise, kTurnCounterClockwise}) {
    SCOPED_TRACE(angle);
    Image24 image(2, 2);
    const Pixel A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD;
    image.SetPixel(0, 0, A);
    image.SetPixel(1, 0, B);
    image.SetPixel(0, 1, C);
    image.SetPixel(1, 1, D);
    TPuzzle p(0, 0, 2, 2);
    p.Mask = MonoBitmap(2, 2, true);
    p.Mask.Set(0, 0, false);  // only A's pixel on the piece
    p.InvMask.AssignInverse(p.Mask);
    QuarterTurn(p, angle, image);
    if (angle == kTurnClockwise) {  // C A / D B
      EXPECT_EQ(image.PixelAt(0, 0), C);
      EXPECT_EQ(image.PixelAt(1, 0), A);
      EXPECT_EQ(image.PixelAt(0, 1), D);
      EXPECT_EQ(image.PixelAt(1, 1), B);
      // A went to (1, 0), so its black mask pixel must be there too; Quarter is 0 + 3 modulo 4.
      EXPECT_FALSE(p.Mask.IsWhite(1, 0));
      EXPECT_EQ(p.Quarter, 3);
    } else {  // B D / A C
      EXPECT_EQ(image.PixelAt(0, 0), B);
      EXPECT_EQ(image.PixelAt(1, 0), D);
      EXPECT_EQ(image.PixelAt(0, 1), A);
      EXPECT_EQ(image.PixelAt(1, 1), C);
      EXPECT_FALSE(p.Mask.IsWhite(0, 1));
      EXPECT_EQ(p.Quarter, 1);
    }
    // The mask follows the pixel it covered.
    MonoBitmap inverse;
    inverse.AssignInverse(p.Mask);
    EXPECT_EQ(p.InvMask, inverse);
  }
}

TEST(QuarterTurn, TurnsRestoreAndOtherCellsStay) {
  struct Case {
    const char* name;
    std::vector<int32_t> turns;
    // Whether the picture and the mask should equal the starting ones after all the turns.
    bool restores;
    uint8_t quarter;
  } cases[] = {
      {"four clockwise", {270, 270, 270, 270}, true, 0},
      {"four counter-clockwise", {90, 90, 90, 90}, true, 0},
      {"there and back", {270, 90}, true, 0},
      {"one counter-clockwise", {90}, false, 1},
      {"one clockwise wraps to 3", {270}, false, 3},
      {"three counter-clockwise", {90, 90, 90}, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TurnFixture f;
    const Image24 before = f.image;
    const MonoBitmap mask = f.piece.Mask;
    const Rect rect = f.piece.Rect;
    for (int32_t a : c.turns)
      QuarterTurn(f.piece, a, f.image);
    EXPECT_EQ(f.piece.Quarter, c.quarter);
    EXPECT_EQ(f.piece.Rect, rect);
    EXPECT_EQ(f.image == before, c.restores);
    EXPECT_EQ(f.piece.Mask == mask, c.restores) << f.piece.Mask.ToText();
    // The left cell lies outside the piece and must survive any sequence of turns.
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(f.image.PixelAt(x, y), before.PixelAt(x, y));
  }
}

// Two quarter turns either way make a half turn, so the pictures and masks must agree; the quarter
// is (1 + 1) or (3 + 3) modulo 4, both 2.
TEST(QuarterTurn, TwoTurnsEitherWayAgree) {
  TurnFixture a, b;
  QuarterTurn(a.piece, 90, a.image);
  QuarterTurn(a.piece, 90, a.image);
  QuarterTurn(b.piece, 270, b.image);
  QuarterTurn(b.piece, 270, b.image);
  EXPECT_EQ(a.image, b.image);
  EXPECT_EQ(a.piece.Mask, b.piece.Mask);
  EXPECT_EQ(a.piece.Quarter, 2);
  EXPECT_EQ(b.piece.Quarter, 2);
}

TEST(QuarterTurn, MaskStaysAlignedWithPixels) {
  TurnFixture f;
  // Mark the masked pixels in the picture so alignment can be read back after turns.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      if (!f.piece.Mask.IsWhite(x, y)) f.image.SetPixel(4 + x, y, 0xFF123456);
  // One mixed sequence, read back after every single turn, not only at the end.
  for (int32_t a : {90, 90, 270, 90, 90}) {
    QuarterTurn(f.piece, a, f.image);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(f.Cell(x, y) == 0xFF123456, !f.piece.Mask.IsWhite(x, y)) << x << "," << y;
  }
}

// The turn pixel by pixel: turned (x, y) comes from (s - 1 - y, x) counter-clockwise and from
// (y, s - 1 - x) clockwise.
Point TurnSource(int32_t angle, int32_t s, int32_t x, int32_t y) {
  // For s = 2 clockwise, turned (1, 0) reads (0, 0): the top-left pixel moves to the top right.
  return angle == kTurnClockwise ? Point{y, s - 1 - x} : Point{s - 1 - y, x};
}

void ReferenceTurn(TPuzzle& piece, int32_t angle, Image24& image) {
  // The cell's origin in the picture is the grid place times the cell side, which is why
  // MakeCellPiece can offset Rect freely.
  const int32_t s = piece.Rect.Height(), x0 = piece.Col * s, y0 = piece.Row * s;
  // Reads come from this copy so that pixels already written are never read back as sources.
  const Image24 before = image;
  for (int32_t y = 0; y < s; ++y)
    for (int32_t x = 0; x < s; ++x) {
      const Point from = TurnSource(angle, s, x, y);
      image.SetPixel(x0 + x, y0 + y, before.PixelAt(x0 + from.X, y0 + from.Y));
    }
  // The mask is turned over its own width, which need not equal the cell side s.
  const int32_t m = piece.Mask.Width();
  MonoBitmap turned(m, m, true);
  for (int32_t y = 0; y < m; ++y)
    for (int32_t x = 0; x < m; ++x) {
      const Point from = TurnSource(angle, m, x, y);
      turned.Set(x, y, piece.Mask.IsWhite(from.X, from.Y));
    }
  piece.Mask = turned;
  piece.InvMask.AssignInverse(turned);
  // Clockwise adds 3 and counter-clockwise adds 1, so a clockwise turn from 0 wraps to 3.
  piece.Quarter = uint8_t((piece.Quarter + (angle == kTurnClockwise ? 3 : 1)) % 4);
}

// A small generator for fixtures, the same on every machine.
struct Bits {
  uint32_t state;
  uint32_t Next() {
    // A linear congruential step; unsigned overflow wraps modulo 2^32, so the sequence is the same
    // everywhere.
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, whose periods are the shortest in a generator of this kind.
    return state >> 8;
  }
};

// The masks the turns are checked with: black where pattern(x, y) holds.
struct MaskPattern {
  const char* name;
  // Called once per pixel in row order, so patterns that draw from bits give the same mask for the
  // same seed.
  bool (*black)(int32_t x, int32_t y, int32_t s, Bits& bits);
};
const MaskPattern kPatterns[] = {
    {"all white", [](int32_t, int32_t, int32_t, Bits&) { return false; }},
    {"all black", [](int32_t, int32_t, int32_t, Bits&) { return true; }},
    {"noise", [](int32_t, int32_t, int32_t, Bits& bits) { return (bits.Next() & 1) != 0; }},
    {"sparse noise", [](int32_t, int32_t, int32_t, Bits& bits) { return bits.Next() % 11 == 0; }},
    {"corners", [](int32_t x, int32_t y, int32_t s,
                   Bits&) { return (x == 0 || x == s - 1) && (y == 0 || y == s - 1); }},
    // The rows and columns on both sides of the 64-pixel block edges and of the last byte,
    // with every pattern of bits along them.
    {"block edges",
     [](int32_t x, int32_t y, int32_t s, Bits& bits) {
       // For s = 9, the marked rows and columns are 0, 7 and 8: the byte boundaries and the last
       // pixel.
       auto edge = [s](int32_t v) {
         return v % 64 == 0 || v % 64 == 63 || v % 8 == 0 || v % 8 == 7 || v == s - 1;
       };
       return (edge(x) || edge(y)) && (bits.Next() & 1) != 0;
     }},
    {"row numbers in binary",
     [](int32_t x, int32_t y, int32_t, Bits&) { return ((y >> (x % 8)) & 1) != 0; }},
    {"diagonal", [](int32_t x, int32_t y, int32_t, Bits&) { return x == y || x + 1 == y; }},
};

MonoBitmap MakeMask(int32_t s, const MaskPattern& pattern, uint32_t seed) {
  // Starts all white, so only pattern pixels end up black.
  MonoBitmap mask(s, s, true);
  Bits bits{seed};
  for (int32_t y = 0; y < s; ++y)
    for (int32_t x = 0; x < s; ++x)
      if (pattern.black(x, y, s, bits)) mask.Set(x, y, false);
  return mask;
}

// A picture of cols x rows cells of s pixels, every byte from the generator.
Image24 MakeCells(int32_t cols, int32_t rows, int32_t s, uint32_t seed) {
  Image24 image(cols * s, rows * s);
  Bits bits{seed};
  for (int32_t y = 0; y < image.Height(); ++y) {
    uint8_t* row = image.Row(y);
    // Fills up to Stride, not just width times 3, so every byte of each row is random.
    for (size_t i = 0; i < image.Stride(); ++i)
      row[i] = uint8_t(bits.Next());
  }
  return image;
}

TPuzzle MakeCellPiece(int32_t col, int32_t row, int32_t s, MonoBitmap mask, uint8_t quarter) {
  // Rect is offset by (5, 3) from the cell, so a turn that placed pixels by Rect would miss the
  // cell; ExpectSamePiece also checks that Rect is left alone.
  TPuzzle p(col * s + 5, row * s + 3, s, s);
  p.Col = col;
  p.Row = row;
  p.Quarter = quarter;
  // The inverse is taken before the move empties mask.
  p.InvMask.AssignInverse(mask);
  p.Mask = std::move(mask);
  return p;
}

void ExpectSamePiece(const TPuzzle& got, const TPuzzle& want) {
  EXPECT_EQ(got.Mask, want.Mask) << "got\n" << got.Mask.ToText() << "want\n" << want.Mask.ToText();
  EXPECT_EQ(got.InvMask, want.InvMask);
  EXPECT_EQ(got.Quarter, want.Quarter);
  EXPECT_EQ(got.Rect, want.Rect);
}

TEST(QuarterTurn, MatchesPixelByPixelTurn) {
  // Sizes around the byte, the 64-pixel block and the cell kept on the stack (96), both ways,
  // and the last cell of the picture, whose last pixel is the picture's last.
  for (int32_t s : {1, 2, 3, 7, 8, 9, 31, 48, 55, 63, 64, 65, 71, 96, 97, 127, 128, 129})
    for (int32_t angle : {kTurnCounterClockwise, kTurnClockwise})
      for (const MaskPattern& pattern : kPatterns)
        for (int32_t col = 0; col < 2; ++col) {
          SCOPED_TRACE(std::to_string(s) + " pixels, angle " + std::to_string(angle) + ", " +
                       pattern.name + ", cell " + std::to_string(col));
          // A different seed for each size, direction and cell keeps the fixtures apart.
          const uint32_t seed = uint32_t(s * 1000 + angle + col);
          Image24 image = MakeCells(2, 2, s, seed);
          // The piece in column 1 starts at quarter 3, so the counter-clockwise turn must wrap it
          // to 0.
          TPuzzle piece = MakeCellPiece(col, 1, s, MakeMask(s, pattern, seed), uint8_t(col * 3));
          Image24 wantImage = image;
          // The reference runs on copies, so both turns start from the same piece and picture.
          TPuzzle want = piece;
          ReferenceTurn(want, angle, wantImage);
          QuarterTurn(piece, angle, image);
          ASSERT_EQ(image, wantImage);
          ExpectSamePiece(piece, want);
        }
}

TEST(QuarterTurn, NonSquareOrMissingMasksAsPixelByPixel) {
  struct Case {
    const char* name;
    int32_t maskWidth, maskHeight;
    bool noInverse;
  } cases[] = {
      {"square mask without its inverse yet", 40, 40, true},
      {"large square mask without its inverse yet", 100, 100, true},
      {"mask taller than wide", 12, 20, false},
      {"mask wider than tall", 20, 12, false},
      {"square mask larger than the fast path", 130, 130, false},
  };
  for (const Case& c : cases)
    for (int32_t angle : {kTurnCounterClockwise, kTurnClockwise}) {
      SCOPED_TRACE(std::string(c.name) + ", angle " + std::to_string(angle));
      TPuzzle piece(0, 0, 16, 16);
      piece.Mask = MonoBitmap(c.maskWidth, c.maskHeight, true);
      // Seeded from the mask's size, so each case gets its own fixed mask.
      Bits bits{uint32_t(c.maskWidth * 31 + c.maskHeight)};
      for (int32_t y = 0; y < c.maskHeight; ++y)
        for (int32_t x = 0; x < c.maskWidth; ++x)
          piece.Mask.Set(x, y, (bits.Next() & 3) != 0);
      // The noInverse cases leave InvMask empty, so the turn has to build the inverse itself to
      // match the reference.
      if (!c.noInverse) piece.InvMask.AssignInverse(piece.Mask);
      Image24 image = MakeCells(1, 1, 16, 5);
      TPuzzle want = piece;
      Image24 wantImage = image;
      ReferenceTurn(want, angle, wantImage);
      QuarterTurn(piece, angle, image);
      EXPECT_EQ(image, wantImage);
      ExpectSamePiece(piece, want);
    }
}

TEST(QuarterTurn, PiecesOfAGridTurnOnlyTheirOwnCells) {
  // A grid of pieces turned one after the other, in a mixed order, one piece left out; the
  // picture's last cell among them.
  struct Case {
    int32_t cols, rows, s;
  } cases[] = {{3, 2, 5}, {4, 3, 48}, {2, 2, 65}, {2, 1, 100}};
  for (const Case& c : cases)
    for (int32_t angle : {kTurnCounterClockwise, kTurnClockwise}) {
      SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows) + " cells of " +
                   std::to_string(c.s) + ", angle " + std::to_string(angle));
      Image24 image = MakeCells(c.cols, c.rows, c.s, uint32_t(c.s + angle));
      std::vector<TPuzzle> pieces;
      for (int32_t row = 0; row < c.rows; ++row)
        for (int32_t col = 0; col < c.cols; ++col) {
          // Cycles through every pattern across the grid's pieces.
          const MaskPattern& pattern = kPatterns[size_t(row * c.cols + col) % std::size(kPatterns)];
          pieces.push_back(MakeCellPiece(col, row, c.s,
                                         MakeMask(c.s, pattern, uint32_t(col * 7 + row)),
                                         uint8_t((col + row) % 4)));
        }
      std::vector<TPuzzle> want = pieces;
      Image24 wantImage = image;
      // Holds pointers into pieces, which stays valid because the vector is not resized after this
      // point.
      PieceRefList order;
      for (size_t i = 0; i < pieces.size(); ++i) {
        // Piece 1 is never turned: its cell and its copy in want must both stay as made.
        if (i == 1) continue;
        // Every other piece to the front: neither the grid's order nor its reverse.
        if (i % 2 == 0)
          order.push_front(&pieces[i]);
        else
          order.push_back(&pieces[i]);
        // The reference turns in index order; since the cells do not overlap, the order must not
        // change the picture.
        ReferenceTurn(want[i], angle, wantImage);
      }
      for (TPuzzle* p : order)
        QuarterTurn(*p, angle, image);
      EXPECT_EQ(image, wantImage);
      for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSamePiece(pieces[i], want[i]);
      }
    }
}

}  // namespace
}  // namespace tessora
