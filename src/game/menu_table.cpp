/*
 * Builds the main window's menu bar as a constant table of rows made by three helper constructors,
 * and hands it out as a span. Menu and Separator rows fill the command slot with NewGameMenu and
 * no shortcut; only Item rows carry a real command, shortcut and check state. The rows are in
 * top-to-bottom order, so a front end files each item and separator under the nearest menu row
 * above it.
 */
#include "game/menu_table.h"

#include "platform/strings.h"

namespace tessora {

namespace {

// A menu row has a caption but no command: NewGameMenu is only filler, so Kind must be checked
// before Item is run.
constexpr MenuRow Menu(const char* name, int caption) {
  return {MenuRowKind::Menu, name, caption, MenuItem::NewGameMenu, ShortcutKey::None, false, false};
}
// The defaults give a plain command: no shortcut, not checkable, unchecked, as for ExitMenu.
constexpr MenuRow Item(const char* name, int caption, MenuItem item,
                       ShortcutKey key = ShortcutKey::None, bool checkable = false,
                       bool checked = false) {
  return {MenuRowKind::Item, name, caption, item, key, checkable, checked};
}
// Caption 0, since a separator shows no text.
constexpr MenuRow Separator(const char* name) {
  return {MenuRowKind::Separator, name, 0, MenuItem::NewGameMenu, ShortcutKey::None, false, false};
}

// Items whose check mark mirrors a flag are checkable; only the sound and music flags start true.
constexpr MenuRow kMenuRows[] = {
    Menu("Game1", str::kMenuGame),
    Item("NewGameMenu", str::kMenuNewGame, MenuItem::NewGameMenu, ShortcutKey::F2),
    Separator("N3"),
    Item("ExitMenu", str::kMenuExit, MenuItem::ExitMenu),
    Menu("Pieces1", str::kMenuPieces),
    Item("RandomEdgeMenu", str::kMenuRandomEdge, MenuItem::RandomEdgeMenu, ShortcutKey::None, true),
    Item("ArrangeGridMenu", str::kMenuArrangeGrid, MenuItem::ArrangeGridMenu, ShortcutKey::None,
         true),
    Item("RandomMenu", str::kMenuRandom, MenuItem::RandomMenu, ShortcutKey::None, true),
    Menu("Options1", str::kMenuOptions),
    Item("ShowThumbnailMenu", str::kMenuShowThumbnail, MenuItem::ShowThumbnailMenu,
         ShortcutKey::None, true),
    Item("ShoworiginalMenu", str::kMenuShowGhost, MenuItem::ShoworiginalMenu, ShortcutKey::None,
         true),
    Item("FullScreenMenu", str::kMenuFullScreen, MenuItem::FullScreenMenu, ShortcutKey::F12),
    Separator("N6"),
    Item("SoundonMenu", str::kMenuSoundOn, MenuItem::SoundonMenu, ShortcutKey::None, true, true),
    Item("MusiconMenu", str::kMenuMusicOn, MenuItem::MusiconMenu, ShortcutKey::None, true, true),
    Separator("N7"),
    Item("SetBackgroundMenu", str::kMenuSetBackground, MenuItem::SetBackgroundMenu),
    Menu("Help1", str::kMenuHelp),
    Item("OrvaneHomePageMenu", str::kMenuMakerHomePage, MenuItem::OrvaneHomePageMenu),
    Item("TessoraHomePageMenu", str::kMenuProductHomePage, MenuItem::TessoraHomePageMenu),
    Separator("N9"),
    Item("AboutMenu", str::kMenuAbout, MenuItem::AboutMenu),
};

}  // namespace

// The span views the static array itself, so it stays valid for the whole run.
std::span<const MenuRow> MenuRows() {
  return kMenuRows;
}

}  // namespace tessora
