/*
 * Computes toolkit-free layout numbers for the companion windows: a window's corner place, the
 * part of a picture cut to a control's shape, a font stretch found in steps of five, and line
 * counts and tops for stacked wrapped texts. Each function works from its arguments alone; only
 * ChooseFontStretch calls back, through fitsAt.
 */
#include "platform/window_layout.h"

#include <algorithm>

namespace tessora {

Rect BottomRightCorner(const Rect& workArea, int32_t outerWidth, int32_t outerHeight) {
  // The minus one puts the edges one pixel inside: with Right 1920 and width 200, left is 1719 and
  // right 1919.
  const int32_t left = workArea.Right - outerWidth - 1;
  const int32_t top = workArea.Bottom - outerHeight - 1;
  return Rect{left, top, left + outerWidth, top + outerHeight};
}

Rect ShownPartOfPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t controlWidth,
                        int32_t controlHeight, KeptRows kept) {
  const Rect whole{0, 0, pictureWidth, pictureHeight};
  if (pictureWidth <= 0 || pictureHeight <= 0 || controlWidth <= 0 || controlHeight <= 0)
    return whole;
  // Compared in 64 bits: w / h against cw / ch, with 1 % to spare.
  const int64_t pw = pictureWidth, ph = pictureHeight, cw = controlWidth, ch = controlHeight;
  // With a 400x100 picture and a 200x100 control, 4,000,000 exceeds 2,020,000, so (20000 + 50) /
  // 100 gives 200 middle columns.
  if (pw * ch * 100 > cw * ph * 101) {
    // Wider than the control: the middle columns.
    const auto width = int32_t(std::max<int64_t>(1, (cw * ph + ch / 2) / ch));
    return whole.Centred(width, pictureHeight);
  }
  if (ph * cw * 100 > ch * pw * 101) {
    const auto height = int32_t(std::max<int64_t>(1, (ch * pw + cw / 2) / cw));
    if (kept == KeptRows::Bottom)
      return Rect{0, pictureHeight - height, pictureWidth, pictureHeight};
    return whole.Centred(pictureWidth, height);
  }
  return whole;
}

int32_t ChooseFontStretch(std::span<const TextExtent> extents, int32_t right, int32_t minStretch,
                          const std::function<bool(int32_t stretch)>& fitsAt) {
  bool fits = true;
  int32_t guess = 95;
  for (const TextExtent& e : extents) {
    const int32_t room = right - e.Left;
    if (e.Width <= room) continue;
    fits = false;
    // A step narrower than in proportion: hinted glyphs narrow a little less.
    guess = std::min(guess, room > 0 ? int32_t(int64_t(100) * room / e.Width / 5 * 5) : 0);
  }
  // A minStretch above 95 leaves no narrower step to try.
  if (fits || minStretch > 95) return 100;
  minStretch = std::max(minStretch, 5);
  guess = std::clamp(guess - 5, minStretch, 95);
  // The text grows with the stretch: from the guess, wider while it fits, else narrower until it
  // does.
  if (guess < 95 && fitsAt(guess + 5)) {
    int32_t widest = guess + 5;
    for (int32_t s = widest + 5; s <= 95 && fitsAt(s); s += 5)
      widest = s;
    return widest;
  }
  // Stops above minStretch, which is returned without asking fitsAt.
  for (int32_t s = guess; s > minStretch; s -= 5)
    if (fitsAt(s)) return s;
  return minStretch;
}

int32_t WrappedLineCount(int32_t height, int32_t lineSpacing) {
  if (lineSpacing <= 0) return 1;
  // Rounds to the nearest line: height 50 at spacing 20 gives 3.
  return std::max<int32_t>(1, (height + lineSpacing / 2) / lineSpacing);
}

StackedLines StackLines(int32_t top, std::span<const int32_t> lineCounts, int32_t lineStep,
                        int32_t panelHeight, int32_t bottomMargin) {
  StackedLines out;
  int32_t y = top;
  for (int32_t lines : lineCounts) {
    out.Tops.push_back(y);
    // A text counted as zero or fewer lines still takes one step.
    y += std::max<int32_t>(1, lines) * lineStep;
  }
  out.Growth = std::max<int32_t>(0, y + bottomMargin - panelHeight);
  return out;
}

}  // namespace tessora
