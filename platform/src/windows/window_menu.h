// Menus (internal): the table of menus by handle and their items, shared
// by the menu functions and the popup menus they track.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "winuser.h"

namespace zolp {

struct MenuItem {
  UINT flags = 0;  // MF_* bits: MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_DEFAULT
  UINT id = 0;
  std::u16string text;
  HMENU sub = nullptr;
  ULONG_PTR data = 0;
};

struct Menu {
  std::vector<MenuItem> items;
};

std::shared_ptr<Menu> FindMenu(HMENU menu);
HMENU AddMenu(std::shared_ptr<Menu> menu);
// An item by position (MF_BYPOSITION) or by command id, searched through
// the submenus; null when there is none.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags);

}  // namespace zolp

namespace zolp {

// The popup menu open in TrackPopupMenu, for the test driver: chooses an
// enabled command by id, or by text (with or without its '&' marks), as a
// click on it; false with the reason when there is no open menu or no such
// enabled item. Dismissing closes it without a choice.
bool ChooseInOpenMenu(UINT id, const std::u16string* text, std::string* error);
bool DismissOpenMenu();

}  // namespace zolp
