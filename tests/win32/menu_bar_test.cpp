/*
 * Checks the menu bar and accelerator table built by the win32 menu code against the MenuRows
 * table they are built from. One helper walks the bar row by row in a given language. Other tests
 * check the caption format, that command ids and menu items map both ways, that check and grey
 * states can be set by command id through the bar, and that exactly two unmodified shortcuts
 * exist. Tests that switch the language set it back to English at their end.
 */
#include "win32/menu_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.h"
#include "platform/system.h"

namespace tessora {
namespace {

// GetMenuStringW returns the number of characters copied, or zero when there is no item at that
// position, which gives an empty string; captions longer than 255 characters come back cut.
std::string CaptionAt(HMENU menu, int position) {
  wchar_t text[256] = {};
  const int n = GetMenuStringW(menu, UINT(position), text, 256, MF_BYPOSITION);
  return Narrow(text, size_t(n > 0 ? n : 0));
}

// Holds a menu bar for a test and destroys it afterwards.
class MenuBar {
 public:
  MenuBar() : bar_(BuildMenuBar()) {}
  ~MenuBar() {
    if (bar_) DestroyMenu(bar_);
  }
  // Not copyable, so one menu handle is never destroyed twice.
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;
  [[nodiscard]] HMENU Handle() const { return bar_; }

 private:
  HMENU bar_;
};

// Walks the built menu bar alongside the table: every menu, item and separator in its place.
void ExpectMenuBarFollowsTable(const char* language) {
  ASSERT_TRUE(SetLanguage(language));
  MenuBar bar;
  ASSERT_NE(bar.Handle(), nullptr);
  // menuIndex starts at -1 so that the first Menu row selects submenu 0; position counts the rows
  // of the current menu, separators included, and restarts at each Menu row.
  int menuIndex = -1, position = 0;
  HMENU menu = nullptr;
  for (const MenuRow& row : MenuRows()) {
    SCOPED_TRACE(std::string(language) + " " + row.Name);
    if (row.Kind == MenuRowKind::Menu) {
      ++menuIndex;
      position = 0;
      menu = GetSubMenu(bar.Handle(), menuIndex);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(CaptionAt(bar.Handle(), menuIndex), Text(row.Caption));
      continue;
    }
    // An item or separator row that comes before any Menu row stops the walk here.
    ASSERT_NE(menu, nullptr);
    const UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
    if (row.Kind == MenuRowKind::Separator) {
      EXPECT_TRUE(state & MF_SEPARATOR);
    } else {
      EXPECT_EQ(GetMenuItemID(menu, position), UINT(CommandId(row.Item)));
      EXPECT_EQ(CaptionAt(menu, position), MenuCaption(row));
      EXPECT_EQ((state & MF_CHECKED) != 0, row.CheckedAtStart);
      EXPECT_FALSE(state & (MF_GRAYED | MF_DISABLED));
    }
    ++position;
  }
  // Nothing beyond the table.
  EXPECT_EQ(GetMenuItemCount(bar.Handle()), menuIndex + 1);
  // menu still holds the last submenu walked, and position the number of rows it had.
  EXPECT_EQ(GetMenuItemCount(menu), position);
  SetLanguage("en");
}

TEST(MenuBarTest, FollowsTheTableInEnglish) {
  ExpectMenuBarFollowsTable("en");
}

TEST(MenuBarTest, FollowsTheTableInGerman) {
  ExpectMenuBarFollowsTable("de");
}

TEST(MenuBarTest, CaptionsKeepTheAccessLetterAndNameTheShortcut) {
  ASSERT_TRUE(SetLanguage("en"));
  std::vector<std::string> captions;
  for (const MenuRow& row : MenuRows())
    if (row.Kind == MenuRowKind::Item) captions.push_back(MenuCaption(row));
  EXPECT_EQ(captions.front(), "&New game\tF2");
  EXPECT_EQ(captions[1], "E&xit");
  bool fullScreen = false;
  for (const std::string& c : captions)
    fullScreen = fullScreen || c == "&Full screen\tF12";
  EXPECT_TRUE(fullScreen);
}

TEST(MenuBarTest, CommandIdsAndItemsMapBothWays) {
  for (int i = 0; i < kMenuItemCount; ++i) {
    const MenuItem item = MenuItem(i);
    const std::optional<MenuItem> back = ItemOfCommand(CommandId(item));
    ASSERT_TRUE(back.has_value()) << i;
    EXPECT_EQ(*back, item);
  }
  for (int id :
       {0, 1, CommandId(MenuItem::NewGameMenu) - 1, CommandId(MenuItem::AboutMenu) + 1, 0xFFFF}) {
    EXPECT_FALSE(ItemOfCommand(id).has_value()) << id;
  }
}

TEST(MenuBarTest, CheckMarksAndGreyingFollowTheCommandIds) {
  MenuBar bar;
  ASSERT_NE(bar.Handle(), nullptr);
  const UINT ghost = UINT(CommandId(MenuItem::ShoworiginalMenu));
  CheckMenuItem(bar.Handle(), ghost, MF_BYCOMMAND | MF_CHECKED);
  EnableMenuItem(bar.Handle(), UINT(CommandId(MenuItem::MusiconMenu)), MF_BYCOMMAND | MF_GRAYED);
  EXPECT_TRUE(GetMenuState(bar.Handle(), ghost, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(bar.Handle(), UINT(CommandId(MenuItem::MusiconMenu)), MF_BYCOMMAND) &
              MF_GRAYED);
  EXPECT_FALSE(GetMenuState(bar.Handle(), UINT(CommandId(MenuItem::SoundonMenu)), MF_BYCOMMAND) &
               MF_GRAYED);
}

TEST(MenuBarTest, ShortcutsAreF2AndF12WithoutModifiers) {
  HACCEL table = BuildAccelerators();
  ASSERT_NE(table, nullptr);
  ACCEL keys[8] = {};
  // The buffer holds eight entries, so a table with more than two entries shows up as a count
  // above two.
  const int n = CopyAcceleratorTableW(table, keys, 8);
  DestroyAcceleratorTable(table);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(keys[0].key, VK_F2);
  EXPECT_EQ(keys[0].cmd, CommandId(MenuItem::NewGameMenu));
  EXPECT_EQ(keys[1].key, VK_F12);
  EXPECT_EQ(keys[1].cmd, CommandId(MenuItem::FullScreenMenu));
  for (const ACCEL& key : {keys[0], keys[1]})
    EXPECT_EQ(key.fVirt & ~FNOINVERT, FVIRTKEY);
}

}  // namespace
}  // namespace tessora
