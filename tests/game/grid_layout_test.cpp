/*
 * Tests grid layout and bitmap-path detection against a fake platform that records message boxes.
 * Each layout test fills a BoardState with a size class and picture dimensions, calls LayOutGrid,
 * then checks the columns, rows, trims and cropped picture size it leaves. A failed layout must
 * also show one error message, release the picture and mark the game finished. A sweep over widths
 * checks trim rules that hold for every layout, and a table checks IsBitmapPath's three-way
 * answer.
 */
#include <gtest/gtest.h>

#include "game/board_state.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "platform/strings.h"
#include "support/fake_platform.h"

namespace tessora {
namespace {

// One worked layout. A pictureWidth of 0 marks cases where only the grid counts and success are
// checked, not the trims or the crop.
struct GridCase {
  const char* name;
  int32_t sizeIndex, width, height;
  bool ok;
  int32_t cols, rows, rightTrim, bottomTrim, pictureWidth, pictureHeight;
};

// Worked layouts, including the least sizes that still give two columns and two rows.
const GridCase kGridCases[] = {
    {"size 1, 640x480: a column and a row dropped", 1, 640, 480, true, 8, 6, 16, 16, 640, 480},
    {"size 3, 640x480: cropped to small trims", 3, 640, 480, true, 12, 9, 11, 12, 637, 474},
    {"size 1, 530x530: cropped to middle trims", 1, 530, 530, true, 7, 7, 38, 38, 522, 522},
    {"size 2, 1024x768: columns kept, rows cropped", 2, 1024, 768, true, 16, 12, 32, 31, 1024, 761},
    {"size 1, least width for two columns", 1, 103, 200, true, 2, 3, 0, 0, 0, 0},
    {"size 1, least height for two rows", 1, 200, 101, true, 3, 2, 0, 0, 0, 0},
    {"size 1, one pixel too narrow", 1, 102, 200, false, 1, 3, 0, 0, 0, 0},
    {"size 1, one pixel too low", 1, 200, 100, false, 3, 1, 0, 0, 0, 0},
    {"empty picture", 1, 0, 0, false, 0, 0, 0, 0, 0, 0},
};

TEST(LayOutGrid, WorkedLayouts) {
  for (const GridCase& c : kGridCases) {
    SCOPED_TRACE(c.name);
    test::FakePlatform ui;
    BoardState b(ui);
    ApplySizeIndex(b, c.sizeIndex);
    b.PictureWidth = c.width;
    b.PictureHeight = c.height;
    // A picture is allocated so that a failing case can show that LayOutGrid releases it.
    b.Picture = std::make_unique<Image24>(c.width, c.height);
    // Cleared first, so that a failure setting it is seen.
    b.Finished = false;
    EXPECT_EQ(LayOutGrid(b), c.ok);
    if (c.ok) {
      EXPECT_EQ(b.Cols, c.cols);
      EXPECT_EQ(b.Rows, c.rows);
      if (c.pictureWidth != 0) {
        EXPECT_EQ(b.RightTrim, c.rightTrim);
        EXPECT_EQ(b.BottomTrim, c.bottomTrim);
        EXPECT_EQ(b.PictureWidth, c.pictureWidth);
        EXPECT_EQ(b.PictureHeight, c.pictureHeight);
      }
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_NE(b.Picture, nullptr);
    } else {
      // The values just computed stay.
      EXPECT_EQ(b.Cols, c.cols);
      EXPECT_EQ(b.Rows, c.rows);
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "Not enough memory.");
      EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
      EXPECT_EQ(b.Picture, nullptr);
      EXPECT_TRUE(b.Finished);
    }
  }
}

// Every outcome of the trim rules keeps the covered area inside the picture and the final
// trims at least TabSize.
TEST(LayOutGrid, CoveredAreaNeverExceedsThePicture) {
  for (int32_t s = 1; s <= 4; ++s)
    for (int32_t w = 100; w <= 900; w += 7) {
      test::FakePlatform ui;
      BoardState b(ui);
      ApplySizeIndex(b, s);
      b.PictureWidth = w;
      // The height follows the width: 100 gives 110 and 900 gives 510, in steps of 7 in width.
      b.PictureHeight = w / 2 + 60;
      // Kept because LayOutGrid may crop the picture in place.
      const int32_t w0 = b.PictureWidth, h0 = b.PictureHeight;
      // Pictures too small for two columns and two rows fail and are not checked.
      if (!LayOutGrid(b)) continue;
      SCOPED_TRACE(testing::Message() << "size " << s << " width " << w0);
      EXPECT_GE(b.RightTrim, b.TabSize);
      EXPECT_GE(b.BottomTrim, b.TabSize);
      EXPECT_LE(b.Cols * b.Pitch() - b.RightTrim, b.PictureWidth);
      EXPECT_LE(b.Rows * b.Pitch() - b.BottomTrim, b.PictureHeight);
      EXPECT_LE(b.PictureWidth, w0);
      EXPECT_LE(b.PictureHeight, h0);
      // Either the covered width is the picture's width or a column was dropped.
      int32_t covered = b.Cols * b.Pitch() - b.RightTrim;
      EXPECT_TRUE(covered == b.PictureWidth || b.RightTrim == b.TabSize);
    }
}

TEST(IsBitmapPath, TheLastDotOfTheWholePathDecides) {
  struct Case {
    const char* path;
    // No value means no dot anywhere. A dot only in a directory name still decides, so
    // "/tmp/a.b/picture" is not a bitmap.
    std::optional<bool> bitmap;
  } cases[] = {
      {"/tmp/x/tessora.bmp", true},  {"/tmp/x/tessora.BMP", true},      {"/tmp/x/a.Bmp", true},
      {"/tmp/x/tessora.jpg", false}, {"/tmp/x/a.jpeg", false},          {"/tmp/x/a.gif", false},
      {"/tmp/a.b/picture", false},   {"/tmp/ab/picture", std::nullopt}, {"", std::nullopt},
      {"/tmp/x/a.bmp.jpg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsBitmapPath(c.path), c.bitmap);
  }
}

}  // namespace
}  // namespace tessora
