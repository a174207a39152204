/*
 * Builds the main window's menu bar and accelerator table, each by one pass over the game's
 * MenuRows table. A Menu row opens a new popup on the bar, and the Separator and Item rows after
 * it go into that popup. Each item's WM_COMMAND id comes from CommandId, and its caption gets a
 * tab and the key name when it has a shortcut.
 */
#include "win32/menu_bar.h"

#include <vector>

#include "platform/strings.h"
#include "platform/system.h"

namespace tessora {

namespace {

// The virtual key of a shortcut, 0 for none.
WORD VirtualKeyOf(ShortcutKey key) {
  // Only F2 and F12 have a virtual key; None and anything else fall through to 0.
  switch (key) {
    case ShortcutKey::F2:
      return VK_F2;
    case ShortcutKey::F12:
      return VK_F12;
    case ShortcutKey::None:
      break;
  }
  return 0;
}

const char* KeyName(ShortcutKey key) {
  switch (key) {
    case ShortcutKey::F2:
      return "F2";
    case ShortcutKey::F12:
      return "F12";
    case ShortcutKey::None:
      break;
  }
  return "";
}

}  // namespace

std::string MenuCaption(const MenuRow& row) {
  std::string caption = Text(row.Caption);
  if (row.Key != ShortcutKey::None) caption += std::string("\t") + KeyName(row.Key);
  return caption;
}

HMENU BuildMenuBar() {
  HMENU bar = CreateMenu();
  if (!bar) return nullptr;
  // Each Menu row replaces this popup, so later rows go into the newest menu.
  HMENU menu = nullptr;
  for (const MenuRow& row : MenuRows()) {
    switch (row.Kind) {
      case MenuRowKind::Menu:
        menu = CreatePopupMenu();
        // The popup is attached to the bar, so it is destroyed along with the bar.
        AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
                    Wide(MenuCaption(row)).c_str());
        break;
      case MenuRowKind::Separator:
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        break;
      case MenuRowKind::Item:
        AppendMenuW(menu, MF_STRING | (row.CheckedAtStart ? MF_CHECKED : MF_UNCHECKED),
                    UINT_PTR(CommandId(row.Item)), Wide(MenuCaption(row)).c_str());
        break;
    }
  }
  return bar;
}

HACCEL BuildAccelerators() {
  std::vector<ACCEL> keys;
  // The accelerator uses the same command id as the menu item, so the key and a click on the item
  // reach the window as the same WM_COMMAND.
  for (const MenuRow& row : MenuRows())
    if (row.Kind == MenuRowKind::Item && row.Key != ShortcutKey::None)
      keys.push_back(ACCEL{FVIRTKEY, VirtualKeyOf(row.Key), WORD(CommandId(row.Item))});
  return CreateAcceleratorTableW(keys.data(), int(keys.size()));
}

}  // namespace tessora
