/*
 * Table-driven checks of the window layout arithmetic: where a window lands in a work area, which
 * part of a picture a control shows, how far a font may narrow, how wrapped lines stack and how a
 * progress count is clamped. Each table row is traced by its name. FontModel models a font whose
 * lines ChooseFontStretch probes through a callback, and the test checks the chosen stretch
 * against that same model.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/companion_views.h"
#include "platform/window_layout.h"

namespace tessora {
namespace {

// The rectangle ends one pixel inside the work area and reaches back by the size: for the whole
// screen, right is 1280 - 1 = 1279 and left 1279 - 172 = 1107, bottom 799 and top 799 - 151 = 648.
// Negative coordinates work the same way: 0 - 1 = -1, then -1 - 20 = -21.
TEST(WindowLayout, BottomRightCornerIsOnePixelInsideTheWorkArea) {
  struct Case {
    const char* name;
    Rect work;
    int32_t width, height;
    Rect want;
  } cases[] = {
      {"whole screen", {0, 0, 1280, 800}, 172, 151, {1107, 648, 1279, 799}},
      {"task bar below", {0, 0, 1280, 760}, 172, 151, {1107, 608, 1279, 759}},
      {"task bar at the top and left", {60, 40, 1280, 800}, 100, 50, {1179, 749, 1279, 799}},
      {"second screen left of the first", {-1920, 0, 0, 1080}, 20, 10, {-21, 1069, -1, 1079}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BottomRightCorner(c.work, c.width, c.height), c.want);
  }
}

// The picture is cut to the control's shape, never scaled unevenly. 600 x 124 in 300 x 124 keeps
// 300 columns from (600 - 300) / 2 = 150. 300 x 197 in 300 x 181 keeps 181 rows from 8, or from
// 197 - 181 = 16 when the bottom is kept. Bottom changes only which rows are kept, and an empty
// control or a shape within one percent keeps the whole picture.
TEST(WindowLayout, ShownPartOfPictureIsItsMiddleNeverSqueezed) {
  struct Case {
    const char* name;
    int32_t pw, ph, cw, ch;
    Rect want;
    KeptRows kept = KeptRows::Middle;
  } cases[] = {
      {"same size", 300, 124, 300, 124, {0, 0, 300, 124}},
      {"same shape, larger", 600, 248, 300, 124, {0, 0, 600, 248}},
      {"within one percent", 302, 124, 300, 124, {0, 0, 302, 124}},
      {"wider: the middle columns", 600, 124, 300, 124, {150, 0, 450, 124}},
      {"taller: the middle rows", 300, 300, 300, 100, {0, 100, 300, 200}},
      {"panel shrunk over the picture", 300, 197, 300, 181, {0, 8, 300, 189}},
      {"empty control", 300, 197, 0, 10, {0, 0, 300, 197}},
      {"empty picture", 0, 0, 30, 10, {0, 0, 0, 0}},
      {"bottom kept: panel grown", 300, 197, 300, 181, {0, 16, 300, 197}, KeptRows::Bottom},
      {"bottom kept: taller, larger", 300, 300, 150, 50, {0, 200, 300, 300}, KeptRows::Bottom},
      {"bottom kept: wider, the middle", 600, 124, 300, 124, {150, 0, 450, 124}, KeptRows::Bottom},
      {"bottom kept: same shape", 600, 248, 300, 124, {0, 0, 600, 248}, KeptRows::Bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownPartOfPicture(c.pw, c.ph, c.cw, c.ch, c.kept), c.want);
  }
}

// Lines of text whose width at a stretch comes from a model of a font: hinted glyphs narrow less
// than in proportion, so the first guess may be too narrow or too wide.
struct FontModel {
  std::vector<TextExtent> lines;  // at the normal width
  // May be negative, for a font that narrows more than in proportion.
  int32_t fixedPercent;           // the part of the width that does not narrow

  [[nodiscard]] int32_t WidthAt(const TextExtent& l, int32_t stretch) const {
    // Only the part beyond fixedPercent follows the stretch: width 330, fixed 30 and stretch 80
    // give 330 * (30 + 56) / 100 = 283.
    return l.Width * (fixedPercent + (100 - fixedPercent) * stretch / 100) / 100;
  }
  [[nodiscard]] bool FitsAt(int32_t right, int32_t stretch) const {
    for (const TextExtent& l : lines)
      if (l.Left + WidthAt(l, stretch) > right) return false;
    return true;
  }
};

// With a fixed part of -20, stretch 85 gives 330 * 82 / 100 = 270, ending at 286, while 90 gives
// 290, ending at 306 past 301; so 85 is the widest that fits.
TEST(WindowLayout, FontStretchIsTheWidestThatFits) {
  struct Case {
    const char* name;
    FontModel font;
    int32_t right, minStretch, want;
  } cases[] = {
      {"fits as it is", {{{8, 100}, {16, 280}}, 0}, 301, 80, 100},
      {"one line a little too long", {{{8, 100}, {16, 300}}, 0}, 301, 80, 95},
      {"proportional", {{{16, 400}}, 0}, 301, 70, 70},
      {"hinting narrows less than the guess", {{{16, 330}}, 30}, 301, 70, 80},
      {"narrows more than the guess", {{{16, 330}}, -20}, 301, 70, 85},
      {"narrows much more: several steps wider", {{{16, 400}}, -100}, 301, 60, 85},
      {"nothing fits: the narrowest allowed", {{{16, 900}}, 0}, 301, 80, 80},
      {"no narrowing allowed", {{{16, 900}}, 0}, 301, 100, 100},
      {"starts right of the edge", {{{320, 10}}, 0}, 301, 70, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> tried;
    // The callback records each stretch probed, so the test can see that nothing is probed when
    // the text already fits.
    const int32_t got = ChooseFontStretch(c.font.lines, c.right, c.minStretch, [&](int32_t s) {
      tried.push_back(s);
      return c.font.FitsAt(c.right, s);
    });
    EXPECT_EQ(got, c.want);
    if (c.want == 100) EXPECT_TRUE(tried.empty());
    // Whatever is chosen fits, unless nothing does; a step wider never does.
    if (got < 100 && got > c.minStretch) {
      EXPECT_TRUE(c.font.FitsAt(c.right, got));
    }
    if (got < 95) EXPECT_FALSE(c.font.FitsAt(c.right, got + 5));
  }
}

TEST(WindowLayout, WrappedLinesMoveTheLinesBelowAndGrowThePanel) {
  // The count is the first number over the second, rounded, and never below one, even for a zero
  // width or a zero divisor.
  EXPECT_EQ(WrappedLineCount(13, 13), 1);
  EXPECT_EQ(WrappedLineCount(26, 13), 2);
  EXPECT_EQ(WrappedLineCount(33, 13), 3);  // rounded: a little more than two and a half
  EXPECT_EQ(WrappedLineCount(0, 13), 1);
  EXPECT_EQ(WrappedLineCount(40, 0), 1);

  struct Case {
    const char* name;
    std::vector<int32_t> counts;
    std::vector<int32_t> tops;
    int32_t growth;
  } cases[] = {
      {"one line each", {1, 1, 1, 1}, {6, 22, 38, 54}, 0},
      {"third wraps", {1, 1, 2, 1}, {6, 22, 38, 70}, 16},
      {"last wraps twice", {1, 1, 1, 3}, {6, 22, 38, 54}, 32},
      {"a count below one is one", {1, 0, 1, 1}, {6, 22, 38, 54}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines start at 6 and lie 16 apart. Each extra wrapped line moves every line below down by 16
    // and grows the panel by 16, so a third line wrapping to two puts the fourth at 38 + 32 = 70.
    const StackedLines s = StackLines(6, c.counts, 16, 73, 3);
    EXPECT_EQ(s.Tops, c.tops);
    EXPECT_EQ(s.Growth, c.growth);
  }
}

TEST(ProgressCount, KeepsThePositionInsideTheRange) {
  struct Case {
    const char* name;
    int32_t max, position, wantMax, wantPosition, shownMax, shownPosition;
  } cases[] = {
      {"within", 11, 4, 11, 4, 11, 4},
      {"beyond the maximum", 11, 15, 11, 11, 11, 11},
      {"below zero", 11, -3, 11, 0, 11, 0},
      {"negative maximum", -5, 3, 0, 0, 1, 1},
      {"one piece: shown full", 0, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressCount count;
    // The position is set before the maximum, so SetMax must clamp it as well. A negative maximum
    // becomes 0, and the shown values are at least 1, so an empty count is drawn as full.
    count.SetPosition(50);
    count.SetMax(c.max);
    count.SetPosition(c.position);
    EXPECT_EQ(count.Max(), c.wantMax);
    EXPECT_EQ(count.Position(), c.wantPosition);
    EXPECT_EQ(count.ShownMax(), c.shownMax);
    EXPECT_EQ(count.ShownPosition(), c.shownPosition);
  }
  // A smaller maximum pulls the position back.
  ProgressCount count;
  count.SetPosition(80);
  count.SetMax(20);
  EXPECT_EQ(count.Position(), 20);
}

}  // namespace
}  // namespace tessora
