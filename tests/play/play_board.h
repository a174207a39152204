// A small board for play tests, made in code: buffers at the fake window's size, a piece image
// with its own colours in every cell, a ghost picture, and pieces with simple jigsaw-like masks
// (square body, one knob or socket per inner side, corner squares transparent), so that no test
// depends on the edge resources.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/board.h"
#include "play/render.h"
#include "puzzle/quarter_turn.h"
#include "support/fake_platform.h"

namespace tessora::test {

class PlayBoard {
 public:
  // A cols x rows puzzle of 48-pixel cells with 8-pixel tabs on a 400 x 320 window (board
  // 401 x 300). No piece is made yet.
  PlayBoard(int32_t cols, int32_t rows) {
    ui.clientWidth = 400;
    ui.clientHeight = 320;
    ui.statusBarHeight = 20;
    b.Options.SizeIndex = 4;
    b.CellSize = 48;
    b.TabSize = 8;
    b.Cols = cols;
    b.Rows = rows;
    b.TempDir = "/tmp/tessora-play/";
    b.Options.BackColor = 0x00305070;
    b.Surfaces.BackBrush = PixelFromColor(b.Options.BackColor);
    b.Picture = std::make_unique<Image24>(cols * b.Pitch(), rows * b.Pitch());
    b.PieceImage = std::make_unique<Image24>(cols * b.CellSize, rows * b.CellSize);
    for (int32_t y = 0; y < b.PieceImage->Height(); ++y)
      for (int32_t x = 0; x < b.PieceImage->Width(); ++x) {
        const int32_t col = x / b.CellSize, row = y / b.CellSize;
        // Every cell its own hue, and every pixel of a cell different, so that turns show.
        b.PieceImage->SetPixel(
            x, y,
            PixelFromBgr(uint8_t(60 * col + 3 * (x % b.CellSize)),
                         uint8_t(90 * row + 2 * (y % b.CellSize)), uint8_t(200 - 30 * col)));
      }
    b.GhostImage = std::make_unique<Image24>(160, 120);
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 0; x < 160; ++x)
        b.GhostImage->SetPixel(x, y, PixelFromBgr(uint8_t(x), uint8_t(y + 100), 170));
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    b.Pieces = std::make_unique<PieceList>();
    RebuildBuffers(b);
    b.Finished = false;
  }

  // Side profiles that differ from piece to piece and match across every inner edge.
  static bool RightKnob(int32_t col, int32_t row) { return (col + row) % 2 == 0; }
  static bool BottomKnob(int32_t col, int32_t row) { return (2 * col + row) % 3 != 1; }

  // Adds the piece of (col, row) with its top-left at (x, y), in a group of its own, at the back
  // (top) of the drawing order.
  TPuzzle& Add(int32_t col, int32_t row, int32_t x, int32_t y) {
    const EdgeProfiles edges{row > 0 && !BottomKnob(col, row - 1),
                             col > 0 && !RightKnob(col - 1, row), RightKnob(col, row),
                             BottomKnob(col, row)};
    std::unique_ptr<TPuzzle> p =
        MakePiece(col, row, b.Cols, b.Rows, b.CellSize, b.TabSize, Point{x, y}, edges);
    p->Group = int16_t(row * b.Cols + col + 1);
    BuildTestMask(*p);
    b.Pieces->push_back(std::move(p));
    return *b.Pieces->back();
  }

  // Adds the piece of (col, row) where it lies in the solved picture relative to origin, the
  // board point that the picture's (0, 0) is placed at.
  TPuzzle& AddAtHome(int32_t col, int32_t row, Point origin) {
    return Add(col, row, origin.X + col * b.Pitch() - b.TabSize,
               origin.Y + row * b.Pitch() - b.TabSize);
  }

  TPuzzle& Piece(int32_t col, int32_t row) {
    for (auto& p : *b.Pieces)
      if (p->Col == col && p->Row == row) return *p;
    ADD_FAILURE() << "no piece " << col << "," << row;
    return *b.Pieces->front();
  }

