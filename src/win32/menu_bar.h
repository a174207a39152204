// The main window's menu bar and its shortcuts, built from the game's command table.
#pragma once

#include "win32/windows_api.h"

#include <optional>
#include <string>

#include "game/menu_table.h"
#include "platform/platform.h"

namespace tessora {

// The WM_COMMAND id of a menu command, and back (nothing for an id that is no command).
[[nodiscard]] constexpr int CommandId(MenuItem item) {
  return 100 + int(item);
}
[[nodiscard]] constexpr std::optional<MenuItem> ItemOfCommand(int id) {
  if (id < CommandId(MenuItem::NewGameMenu) ||
      id >= CommandId(MenuItem::NewGameMenu) + kMenuItemCount)
    return std::nullopt;
  return MenuItem(id - CommandId(MenuItem::NewGameMenu));
}

// The caption a row shows: its text in the language in use ('&' before the access letter),
// followed by a tab and the name of its shortcut key when it has one.
[[nodiscard]] std::string MenuCaption(const MenuRow& row);

// The menu bar with its menus, every item enabled and checked as the table says. The caller
// owns it (a window's menu is destroyed with the window).
[[nodiscard]] HMENU BuildMenuBar();

// The shortcut keys of the table as an accelerator table; DestroyAcceleratorTable frees it.
[[nodiscard]] HACCEL BuildAccelerators();

}  // namespace tessora
