// Layout rules of the companion windows that do not depend on a toolkit: where a window goes on
// the desktop, which part of a picture a control shows, how lines of text that are too wide for
// their panel are narrowed and wrapped. Both front ends measure with their own fonts and ask here.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace tessora {

// The outer rectangle of a window of outerWidth x outerHeight whose right and bottom edges lie one
// pixel inside the work area's right and bottom edges (the thumbnail's corner).
[[nodiscard]] Rect BottomRightCorner(const Rect& workArea, int32_t outerWidth, int32_t outerHeight);

// Which rows of a picture taller than its control stay shown: the middle ones, or the bottom
// ones (a picture with a status bar along its bottom edge).
enum class KeptRows { Middle, Bottom };

// The part of a pictureWidth x pictureHeight picture that a control of controlWidth x
// controlHeight shows when it stretches the part over its whole area: the picture is never
// squeezed, so of a picture shaped otherwise than the control, its middle (or, taller, the rows
// kept), cut to the control's shape. Shapes that differ by no more than 1 % count as the same
// (the whole picture).
[[nodiscard]] Rect ShownPartOfPicture(int32_t pictureWidth, int32_t pictureHeight,
                                      int32_t controlWidth, int32_t controlHeight,
                                      KeptRows kept = KeptRows::Middle);

// A line of text as laid out: where it starts and how wide its text is, in its panel.
struct TextExtent {
  int32_t Left = 0;
  int32_t Width = 0;
};

// The font stretch (percent of the normal width) for lines that must each end before right: 100
// when they fit as they are (extents, measured at the normal width); otherwise the widest of 95,
// 90 ... down to minStretch at which fitsAt(stretch) says they fit, or minStretch when none does
// (narrower would be hard to read). fitsAt measures the lines in the font at that stretch; it is
// called as few times as can be (a front end may load a font each time), starting from a guess
// by how far the widest line reaches.
[[nodiscard]] int32_t ChooseFontStretch(std::span<const TextExtent> extents, int32_t right,
                                        int32_t minStretch,
                                        const std::function<bool(int32_t stretch)>& fitsAt);

// The number of lines a wrapped text of height pixels takes with lines lineSpacing apart (at
// least one).
[[nodiscard]] int32_t WrappedLineCount(int32_t height, int32_t lineSpacing);

// Lines of text stacked in a panel, lineStep apart for each line a text takes, the first at top.
struct StackedLines {
  std::vector<int32_t> Tops;  // each text's top
  // How much taller the panel must be to hold them with bottomMargin below the last line; 0
  // when it is tall enough.
  int32_t Growth = 0;
};
[[nodiscard]] StackedLines StackLines(int32_t top, std::span<const int32_t> lineCounts,
                                      int32_t lineStep, int32_t panelHeight, int32_t bottomMargin);

}  // namespace tessora
