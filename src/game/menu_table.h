// The main window's menu bar as one table, which every front end builds its menus from: the
// commands' ids, their captions (text ids), shortcuts and check marks at creation. The game
// (game/puzzle_game.h) runs a command by its id and sets check marks and enabled states from
// then on.
#pragma once

#include <span>

#include "platform/platform.h"

namespace tessora {

enum class MenuRowKind { Menu, Item, Separator };
enum class ShortcutKey { None, F2, F12 };

struct MenuRow {
  MenuRowKind Kind;
  const char* Name;  // the item's name, for tests and accessibility
  int Caption;       // text id; none for a separator
  MenuItem Item;     // the command of an item
  ShortcutKey Key;
  bool Checkable;       // its check mark mirrors a flag of the game
  bool CheckedAtStart;  // every item starts enabled
};

// Top to bottom: a menu row opens a menu, the item and separator rows below it belong to it.
[[nodiscard]] std::span<const MenuRow> MenuRows();

inline constexpr int kMenuItemCount = int(MenuItem::AboutMenu) + 1;

}  // namespace tessora
