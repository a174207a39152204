/*
 * Checks the status panel width rule: text width plus margin, but never below a floor that
 * defaults to 200 and can be given, such as 400 on a double-density screen. It also checks that
 * the widest text measured for each panel follows the language in use.
 */
#include "platform/status_panels.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/strings.h"

namespace tessora {
namespace {

TEST(StatusPanelsTest, PanelIsAtLeast200PixelsAndGrowsWithItsText) {
  struct Case {
    int textWidth, margin, width;
  };
  // 188 + 12 = 200 stays at the floor, while 189 + 12 = 201 goes one past it.
  for (const Case& c : {Case{0, 0, 200}, Case{150, 12, 200}, Case{188, 12, 200}, Case{189, 12, 201},
                        Case{400, 12, 412}}) {
    EXPECT_EQ(StatusPanelWidth(c.textWidth, c.margin), c.width) << c.textWidth << "+" << c.margin;
  }
  // Measured in the pixels of a screen of twice the density: 400 of them at least.
  for (const Case& c : {Case{300, 24, 400}, Case{376, 24, 400}, Case{377, 24, 401}}) {
    // The third argument replaces the floor: 376 + 24 = 400 stays, and 377 + 24 = 401.
    EXPECT_EQ(StatusPanelWidth(c.textWidth, c.margin, 400), c.width) << c.textWidth;
  }
}

TEST(StatusPanelsTest, WidestTextsAreTheLongestTimeAndSizeInTheLanguageInUse) {
  ASSERT_TRUE(SetLanguage("en"));
  EXPECT_EQ(WidestStatusText(kTimePanel), "Elapsed time: 00:00:00");
  EXPECT_EQ(WidestStatusText(kSizePanel), "99 x 99 (9801 pieces)");
  // The message panel has no fixed widest text.
  EXPECT_EQ(WidestStatusText(kMessagePanel), "");
  ASSERT_TRUE(SetLanguage("de"));
  EXPECT_EQ(WidestStatusText(kTimePanel), "Spielzeit: 00:00:00");
  EXPECT_EQ(WidestStatusText(kSizePanel), "99 x 99 (9801 Teile)");
  // Puts English back so that tests run later in the same process start from it.
  SetLanguage("en");
}

}  // namespace
}  // namespace tessora