  // Turns a piece in place before play (as cutting does).
  void Turn(TPuzzle& p, int32_t angle) { QuarterTurn(p, angle, *b.PieceImage); }

  // The board as the window shows it after a full redraw.
  void Show() {
    ComposeScene(b);
    FormPaint(b);
  }

  // A point on the body of the piece, which is always part of it, whatever its turn.
  static Point BodyPoint(const TPuzzle& p) {
    return Point{p.Rect.Left + p.Rect.Width() / 2, p.Rect.Top + p.Rect.Height() / 2};
  }

  // The pieces front to back, as "col,row" texts.
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const auto& p : *b.Pieces)
      out.push_back(std::to_string(p->Col) + "," + std::to_string(p->Row));
    return out;
  }

  Rect BoardRect() const { return Rect{0, 0, b.BoardWidth, b.BoardHeight}; }

  FakePlatform ui;
  Board b{ui};

 private:
  void BuildTestMask(TPuzzle& p) const {
    const int32_t s = b.CellSize, t = b.TabSize, pitch = b.Pitch();
    const int32_t k0 = s / 2 - s / 6, k1 = s / 2 + s / 6;  // the knob's span along a side
    p.Mask = MonoBitmap(s, s, true);
    p.Mask.Fill(Rect{t, t, pitch, pitch}, false);
    // One band between the corner squares: a knob out owns the knob, a socket the rest.
    auto side = [&](bool atBorder, bool knob, const Rect& knobArea, const Rect& band) {
      if (atBorder) return;
      if (knob) {
        p.Mask.Fill(knobArea, false);
      } else {
        p.Mask.Fill(band, false);
        p.Mask.Fill(knobArea, true);
      }
    };
    side(p.AtTop, p.TopEdge, Rect{k0, 0, k1, t}, Rect{t, 0, pitch, t});
    side(p.AtBottom, p.BottomEdge, Rect{k0, pitch, k1, s}, Rect{t, pitch, pitch, s});
    side(p.AtLeft, p.LeftEdge, Rect{0, k0, t, k1}, Rect{0, t, t, pitch});
    side(p.AtRight, p.RightEdge, Rect{pitch, k0, s, k1}, Rect{pitch, t, s, pitch});
    p.InvMask.AssignInverse(p.Mask);
  }
};

// The background layer and every piece not of skipGroup, drawn from scratch in drawing order.
inline Surface SceneWithout(const Board& b, int16_t skipGroup) {
  Surface s(b.Surfaces.SceneDC->Width(), b.Surfaces.SceneDC->Height());
  s.Fill(Rect{0, 0, b.BoardWidth, b.BoardHeight}, b.Surfaces.BackBrush);
  const Rect g = GhostRect(b);
  s.CopyFrom(g.Left, g.Top, g.Width(), g.Height(), *b.GhostImage, 0, 0);
  Surface scratch(96, 96);
  for (const auto& p : *b.Pieces)
    if (p->Group != skipGroup) DrawPiece(*p, s, scratch, *b.PieceImage);
  return s;
}

// Whether a and b agree on every pixel of r (clipped to both); the first difference is reported.
inline ::testing::AssertionResult SameRegion(const Surface& a, const Surface& b, const Rect& r) {
  const Rect c = r.Intersected(a.Bounds()).Intersected(b.Bounds());
  for (int32_t y = c.Top; y < c.Bottom; ++y)
    for (int32_t x = c.Left; x < c.Right; ++x)
      if (a.PixelAt(x, y) != b.PixelAt(x, y))
        return ::testing::AssertionFailure()
               << "first difference at (" << x << ", " << y << "): " << std::hex << a.PixelAt(x, y)
               << " vs " << b.PixelAt(x, y);
  return ::testing::AssertionSuccess();
}

}  // namespace tessora::test
