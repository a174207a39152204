// What the screen gets of the window, as the paint path sends it: the parts ForEachShownPart
// hands out, whether the window surface is kept or not.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "play/board.h"
#include "play/render.h"

namespace tessora::test {

// Calls row(y, pixels) for every row of r (clipped to the window), top to bottom, with the
// row's pixels from r.Left on; fails the test when the parts do not cover those rows in order,
// each over the whole width.
inline void ForEachShownRow(const Board& b, const Rect& r,
                            const std::function<void(int32_t, const Pixel*, int32_t)>& row) {
  const Rect shown = r.Intersected(b.Surfaces.WindowBounds());
  Surface band;
  int32_t next = shown.Top;
  ForEachShownPart(b, r, band, [&](const ShownPart& part) {
    EXPECT_EQ(part.To.Top, next) << "the parts go top to bottom without a gap";
    EXPECT_EQ(part.To.Left, shown.Left);
    EXPECT_EQ(part.To.Right, shown.Right);
    ASSERT_TRUE(part.Pixels->Bounds().Intersected(
                    part.To.Translated(part.From.X - part.To.Left, part.From.Y - part.To.Top)) ==
                part.To.Translated(part.From.X - part.To.Left, part.From.Y - part.To.Top))
        << "the pixels of a part lie in its surface";
    for (int32_t y = part.To.Top; y < part.To.Bottom; ++y)
      row(y, part.Pixels->Row(part.From.Y + y - part.To.Top) + part.From.X, part.To.Width());
    next = part.To.Bottom;
  });
  EXPECT_EQ(next, shown.IsEmpty() ? shown.Top : shown.Bottom) << "the parts cover every row";
}

// The window as the screen gets it over r; black elsewhere.
inline Surface ShownWindow(const Board& b, const Rect& r) {
  const Rect bounds = b.Surfaces.WindowBounds();
  Surface out(bounds.Width(), bounds.Height());
  ForEachShownRow(b, r, [&](int32_t y, const Pixel* pixels, int32_t width) {
    const Rect shown = r.Intersected(bounds);
    for (int32_t i = 0; i < width; ++i)
      out.SetPixel(shown.Left + i, y, pixels[i]);
  });
  return out;
}

}  // namespace tessora::test
